#include "platform/os/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kavelor::os {

namespace {

std::string WithSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

std::string DataFolder() { return WithSeparator(HomeFolder()) + "Kavelor/"; }

std::string ExecutableFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return CurrentFolder();
    return WithSeparator(exe.parent_path().string());
}

std::string CurrentFolder() {
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    return WithSeparator(error ? std::string(".") : current.string());
}

}  // namespace kavelor::os
