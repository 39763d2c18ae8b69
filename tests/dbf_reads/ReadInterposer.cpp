/*
 * Puts a test's action just before or just after one chosen read of a file. Both exported read
 * functions pass through BeforeRead, the real call and AfterRead, in that order, with the armed
 * state held in plain globals. The two slots are independent but share the flag `ran`, which
 * arming either one clears.
 */
#include "ReadInterposer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

std::filesystem::path armedPath;
// Negative means nothing is armed, so ordinary reads skip the path lookup.
off_t armedOffset = -1;
std::function<void()> armedAction;
bool ran = false;
std::filesystem::path afterPath;
off_t afterOffset = -1;
std::function<void(void*, ssize_t)> afterAction;

using TPread = ssize_t (*)(int, void*, size_t, off_t);

ssize_t RealPread(int fd, void* buffer, size_t length, off_t offset) {
    // RTLD_NEXT finds the definition after this one; a plain call to pread would recurse.
    static const TPread real = reinterpret_cast<TPread>(dlsym(RTLD_NEXT, "pread"));
    return real(fd, buffer, length, offset);
}

bool ReadsFile(int fd, const std::filesystem::path& armed) {
    std::error_code error;
    // The link holds the resolved path, hence the canonical path stored when arming.
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && path == armed;
}

void BeforeRead(int fd, off_t offset) {
    // Only the starting offset counts: armed at 1024, a 1024-byte read from 512 does not match.
    if (armedOffset < 0 || offset != armedOffset || !ReadsFile(fd, armedPath)) return;
    armedOffset = -1;  // the action's own reads pass straight through
    std::function<void()> action = std::move(armedAction);
    action();
    ran = true;
}

ssize_t AfterRead(int fd, off_t offset, void* buffer, ssize_t got) {
    if (afterOffset < 0 || offset != afterOffset || !ReadsFile(fd, afterPath)) return got;
    // Disarmed first, so a read of the same place inside the action does not re-enter it.
    afterOffset = -1;
    std::function<void(void*, ssize_t)> action = std::move(afterAction);
    action(buffer, got);
    ran = true;
    return got;
}

}  // namespace

namespace kavelor::test {

void BeforeReadAt(const std::string& path, off_t offset, std::function<void()> action) {
    armedPath = std::filesystem::canonical(path);
    armedOffset = offset;
    armedAction = std::move(action);
    ran = false;
}

bool ReadActionRan() { return ran; }

void AfterReadAt(const std::string& path, off_t offset,
                 std::function<void(void* buffer, ssize_t got)> action) {
    afterPath = std::filesystem::canonical(path);
    afterOffset = offset;
    afterAction = std::move(action);
    ran = false;
}

}  // namespace kavelor::test

// The engine's reads end here (the program's own definition comes before the C library's).
extern "C" ssize_t pread(int fd, void* buffer, size_t length, off_t offset) {
    BeforeRead(fd, offset);
    return AfterRead(fd, offset, buffer, RealPread(fd, buffer, length, offset));
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t length, off_t offset) {
    BeforeRead(fd, offset);
    return AfterRead(fd, offset, buffer, RealPread(fd, buffer, length, offset));
}
