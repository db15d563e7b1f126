// A Tiled map as a map of ours. Tile layers become layers; every tileset of
// the map becomes part of the map's one tileset, in the map's order; an
// object layer's objects belong to the tile layer below it:
//   person   (name; properties spriteset, on_create, on_destroy,
//             on_activate_touch, on_activate_talk, command_generator)
//   trigger  (property script)
//   zone     (a rectangle; properties script, reactivation_steps)
//   obstruction (a polyline, polygon or rectangle: the layer's segments)
// Persons and triggers keep the order of their object ids, zones too.
// Map properties: tileset (the .rts file written beside the map; "" embeds
// the tileset in the map), music, start_x, start_y, start_layer,
// start_direction, repeat, on_enter, on_leave, on_leave_north/east/south/west.
// Layer properties: parallax, parallax_x, parallax_y (or Tiled's own parallax
// factors), scroll_x, scroll_y, reflective, hidden. Tile properties: name,
// tile_flag, and animated, next_tile, delay for chains that a Tiled
// animation cannot express. Properties are read by what they hold, whatever
// type Tiled gives them.
//
// What maps cannot hold is drawn into tiles as Tiled draws it: flipped and
// rotated cells, layer tint and opacity, and tiles larger than the grid get
// tiles of their own (a large tile's pieces go on layers made above its
// layer); a Tiled animation becomes a looping chain of tiles. What only
// Tiled's editor uses (wangsets, terrains, probabilities, automapping
// properties, editor settings) is dropped; objects and layers that maps
// cannot hold are skipped with a warning.
#pragma once

#include <string>
#include <vector>

#include "engine/map/map.h"

struct TiledImportOptions {
    // World updates a second the map runs at: animation delays count them.
    int fps = 60;
    // Refuse, instead of skipping with a warning, whatever is not imported.
    bool strict = false;
    // The default name of the tileset file written beside the map (without
    // .rts); empty for the name of the Tiled map.
    std::string tileset_stem;
};

struct TiledImportReport {
    std::vector<std::string> warnings;  // what was skipped or ignored
    std::vector<std::string> dropped;   // the editor-only data left out
};

// Reads the Tiled map at path (and its external tilesets, templates and
// images) into *map, whose tileset is filled in. False with the reason in
// *error.
bool ImportTiledMap(const std::string& path, const TiledImportOptions& options, CMap* map, TiledImportReport* report,
                    std::string* error);
bool ImportTiledMap(const std::string& path, CMap* map, std::string* error);

// World updates a frame of a Tiled animation lasts: its duration at fps
// updates a second, at least one (a tile stays delay + 1 updates).
int DelayOfDuration(int milliseconds, int fps = 60);
int DurationOfDelay(int delay, int fps = 60);
