// Built into the sanitizer build only. The demo makes its scene once and keeps every object of
// it until the process ends: at exit only the memory of the object list's nine blocks is
// released, and the objects that they own (the worm and its segments, the tile map, the sheets,
// the surfaces, the window) are left to the operating system, as designed. LeakSanitizer would
// report them; these are the places that make them.
//
// The message bus library, which the window library starts for its desktop services, keeps a
// block of its own until exit. It is excused by library name, so that a leak of the demo's own
// code is still reported wherever it is called from.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:BuildScene\n"
         "leak:DXWindow::Initialize\n"
         "leak:Worm::Steer\n"
         "leak:libdbus-1.so\n";
}

// The list of suppressions used is not printed at exit: these are the design's, and a program's
// standard error holds its own lines only, which the tests compare whole.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
