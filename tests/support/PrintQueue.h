#pragma once
// A private print service for the tests that print for real: a CUPS scheduler of its own, started
// from a configuration in a temporary folder and listening on a socket there, with one queue on
// the cups-pdf backend set as its default. While it runs, CUPS_SERVER points the test process's
// print clients (Qt, lp) at it, so a print goes nowhere else; the PDF the queue makes lands in
// the folder's pdf/ sub-folder.
//
// The cups-pdf backend reads its settings from one fixed file of the system (cups-pdf.conf). The
// scheduler therefore runs in a mount namespace of its own, where a private settings file is
// mounted over that one: the backend writes into the temporary folder, and the system's file, its
// printers and its print service are never touched. Needs root (the backend runs as root anyway);
// tests skip with the reason when the helper cannot start.
//
// The queue's PDF to PostScript step renders with cairo, which keeps the text of the document as
// text (the other renderers turn it into outlines), so that pdftotext reads the printed pages.
//
// Several tests may run at once: each helper has its own folder, socket and queue name. Use one
// helper per test process (ctest runs each test in its own): Qt keeps the printers it found first.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace kavelor::test {

class TPrintQueue {
public:
    // Starts the scheduler and, unless `withQueue` is false (a print service with no printer),
    // adds the default queue. Check Ready(); Error() tells why not.
    explicit TPrintQueue(bool withQueue = true);
    // Stops the scheduler and removes everything it made.
    ~TPrintQueue();
    TPrintQueue(const TPrintQueue&) = delete;
    TPrintQueue& operator=(const TPrintQueue&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    // True when the machine cannot run a private scheduler at all (not root, cups-pdf missing):
    // the test should be skipped rather than failed.
    bool Unavailable() const { return unavailable_; }
    const std::string& QueueName() const { return queue_; }
    const std::string& Server() const { return socket_; }

    // Waits until `count` PDF files have come out of the queue and no job is left, at most
    // `timeout`. Returns the files (oldest first); fewer than `count` when the time ran out.
    std::vector<std::filesystem::path> WaitForPdfs(
        size_t count = 1, std::chrono::seconds timeout = std::chrono::seconds(90)) const;
    // The jobs the scheduler still holds (not completed), as lpstat lists them.
    std::string PendingJobs() const;
    // The scheduler's log, for failure messages.
    std::string Log() const;

    // The text of a PDF file as pdftotext reads it (page breaks as form feeds).
    static std::string PdfText(const std::filesystem::path& pdf, bool layout = false);
    // The number of pages of a PDF file (pdfinfo), 0 when it cannot be read.
    static int PdfPages(const std::filesystem::path& pdf);
    // The words of a text in order, each run of blanks, line ends and page breaks made one blank,
    // so that printed cells read as one sequence whatever the columns.
    static std::string Words(const std::string& text);

private:
    bool Start(bool withQueue);
    bool Run(const std::string& command) const;

    TempDir folder_;
    std::string socket_;
    std::string queue_;
    int pid_ = -1;
    bool ready_ = false;
    bool unavailable_ = false;
    std::string error_;
};

// Starts a test's print service, skipping the test when the machine cannot run one.
#define KAVELOR_START_PRINT_SERVICE(queue)                      \
    if ((queue).Unavailable()) GTEST_SKIP() << (queue).Error(); \
    ASSERT_TRUE((queue).Ready()) << (queue).Error()

// The output of a shell command (stdout), empty when it could not run.
std::string CommandOutput(const std::string& command);

}  // namespace kavelor::test
