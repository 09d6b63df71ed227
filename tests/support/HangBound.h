#pragma once
// The bounds of the waits in the tests (support/Wait.h). Free of Qt Test,
// for the benches' server fixture too.

namespace support {

// The bound of a wait for what the program does by itself (a window shown
// or given the keyboard, a message told, a field filled, a key handled):
// the program does it within a few seconds on a loaded machine, or never.
// A test whose program never does it fails at this bound, saying what it
// waited for, rather than hold its test program: the test, its setup
// included, ends within a minute (once it has failed, no other wait of it
// waits).
inline constexpr int kProgramBoundMs = 45 * 1000;

// The bound of a wait for an outside thing the program depends on: a
// server starting, a database built whole by another process, a child
// process run to its end. Long enough that no machine, however loaded,
// reaches it while that thing is still working, so it only stops a test
// whose server or child hangs. A first start building its whole database
// took over seven minutes on a machine whose disk was kept busy by other
// work, and half of one over three.
inline constexpr int kHangBoundMs = 15 * 60 * 1000;

// The bound of a modal window the test has answered (support::WhenShown) and
// that still waits with nothing else arranged to answer it: the answer did
// not close it (a button that no longer answers, a refusal that keeps the
// window open), and no key will come. A window closing itself after its
// answer (a print job, a list read again) does so within a few seconds on
// any machine; this bound only stops a test that would hang.
inline constexpr int kAnsweredWindowBoundMs = 30 * 1000;

// The bound, in the tests of starts on a shared database, of a wait for
// another workstation that makes no progress: a start waiting for the maker
// of a database that stopped growing, or for a turn never handed on, an
// index change its watch should have cancelled. Far above what one statement
// takes on a loaded machine, while the program's own bounds are minutes: a
// test whose start would wait that long fails within a minute instead.
inline constexpr int kStuckStartBoundMs = 30 * 1000;

} // namespace support
