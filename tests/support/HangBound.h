#pragma once
// The bound of every wait in the tests for something the program does by
// itself (support/Wait.h): long enough that no machine, however loaded,
// reaches it while the program is still working, so it only stops a test
// whose program hangs. Free of Qt Test, for the benches' server fixture too.

namespace support {

inline constexpr int kHangBoundMs = 3 * 60 * 1000;

} // namespace support
