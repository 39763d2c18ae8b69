#pragma once
// File systems that only the calling test process sees, for faults a plain folder cannot show
// (a full disk, a read-only medium; root ignores file permissions). The first mount moves the
// process into a mount namespace of its own, so nothing it mounts ever reaches the system, even
// when a test crashes. Mounting needs root and a process that has started no thread yet.
#include <cstddef>
#include <string>
#include <vector>

namespace kavelor::test {

// The mounts of one test, undone on destruction (before the test's temporary folders go).
class PrivateMount {
public:
    PrivateMount() = default;
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    // Mounts an empty tmpfs of `bytes` over `folder` (which must exist). Returns an empty string,
    // or the reason it cannot be done here (the caller skips with it).
    std::string Tmpfs(const std::string& folder, size_t bytes);
    // Makes `folder` read-only in place: its files stay, nothing can be created, written or
    // removed through names under it; files opened before stay writable. Root gets a read-only
    // bind mount of the folder over itself; another user, whose permissions are honoured, a
    // folder without write permission. Returns as Tmpfs does.
    std::string ReadOnly(const std::string& folder);

private:
    std::vector<std::string> mounted_;    // innermost last
    std::vector<std::string> protected_;  // folders whose write permission comes back
};

}  // namespace kavelor::test
