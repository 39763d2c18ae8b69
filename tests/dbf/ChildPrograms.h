#pragma once
// Other programs sharing a table, run as child processes of the test: each holds locks of its
// own (a process's record locks are one set, whatever handle takes them). They wait on a pipe
// and start together when the test closes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbf/DbfError.h"

namespace kavelor::test {

// Waits until the test closes the pipe, so that every child starts at once.
inline void AwaitStart(int fd) {
    char c;
    while (read(fd, &c, 1) > 0) {}
    close(fd);
}

// Starts `body(startFd)` in a child whose exit status is its result; `otherFd` is the pipe's
// other end, which the child closes so that the test alone holds it.
template <typename F>
pid_t Spawn(int startFd, int otherFd, F body) {
    pid_t pid = fork();
    if (pid == 0) {
        close(otherFd);
        alarm(120);  // a program that waits for ever fails instead of hanging the test
        _exit(body(startFd));
    }
    return pid;
}

// Runs `change` (an edit of one of the program's own records) until no other program holds the
// record's lock. An appender that tries a record number at the very moment the record's program
// edits it holds its lock for an instant: the edit then meets "Record locked." and is tried
// again, as a user would.
template <typename F>
void RetryWhileLocked(F change) {
    for (int attempt = 1;; ++attempt) {
        try {
            change();
            return;
        } catch (const EDbfError& e) {
            if (attempt == 100 || e.what() != kavelor::dbf::kRecordLocked) throw;
            usleep(1000);
        }
    }
}

// Success when the child `pid` ended by itself with status 0.
inline ::testing::AssertionResult EndsWell(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "no such child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a program failed (status " << status << "), see its message above";
}

}  // namespace kavelor::test
