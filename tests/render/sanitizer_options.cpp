// The GL driver keeps allocations it never frees and runs threads the leak checker cannot stop
// safely; in the sanitizer build the render tests, and the game they start, check addresses and
// undefined behaviour but not leaks (every other test checks leaks too).
#include <cstdlib>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// The game binary the screenshot tests start inherits this.
const bool childrenSkipLeakCheck = [] { return setenv("ASAN_OPTIONS", "detect_leaks=0", 0) == 0; }();
}  // namespace
