// SDL's video start-up leaves one block of the D-Bus library behind for the
// life of the process; it is the system's, not ours, and would fail every
// test here that opens a window under the leak checker.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
