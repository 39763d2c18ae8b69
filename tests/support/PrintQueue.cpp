/*
 * Runs a private CUPS scheduler for one test and reads back the PDF files it makes. Start writes
 * the configuration into the temporary folder, forks a child that becomes the scheduler, waits for
 * its socket to answer, then points this process's print clients at it and adds the queue.
 * WaitForPdfs watches the output folder and the job list, and the static helpers turn a PDF into
 * text or a page count. The destructor stops the scheduler before the folder member is destroyed,
 * since the scheduler works inside that folder.
 */
#include "PrintQueue.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kavelor::test {

namespace fs = std::filesystem;

namespace {

// The private settings are mounted over this path, so the file must exist for the mount to have a
// target; Start checks for it.
constexpr const char* kBackendSettings = "/etc/cups/cups-pdf.conf";
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// A successful connect proves that the scheduler is listening, which the mere presence of the
// socket file would not.
bool CanConnect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path, 108 bytes on Linux with its terminator, so the temporary
    // folder's own path has to stay short.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Points the print clients of this process at a scheduler (nullptr: back to the system's). The
// print library keeps the server it read first; when a print client has been loaded (Qt loads
// it), it is told to read the variable again.
void PointClientsAt(const char* socket) {
    // LPDEST and PRINTER are cleared in both cases because they name a destination that takes
    // precedence over the scheduler's default queue.
    if (socket) ::setenv("CUPS_SERVER", socket, 1);
    else ::unsetenv("CUPS_SERVER");
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    using SetServer = void (*)(const char*);
    // Looking the function up at run time spares the test program a link to the CUPS library; the
    // result is null when no loaded library offers it, and there is then nothing to refresh.
    if (auto setServer = reinterpret_cast<SetServer>(::dlsym(RTLD_DEFAULT, "cupsSetServer")))
        setServer(nullptr);
}

}  // namespace

// The exit status is dropped, so a command that fails without output looks the same as one that
// had nothing to say.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A failed start is recorded instead of thrown, so the object still exists, its destructor cleans
// up, and the test can choose between skipping and failing.
TPrintQueue::TPrintQueue(bool withQueue) {
    ready_ = Start(withQueue);
    if (!ready_ && error_.empty()) error_ = "the private print service did not start";
}

