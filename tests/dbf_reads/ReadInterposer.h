#pragma once
// The test program's own pread, in front of the C library's: a test arms it with a read to come
// (a file and an offset), and the action runs once, just before that read, inside the reading
// call (for instance another handle's change of the file the engine is about to read).
#include <sys/types.h>

#include <functional>
#include <string>

namespace kavelor::test {

// Arms the action for the next read of that file at that offset; disarmed once it ran.
void BeforeReadAt(const std::string& path, off_t offset, std::function<void()> action);
bool ReadActionRan();
// Arms the action for the next read of that file at that offset, run once just after it with
// the bytes read (which it may change: a read made while another program wrote the page).
void AfterReadAt(const std::string& path, off_t offset,
                 std::function<void(void* buffer, ssize_t got)> action);

}  // namespace kavelor::test
