// A Tiled map as a map of ours. Tile layers become layers; every tileset of
// the map becomes part of the map's one tileset, in the map's order; an
// object layer's objects belong to the tile layer below it:
//   person   (name; properties spriteset, on_create, on_destroy,
//             on_activate_touch, on_activate_talk, command_generator)
//   trigger  (property script)
//   zone     (a rectangle; properties script, reactivation_steps)
//   obstruction (a polyline, polygon or rectangle: the layer's segments)
// Persons and triggers keep the order of their object ids, zones too.
// Map properties: tileset (the .rts file written beside the map, by
// default named after the map; "" embeds the tileset in the map), music, start_x, start_y, start_layer, start_direction,
// repeat, on_enter, on_leave, on_leave_north/east/south/west. Layer
// properties: parallax, parallax_x, parallax_y (or Tiled's own parallax
// factors), scroll_x, scroll_y, reflective, hidden. Tile properties: name,
// tile_flag, and animated, next_tile, delay for chains that a Tiled
// animation cannot express; a tile's Tiled animation becomes a looping
// chain with each frame shown for its duration at 60 updates a second.
// Collision shapes of tiles (rectangles, polylines, polygons) become the
// tiles' segments. Anything else Tiled can express is refused by name.
#pragma once

#include <string>

#include "engine/map/map.h"

// Reads the Tiled map at path (and its external tilesets and images) into
// *map, whose tileset is filled in. False with the reason in *error.
bool ImportTiledMap(const std::string& path, CMap* map, std::string* error);

// World updates a frame of a Tiled animation lasts: its duration at 60
// updates a second, at least one (a tile stays delay + 1 updates).
int DelayOfDuration(int milliseconds);
int DurationOfDelay(int delay);