bool TPrintQueue::Start(bool withQueue) {
    if (::geteuid() != 0) {
        unavailable_ = true;
        error_ = "a private print service needs root (cupsd and the cups-pdf backend)";
        return false;
    }
    // Missing root rights or files mark the machine as unable to run the service, which skips the
    // test; the failures further down leave that flag unset and so fail it.
    for (const char* needed :
         {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf", kBackendSettings, kPpd}) {
        if (!fs::exists(needed)) {
            unavailable_ = true;
            error_ = std::string(needed) + " is missing (packages cups, printer-driver-cups-pdf)";
            return false;
        }
    }
    const fs::path dir = folder_.path();
    // The scheduler's filters run as the lp user: they must reach the spool below this folder.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "pdf", "pdf-spool"})
        fs::create_directories(dir / sub);
    // The folder is writable by everyone with the sticky bit, like the system's /tmp: processes
    // under different users can create files there without removing each other's.
    fs::create_directories(dir / "tmp");
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    socket_ = (dir / "cups.sock").string();
    // The process id keeps queue names apart when several test programs run at the same time.
    queue_ = "kavelor-test-" + std::to_string(::getpid());
    const std::string d = dir.string();
    // The scheduler listens on the local socket alone and announces nothing. Access is open
    // without a login, so lpadmin and the print clients work without a password prompt.
    WriteText(dir / "etc/cupsd.conf",
              "Listen " + socket_ +
                  "\n"
                  "Browsing Off\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
                  "LogLevel info\nJobRetryLimit 0\nMaxJobs 0\nPreserveJobHistory Yes\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // All that the scheduler writes is moved below the folder, while programs and shared data
    // still come from the installed CUPS.
    WriteText(dir / "etc/cups-files.conf",
              "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                  "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nErrorLog " + d +
                  "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                  "/log/page_log\nPrintcap " + d +
                  "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n");
    // Named and anonymous users share one output folder, so WaitForPdfs has a single place to look
    // whoever owns the job.
    WriteText(dir / "cups-pdf.conf", "Out " + d + "/pdf\nAnonDirName " + d + "/pdf\nSpool " + d +
                                         "/pdf-spool\nLog " + d + "/log\nGSTmp " + d +
                                         "/tmp\nGrp lp\nDecodeHexStrings 1\n");

    // Everything the child needs is made before the fork: a test process has threads (Qt's), and
    // the child may only make system calls until it runs the scheduler.
    const std::string script = "mount --bind \"$0\" " + std::string(kBackendSettings) +
                               " && exec /usr/sbin/cupsd -f -c \"$1\" -s \"$2\"";
    const std::string logFile = d + "/log/cupsd.out", settings = d + "/cups-pdf.conf",
                      cupsd = d + "/etc/cupsd.conf", files = d + "/etc/cups-files.conf";
    // The words after the script become $0, $1 and $2: the settings file, cupsd.conf and
    // cups-files.conf. Passed this way, the paths need no quoting inside the script. Both unshare
    // and the shell replace themselves by the next program, so the forked process id ends up being
    // the scheduler's own.
    const char* argv[] = {
        "unshare", "--mount",      "--propagation",  "private",     "--",          "sh",
        "-c",      script.c_str(), settings.c_str(), cupsd.c_str(), files.c_str(), nullptr};
    pid_ = ::fork();
    if (pid_ < 0) {
        error_ = "fork failed";
        return false;
    }
    if (pid_ == 0) {
        // Output is redirected before the exec, so complaints from unshare, mount and cupsd all
        // reach the file that Log reads first.
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its scheduler with it
        ::execvp("unshare", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CanConnect(socket_)) {
        int status = 0;
        // This call also reaps the child, so the id is forgotten at once; the destructor would
        // otherwise signal a number the system may have given to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the print service stopped at once: " + Log();
            return false;
        }
        // The child is still running here and its id stays set, which leaves the stopping to the
        // destructor.
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "the print service did not answer within 30 s: " + Log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The clients are switched once the service answers, so a start that fails earlier leaves the
    // environment as it was.
    PointClientsAt(socket_.c_str());
    // The first command creates and enables the queue, the second makes it the default. Without a
    // queue neither runs, and the service has no printer.
    if (withQueue && (!Run("lpadmin -p " + queue_ + " -E -v cups-pdf:/ -P " + kPpd +
                           " -o pdftops-renderer-default=pdftocairo") ||
                      !Run("lpadmin -d " + queue_))) {
        error_ = "the test queue could not be added: " + Log();
        return false;
    }
    return true;
}

TPrintQueue::~TPrintQueue() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // The scheduler gets 100 waits of 50 ms, about 5 seconds, to end on its own before it is
        // killed.
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Once the loop has reaped the child, this call returns -1 and not 0, so nothing is killed
        // twice.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    // The clients are sent back to the system's service only if they still point at this one.
    if (const char* server = std::getenv("CUPS_SERVER"); server && socket_ == server)
        PointClientsAt(nullptr);
}

// The variable is set for the one command, so it works before and after the process's own clients
// are switched. Output is appended to a file that Log includes.
bool TPrintQueue::Run(const std::string& command) const {
    const std::string full = "CUPS_SERVER=" + Quote(socket_) + " " + command + " >>" +
                             Quote((folder_.path() / "log/commands.out").string()) + " 2>&1";
    return std::system(full.c_str()) == 0;
}

// Errors are kept in the result on purpose: if lpstat fails, the text is not empty, and
// WaitForPdfs goes on waiting instead of taking the queue for idle.
std::string TPrintQueue::PendingJobs() const {
    return CommandOutput("CUPS_SERVER=" + Quote(socket_) + " lpstat -o 2>&1");
}

std::vector<fs::path> TPrintQueue::WaitForPdfs(size_t count, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<fs::path> found;
    while (true) {
        found.clear();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_.path() / "pdf", ec))
            if (entry.path().extension() == ".pdf") found.push_back(entry.path());
        // A PDF can appear in the folder while it is still being written, so the job must also
        // have left the queue.
        if (found.size() >= count && PendingJobs().empty()) break;
        // The time is checked after the look, so even a zero timeout examines the folder once.
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return found;
}

// A file that does not exist yet adds nothing, so this can be called at any stage of a failed
// start.
std::string TPrintQueue::Log() const {
    std::string log;
    for (const char* name : {"log/cupsd.out", "log/error_log", "log/commands.out"}) {
        std::ifstream in(folder_.path() / name, std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return log;
}

std::string TPrintQueue::PdfText(const fs::path& pdf, bool layout) {
    return CommandOutput(std::string("pdftotext ") + (layout ? "-layout " : "") +
                         Quote(pdf.string()) + " - 2>/dev/null");
}

// A blank is added only after a non-blank and a trailing one is removed: "a \n\fb " becomes "a b".
// Bytes of accented letters pass unchanged.
std::string TPrintQueue::Words(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int TPrintQueue::PdfPages(const fs::path& pdf) {
    const std::string info = CommandOutput("pdfinfo " + Quote(pdf.string()) + " 2>/dev/null");
    const auto at = info.find("Pages:");
    // "Pages:" is 6 characters long; atoi skips the spaces after it and stops at the line end.
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

}  // namespace kavelor::test
