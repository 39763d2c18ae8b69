#include "ReadInterposer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

std::filesystem::path armedPath;
off_t armedOffset = -1;
std::function<void()> armedAction;
bool ran = false;

using TPread = ssize_t (*)(int, void*, size_t, off_t);

ssize_t RealPread(int fd, void* buffer, size_t length, off_t offset) {
    static const TPread real = reinterpret_cast<TPread>(dlsym(RTLD_NEXT, "pread"));
    return real(fd, buffer, length, offset);
}

bool ReadsArmedFile(int fd) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && path == armedPath;
}

void BeforeRead(int fd, off_t offset) {
    if (armedOffset < 0 || offset != armedOffset || !ReadsArmedFile(fd)) return;
    armedOffset = -1;  // the action's own reads pass straight through
    std::function<void()> action = std::move(armedAction);
    action();
    ran = true;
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

}  // namespace kavelor::test

// The engine's reads end here (the program's own definition comes before the C library's).
extern "C" ssize_t pread(int fd, void* buffer, size_t length, off_t offset) {
    BeforeRead(fd, offset);
    return RealPread(fd, buffer, length, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t length, off_t offset) {
    BeforeRead(fd, offset);
    return RealPread(fd, buffer, length, offset);
}
