// The pictures of the demo game, drawn in code: the tileset sheet, the
// characters' sprite sheets, the window style and the fountain's droplet.
#pragma once

#include "engine/graphics/surface.h"
#include "engine/graphics/window_style.h"

// The tileset sheet: 16 x 16 tiles, eight to a row. Pictures of 2 x 2 tiles
// (tree, fountain, cloud) take two neighbouring tiles in two rows; the pine
// takes one tile in two rows. The Tiled tileset (tiles.tsj) names the tiles
// by these indices.
constexpr int kTileColumns = 8;
constexpr int kTileRows = 6;
enum TileIndex {
    kGrassTile = 0, kGrassTuftTile = 1, kFlowerTile = 2, kPathTile = 3,
    kCobbleTile = 4, kSandTile = 5, kBushTile = 6, kBarrelTile = 7,
    kWaterTile = 8,  // four frames, 8 to 11
    kBridgeTile = 12, kFenceTile = 13, kFencePostTile = 14, kRockTile = 15,
    kTreeTile = 16,   // 16, 17 above 24, 25
    kRoofTile = 18,   // left, middle, right
    kStoneWallTile = 21,
    kFountainTile = 22,  // 22, 23 above 30, 31
    kWallTile = 26,      // left, window, right, door
    kForestTile = 32, kForestLeavesTile = 33, kMushroomTile = 34, kStumpTile = 35,
    kPineTile = 36,  // 36 above 44
    kSignTile = 37,
    kCloudTile = 38,  // 38, 39 above 46, 47
    kSmallCloudTile = 41,
};

CSurface DrawTileset();

// Sprite sheets: one row per direction in the order of kSheetDirections
// (the diagonals repeat the side views), four walking frames each. People
// are 16 x 24, the dog 16 x 16.
constexpr const char* kSheetDirections = "north,northeast,east,southeast,south,southwest,west,northwest";
enum class Character { kHero, kElder, kMira, kDog };
CSurface DrawCharacterSheet(Character who);

// A wooden frame around parchment, opaque so that text windows look the
// same over any part of a map.
void DrawDemoWindowStyle(CWindowStyle* style);

// A soft drop of water for the fountain's particles.
CSurface DrawDroplet();
