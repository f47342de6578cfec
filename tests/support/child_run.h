#pragma once

// A test that must end as a kill ends it (no clean shutdown) runs its first
// half in a child process: this test program started again with only that
// half, a disabled test, to run. The child works in the parent's home, so
// that the parent's second half finds what the first left behind.

#include <string>
#include <vector>

namespace support {

/// Starts this program again to run the disabled test `test`
/// ("Suite.DISABLED_Name") with the parent's environment and home plus
/// `variables` ("NAME=value"), and waits for it, at most four minutes (a
/// quarter of an hour under the thread sanitizer, where the child also stops
/// at its first race report).
/// Answers the wait status, or -1 when the child did not start or had to be
/// killed for taking too long.
int runTestInChild(const std::string& test, const std::vector<std::string>& variables);

/// For the child half: false when the program was not started by
/// runTestInChild (the half then skips); otherwise it moves into the
/// parent's home and removes its own throw-away one.
bool enterParentHome();

}  // namespace support
