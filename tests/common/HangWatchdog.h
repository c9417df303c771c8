#pragma once
// A test that stops making progress (a modal dialog nobody closes, a deadlock, a wait on a peer that
// never answers) would otherwise sit until CTest kills it, leaving no trace of where it stood. The
// watchdog notes when each test starts; once one has run longer than its limit it prints the test's
// name and every thread's stack (through gdb, when the machine has it) and ends the program.
namespace tt::test {

// Installs the watchdog for the tests of this program. The limit is TT_TEST_HANG_SECONDS when set,
// else 240 s (CTest's own limit is 300 s).
void installHangWatchdog();

} // namespace tt::test
