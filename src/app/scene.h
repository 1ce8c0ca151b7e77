#pragma once
// The scene: every long-lived object of the demo, built once in a fixed order right after the
// display set-up, published through globals, and registered in ObjectList, whose destruction at
// process exit releases their memory.

#include "platform/win32/win32_types.h"
#include "support/owning_list.h"

struct BitmapFont;
struct MotionLimits;
struct StarField;
struct TextConsole;
struct TileMap;
struct TileMapView;
struct WormSet;

extern MotionLimits* g_limits;
extern WormSet* g_wormSet;
extern TileMapView* g_tileView;
extern TextConsole* g_console;
extern BitmapFont* g_font;
extern StarField* g_starField;

// Untyped memory blocks, released as plain memory from the last appended to the first.
extern OwningList<void> ObjectList;

// Writes the arena layout into the map: the outer wall, the inner square with its diagonals,
// the title on the square's top edge and the picture block.
void LayOutArena(TileMap* map);

// Builds the scene and returns the message record of the main loop.
MSG* BuildScene();

// Releases everything that the set-up made (the scene, the display record and its drawing objects,
// each with its destructor) and sets every global of the demo back to its value at the process's
// start, so that the next set-up runs as in a new process. The demo itself never calls it: its
// objects live until the process ends. For a program that runs the demo more than once (the
// replay); the window services are that program's to clear.
void ReleaseDemo();
