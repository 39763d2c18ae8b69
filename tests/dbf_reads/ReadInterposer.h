#pragma once
// The test program's own pread, in front of the C library's: a test arms it with the position of
// a read to come, and the action runs once, just before that read, inside the reading call (for
// instance another handle's change of the file the engine is about to read).
#include <sys/types.h>

#include <functional>

namespace kavelor::test {

// Arms the action for the next read at that offset (of any file); disarmed once it ran.
void BeforeReadAt(off_t offset, std::function<void()> action);
bool ReadActionRan();

}  // namespace kavelor::test
