/*
 * Gives a test a size-limited or read-only folder by mounting over it in a private mount
 * namespace. The first mount as root enters the namespace, and each success is recorded so that
 * the destructor can undo it.
 */
#include "PrivateMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavelor::test {

namespace {

// This reads errno, so it must be called directly after the step that failed.
std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Enters a mount namespace of the process's own, once; mounts made there never reach the system.
std::string EnterPrivateNamespace() {
    // The static runs the steps once per process and keeps the outcome, a failure reason included.
    static const std::string result = [] {
        if (::geteuid() != 0) return std::string("private mounts need root");
        if (::unshare(CLONE_NEWNS) != 0) return Reason("unshare(CLONE_NEWNS)");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Reason("mount --make-rprivate /");
        return std::string();
    }();
    return result;
}

}  // namespace

PrivateMount::~PrivateMount() {
    // Later mounts may lie on earlier ones, so they come off in reverse.
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
    for (const std::string& folder : protected_) ::chmod(folder.c_str(), 0755);
}

std::string PrivateMount::Tmpfs(const std::string& folder, size_t bytes) {
    if (std::string why = EnterPrivateNamespace(); !why.empty()) return why;
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return Reason("mount tmpfs");
    mounted_.push_back(folder);
    return {};
}

std::string PrivateMount::ReadOnly(const std::string& folder) {
    if (::geteuid() != 0) {
        if (::chmod(folder.c_str(), 0555) != 0) return Reason("chmod a-w");
        protected_.push_back(folder);
        return {};
    }
    if (std::string why = EnterPrivateNamespace(); !why.empty()) return why;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return Reason("mount --bind");
    mounted_.push_back(folder);
    // Linux ignores the read-only flag on a first bind, hence this second step; the mount is
    // recorded before it, so a failure here is still undone.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return Reason("mount -o remount,bind,ro");
    return {};
}

}  // namespace kavelor::test
