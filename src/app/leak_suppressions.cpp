// Built into the sanitizer build only. The demo makes its scene once and keeps every object of
// it until the process ends: at exit only the memory of the object list's nine blocks is
// released, and the objects that they own (the worm and its segments, the tile map, the sheets,
// the surfaces, the window) are left to the operating system, as designed. LeakSanitizer would
// report them; these are the places that make them, and nothing else is excused.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:BuildScene\n"
         "leak:DXWindow::Initialize\n"
         "leak:Worm::Steer\n";
}
