/*
 * Copies the bitmaps into the headless display's directory, then initializes the window and builds
 * the scene, and checks the window last. A non-null g_window makes later calls return at once.
 */
#include "demo_scene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/scene.h"
#include "display/dx_window.h"
#include "headless_display.h"

void BuildDemoScene() {
  if (g_window != nullptr) return;
  namespace fs = std::filesystem;
  static test_common::HeadlessDisplay display({.width = 800, .height = 600, .bitsPerPixel = 8});
  if (!display.Directory().empty()) {
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, display.PathOf(name),
                    fs::copy_options::overwrite_existing);
    g_window->Initialize();
    BuildScene();
    display.DisownRecord();
  }
  // Also catches an empty directory name, which skips the whole set-up above.
  if (g_window == nullptr || g_window->backbuffer == nullptr || g_window->screen == nullptr ||
      g_window->width != 800) {
    std::fputs("the demo's scene could not be built for the benchmark\n", stderr);
    std::abort();
  }
}
