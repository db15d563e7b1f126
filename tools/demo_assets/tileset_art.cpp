/*
 * Paints the sheet of map tiles, each from a small function that draws on a canvas of its own.
 * DrawTileset turns a tile index into a place on the sheet and hands the painter a window there,
 * so painters use coordinates from 0 and cannot spill into a neighbour. Within a painter the
 * ground comes first, then shadows, then the object with its highlights, since later shapes cover
 * earlier ones. Some painters lay their own ground, while others rely on the caller to have done
 * it.
 */
#include "tools/demo_assets/demo_art.h"

#include <cmath>
#include <functional>

#include "tools/demo_assets/pixel_canvas.h"

namespace {

const PixelRGBA kGrass = Rgb(96, 170, 74);
const PixelRGBA kPath = Rgb(200, 166, 112);
const PixelRGBA kWater = Rgb(54, 118, 198);
const PixelRGBA kWood = Rgb(142, 94, 54);
const PixelRGBA kLeaves = Rgb(58, 132, 64);
const PixelRGBA kForest = Rgb(54, 102, 60);
const PixelRGBA kStone = Rgb(150, 150, 160);
const PixelRGBA kRoof = Rgb(178, 66, 54);
const PixelRGBA kWall = Rgb(232, 222, 196);

// Uses seed and seed + 1, so callers should keep their seeds at least two apart if no speckle
// pattern is to be shared. Where both patterns hit a pixel, the lighter one wins because it comes
// second.
void GrassBase(PixelCanvas& c, int seed) {
    c.FillAll(kGrass);
    c.Speckle(Shade(kGrass, 86), 18, seed);
    c.Speckle(Shade(kGrass, 116), 10, seed + 1);
}

// (x, y) is the foot of the tuft, which reaches one pixel to each side and two up.
void Tuft(PixelCanvas& c, int x, int y) {
    const PixelRGBA dark = Shade(kGrass, 72);
    c.Dot(x, y, dark);
    c.Dot(x - 1, y - 1, dark);
    c.Dot(x + 1, y - 2, dark);
    c.Dot(x + 1, y - 1, Shade(kGrass, 120));
}

void Flower(PixelCanvas& c, int x, int y, PixelRGBA petal) {
    c.Dot(x, y - 1, petal);
    c.Dot(x - 1, y, petal);
    c.Dot(x + 1, y, petal);
    c.Dot(x, y + 1, petal);
    c.Dot(x, y, Rgb(250, 220, 80));
}

// Water with moving light streaks; phase 0..3 shifts them along.
void Water(PixelCanvas& c, int phase) {
    c.FillAll(kWater);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each phase moves the pattern by four pixels. 0.785 is about pi / 4, so the first
            // wave repeats every 8 columns and neighbouring tiles join from side to side. 4 * 0.39
            // is about a quarter turn, so after phase 3 the second wave is back at phase 0.
            double wave = std::sin((x + phase * 4) * 0.785 + y * 0.9) + std::sin((y * 2 - phase * 4) * 0.39);
            // Two sines add up to something between -2 and 2, and the brightest limit is tested
            // first; values from -1.4 to 0.9 keep the base colour.
            if (wave > 1.35) c.Set(x, y, Rgb(132, 186, 238));
            else if (wave > 0.9) c.Set(x, y, Shade(kWater, 118));
            else if (wave < -1.4) c.Set(x, y, Shade(kWater, 84));
        }
}

void Leaves(PixelCanvas& c, double cx, double cy, double r, int seed) {
    // The darker ellipse sits one pixel lower and is slightly larger, so a shaded rim shows under
    // the crown.
    c.Ellipse(cx, cy + 1, r, r, Shade(kLeaves, 70));
    c.Ellipse(cx, cy, r - 0.5, r - 1, kLeaves);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            PixelRGBA here = c.Get(x, y);
            // Only pixels that still have the plain leaf colour get texture, which leaves the rim
            // and the ground alone. Anything else painted earlier in that same red and green would
            // be speckled too.
            if (here.red != kLeaves.red || here.green != kLeaves.green) continue;
            // Hashed by position within the canvas, unlike Speckle, so the crown looks the same
            // wherever its tile lies on the sheet.
            int h = Hash(x, y, seed);
            if (h < 40) c.Set(x, y, Shade(kLeaves, 80));
            else if (h > 225 && y < cy) c.Set(x, y, Shade(kLeaves, 128));
        }
}

// One 32 x 32 tree drawn whole, then cut into four tiles by the caller.
void Tree(PixelCanvas& c) {
    // Both are windows onto the same pixels as c. Only the lower half gets grass, so the two upper
    // tiles hold nothing but the crown.
    PixelCanvas lower_left(c, 0, 16), lower_right(c, 16, 16);
    GrassBase(lower_left, 51);
    GrassBase(lower_right, 52);
    c.Ellipse(16, 29, 9, 3, Rgb(0, 0, 0, 60));
    c.Fill(13, 20, 6, 10, Rgb(112, 74, 44));
    c.Fill(13, 20, 2, 10, Rgb(138, 96, 58));
    c.Fill(17, 20, 2, 10, Rgb(88, 58, 36));
    // Drawn after the trunk to hide its upper end.
    Leaves(c, 16, 12, 13, 5);
    c.Ellipse(10, 8, 3, 2, Shade(kLeaves, 126));
}

// Needs a canvas 32 pixels high and paints no ground; the caller puts the forest floor down first.
void Pine(PixelCanvas& c) {
    c.Ellipse(8, 30, 6, 2, Rgb(0, 0, 0, 60));
    c.Fill(7, 24, 3, 7, Rgb(100, 66, 40));
    const PixelRGBA needles = Rgb(40, 96, 62);
    for (int layer = 0; layer < 4; ++layer) {
        // The layers start at rows 2, 7, 12 and 17 and are eight rows high, so each overlaps the
        // next by three.
        int top = 2 + layer * 5, half = 3 + layer * 2;
        for (int y = 0; y < 8; ++y) {
            // Widens from a single pixel at the tip to half on each side in the last row. The
            // lowest layer has half = 9 and would reach columns -1 and 17; Dot drops what lies
            // outside.
            int span = half * y / 7;
            for (int x = 8 - span; x <= 8 + span; ++x)
                c.Dot(x, top + y, x < 8 ? Shade(needles, 120) : needles);
        }
    }
    c.Dot(8, 1, Shade(needles, 130));
}

void Fence(PixelCanvas& c, bool rail) {
    GrassBase(c, rail ? 61 : 62);
    const PixelRGBA light = Shade(kWood, 130);
    if (rail) {
        // The rails run across the full width so that they meet those of the next tile, and they
        // come before the post, which stands in front.
        c.Fill(0, 7, 16, 2, light);
        c.Fill(0, 9, 16, 1, Shade(kWood, 80));
        c.Fill(0, 11, 16, 2, light);
        c.Fill(0, 13, 16, 1, Shade(kWood, 80));
    }
    c.Fill(6, 4, 4, 11, kWood);
    c.Fill(6, 4, 1, 11, light);
    c.Fill(9, 4, 1, 11, Shade(kWood, 76));
    c.Fill(6, 15, 4, 1, Rgb(0, 0, 0, 70));
}

void Roof(PixelCanvas& c, int part) {
    c.FillAll(kRoof);
    for (int y = 0; y < 16; y += 4) {
        c.Fill(0, y + 3, 16, 1, Shade(kRoof, 72));
        // Every second course starts four pixels further in: columns 0 and 8, then 4 and 12, so
        // the joints do not line up.
        for (int x = (y / 4) % 2 * 4; x < 16; x += 8) c.Fill(x, y, 1, 3, Shade(kRoof, 84));
    }
    // Parts 0 and 2 get a dark outer edge; part 1 has none and can be repeated between them.
    if (part == 0) c.Fill(0, 0, 2, 16, Shade(kRoof, 70));
    if (part == 2) c.Fill(14, 0, 2, 16, Shade(kRoof, 70));
    // Comes last so that the light ridge also runs over the top of the dark edges.
    c.Fill(0, 0, 16, 1, Shade(kRoof, 130));
}

// kind is the offset from kWallTile: 0 has a beam on the left, 1 a window, 2 a beam on the right
// and 3 a door.
void Wall(PixelCanvas& c, int kind) {
    c.FillAll(kWall);
    c.Speckle(Shade(kWall, 94), 12, 40 + kind);
    const PixelRGBA beam = Rgb(122, 82, 50);
    c.Fill(0, 0, 16, 2, beam);
    c.Fill(0, 14, 16, 2, Shade(beam, 80));
    if (kind == 0) c.Fill(0, 0, 2, 16, beam);
    if (kind == 2) c.Fill(14, 0, 2, 16, beam);
    if (kind == 1) {  // window
        c.Fill(4, 4, 8, 7, beam);
        c.Fill(5, 5, 6, 5, Rgb(120, 170, 210));
        c.Fill(5, 5, 3, 2, Rgb(196, 226, 246));
        // The bars go over the glass and its reflection and split them into four panes.
        c.Fill(7, 5, 1, 5, beam);
        c.Fill(5, 7, 6, 1, beam);
    }
    if (kind == 3) {  // door
        // Reaches down to row 15 and covers the lower beam, so it has to follow it.
        c.Fill(3, 3, 10, 13, Rgb(96, 60, 34));
        c.Fill(4, 4, 8, 12, Rgb(128, 82, 46));
        for (int x = 6; x < 12; x += 2) c.Fill(x, 4, 1, 12, Rgb(104, 66, 38));
        // The handle lies on the board line at column 10 and would be painted over if it came
        // before the boards.
        c.Dot(10, 10, Rgb(230, 200, 90));
    }
}

// One 32 x 32 fountain, cut into four tiles.
void Fountain(PixelCanvas& c) {
    // Rings from the outside in: shaded base, rim, inner wall and water, each leaving a band of
    // the one before visible. The paving around it is the caller's.
    c.Ellipse(16, 18, 15, 12, Shade(kStone, 70));
    c.Ellipse(16, 17, 15, 12, kStone);
    c.Ellipse(16, 17, 12, 9, Shade(kStone, 80));
    c.Ellipse(16, 17.5, 11, 8, kWater);
    c.Ellipse(13, 15, 4, 2, Rgb(132, 186, 238));
    c.Ellipse(16, 17, 3, 3, Shade(kStone, 120));
    c.Fill(15, 10, 3, 8, Shade(kStone, 110));
    c.Ellipse(16.5, 10, 3, 1.5, Rgb(150, 200, 240));
}

void Bridge(PixelCanvas& c) {
    c.FillAll(kWood);
    for (int x = 0; x < 16; x += 4) {
        c.Fill(x, 0, 1, 16, Shade(kWood, 70));
        c.Fill(x + 1, 0, 1, 16, Shade(kWood, 120));
    }
    // The dark edges come after the planks and cut across their ends.
    c.Fill(0, 0, 16, 2, Shade(kWood, 60));
    c.Fill(0, 14, 16, 2, Shade(kWood, 60));
}

// Lays no ground, so the shadow blends with whatever the caller painted before.
void Rock(PixelCanvas& c) {
    c.Ellipse(8, 12, 7, 3, Rgb(0, 0, 0, 60));
    c.Ellipse(8, 9, 7, 6, Shade(kStone, 80));
    c.Ellipse(7, 8, 6, 5, kStone);
    c.Ellipse(5.5, 6, 2.5, 1.5, Shade(kStone, 124));
}

void Bush(PixelCanvas& c) {
    GrassBase(c, 71);
    c.Ellipse(8, 13, 7, 2.5, Rgb(0, 0, 0, 60));
    // The blossoms must follow the leaves, whose ellipses would cover them.
    Leaves(c, 8, 8, 7, 72);
    Flower(c, 5, 6, Rgb(236, 90, 110));
    Flower(c, 11, 9, Rgb(236, 90, 110));
}

void Barrel(PixelCanvas& c) {
    GrassBase(c, 81);
    c.Ellipse(8, 14, 6, 2, Rgb(0, 0, 0, 70));
    c.Fill(3, 3, 10, 11, kWood);
    c.Fill(3, 3, 3, 11, Shade(kWood, 125));
    c.Fill(11, 3, 2, 11, Shade(kWood, 75));
    // The hoops go over the light and dark sides, so they keep one colour all round.
    c.Fill(3, 5, 10, 1, Rgb(80, 80, 90));
    c.Fill(3, 11, 10, 1, Rgb(80, 80, 90));
    c.Ellipse(8, 3, 5, 1.5, Shade(kWood, 140));
}

void StoneWall(PixelCanvas& c) {
    c.FillAll(Shade(kStone, 76));
    for (int row = 0; row < 4; ++row)
        for (int x = -(row % 2) * 4; x < 16; x += 8) {
            c.Fill(x + 1, row * 4 + 1, 6, 3, kStone);
            c.Fill(x + 1, row * 4 + 1, 6, 1, Shade(kStone, 118));
        }
}

void Signpost(PixelCanvas& c) {
    GrassBase(c, 91);
    c.Fill(7, 6, 2, 10, Rgb(112, 74, 44));
    // The board covers the top of the post, and the lines on it form an arrow to the right with
    // its tip at (11, 5).
    c.Fill(1, 2, 14, 6, kWood);
    c.Fill(1, 2, 14, 1, Shade(kWood, 130));
    c.Fill(1, 7, 14, 1, Shade(kWood, 70));
    c.Line(3, 5, 11, 5, Rgb(60, 40, 24));
    c.Line(11, 5, 9, 3, Rgb(60, 40, 24));
    c.Line(11, 5, 9, 7, Rgb(60, 40, 24));
}

void ForestFloor(PixelCanvas& c, int seed, bool leaves) {
    c.FillAll(kForest);
    c.Speckle(Shade(kForest, 82), 22, seed);
    c.Speckle(Shade(kForest, 118), 8, seed + 1);
    if (leaves) {
        // The fallen leaves have fixed places, so every tile that asks for them has the same ones;
        // only the speckles follow the seed.
        c.Dot(3, 4, Rgb(176, 120, 52));
        c.Dot(4, 4, Rgb(150, 96, 40));
        c.Dot(11, 10, Rgb(190, 136, 60));
        c.Dot(12, 11, Rgb(170, 110, 48));
        c.Dot(7, 13, Rgb(160, 100, 44));
    }
}

void Mushrooms(PixelCanvas& c) {
    ForestFloor(c, 101, false);
    for (int i = 0; i < 2; ++i) {
        // Gives one mushroom at (4, 8) and one at (11, 11); the cap follows the stem and covers
        // its top.
        int x = 4 + i * 7, y = 8 + i * 3;
        c.Fill(x, y, 2, 3, Rgb(236, 226, 200));
        c.Ellipse(x + 1, y, 3, 2, Rgb(200, 50, 44));
        c.Dot(x, y - 1, Rgb(255, 240, 230));
    }
}

void Stump(PixelCanvas& c) {
    ForestFloor(c, 111, true);
    c.Ellipse(8, 12, 6, 2.5, Rgb(0, 0, 0, 70));
    c.Fill(3, 6, 10, 6, Rgb(112, 74, 44));
    // The cut face closes the top of the trunk, and the smaller ellipse on it makes a ring.
    c.Ellipse(8, 6, 5, 2, Rgb(196, 160, 108));
    c.Ellipse(8, 6, 2, 1, Rgb(160, 124, 80));
}

// Soft white puffs for the drifting mist layer; a 32 x 32 cloud in four
// tiles and one small cloud.
void Cloud(PixelCanvas& c, double cx, double cy, double size) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            double d = std::hypot((x + 0.5 - cx) / size, (y + 0.5 - cy) / (size * 0.6));
            // A second, smaller puff to the upper right, by half of size across and a fifth up.
            double d2 = std::hypot((x + 0.5 - cx - size * 0.5) / (size * 0.6), (y + 0.5 - cy + size * 0.2) / (size * 0.5));
            // Taking the nearer of the two puffs merges them into one shape, with no double
            // density where they overlap.
            double inside = std::min(d, d2);
            // The alpha runs from 80 at a puff's centre to about 10 at its edge: at inside = 0.5
            // it is 52 + 10 = 62. Set stores it as it is, and pixels outside the puffs are not
            // touched.
            if (inside < 1.0) c.Set(x, y, Rgb(255, 255, 255, static_cast<int>(70 * (1.0 - inside * inside)) + 10));
        }
}

using Painter = std::function<void(PixelCanvas&)>;

}  // namespace

CSurface DrawTileset() {
    CSurface sheet(kTileColumns * 16, kTileRows * 16);
    auto tile = [&sheet](int index, const Painter& paint) {
        // Index 26 is column 2 of row 3, so its window starts at (32, 48).
        PixelCanvas canvas(&sheet, (index % kTileColumns) * 16, (index / kTileColumns) * 16, 16, 16);
        paint(canvas);
    };
    // A picture of 2 x 2 tiles drawn whole at the given first tile.
    auto big = [&sheet](int first, const Painter& paint) {
        // Also paints over first + 1, first + 8 and first + 9, so first must not lie in the last
        // column or the last row.
        PixelCanvas canvas(&sheet, (first % kTileColumns) * 16, (first / kTileColumns) * 16, 32, 32);
        paint(canvas);
    };

    tile(kGrassTile, [](PixelCanvas& c) { GrassBase(c, 1); });
    tile(kGrassTuftTile, [](PixelCanvas& c) {
        GrassBase(c, 2);
        Tuft(c, 4, 6);
        Tuft(c, 11, 12);
    });
    tile(kFlowerTile, [](PixelCanvas& c) {
        GrassBase(c, 3);
        Flower(c, 4, 4, Rgb(250, 250, 250));
        Flower(c, 11, 7, Rgb(240, 120, 160));
        Flower(c, 6, 12, Rgb(140, 160, 250));
    });
    tile(kPathTile, [](PixelCanvas& c) {
        c.FillAll(kPath);
        c.Speckle(Shade(kPath, 88), 20, 4);
        c.Speckle(Shade(kPath, 110), 10, 5);
        c.Dot(4, 9, Shade(kPath, 70));
        c.Dot(12, 3, Shade(kPath, 72));
    });
    tile(kCobbleTile, [](PixelCanvas& c) {
        c.FillAll(Shade(kStone, 74));
        for (int row = 0; row < 4; ++row)
            for (int x = -(row % 2) * 2; x < 16; x += 4) {
                c.Fill(x, row * 4, 3, 3, kStone);
                c.Dot(x, row * 4, Shade(kStone, 120));
            }
    });
    tile(kSandTile, [](PixelCanvas& c) {
        c.FillAll(Rgb(226, 208, 150));
        c.Speckle(Rgb(206, 186, 130), 16, 6);
    });
    tile(kBushTile, Bush);
    tile(kBarrelTile, Barrel);
    // Fills indices 8 to 11, one for each phase of the water.
    for (int phase = 0; phase < 4; ++phase) tile(kWaterTile + phase, [phase](PixelCanvas& c) { Water(c, phase); });
    tile(kBridgeTile, Bridge);
    tile(kFenceTile, [](PixelCanvas& c) { Fence(c, true); });
    tile(kFencePostTile, [](PixelCanvas& c) { Fence(c, false); });
    tile(kRockTile, [](PixelCanvas& c) {
        // Rock paints no ground of its own, so the grass has to come first.
        GrassBase(c, 12);
        Rock(c);
    });
    big(kTreeTile, Tree);
    for (int part = 0; part < 3; ++part) tile(kRoofTile + part, [part](PixelCanvas& c) { Roof(c, part); });
    tile(kStoneWallTile, StoneWall);
    for (int kind = 0; kind < 4; ++kind) tile(kWallTile + kind, [kind](PixelCanvas& c) { Wall(c, kind); });
    big(kFountainTile, [](PixelCanvas& c) {
        c.FillAll(Shade(kStone, 74));
        // The same paving as the cobble tile, laid over all 32 pixels before the fountain so that
        // it shows around the basin.
        for (int y = 0; y < 32; y += 4)
            for (int x = -(y / 4 % 2) * 2; x < 32; x += 4) c.Fill(x, y, 3, 3, kStone);
        Fountain(c);
    });
    tile(kForestTile, [](PixelCanvas& c) { ForestFloor(c, 31, false); });
    tile(kForestLeavesTile, [](PixelCanvas& c) { ForestFloor(c, 33, true); });
    tile(kMushroomTile, Mushrooms);
    tile(kStumpTile, Stump);
    // The pine is two tiles high, drawn over forest floor.
    {
        // One tile wide and two high, which neither helper offers: index 36 starts at (64, 64),
        // and lower is tile 44 beneath it. The floor goes only there, so the upper tile holds just
        // the tree.
        PixelCanvas canvas(&sheet, (kPineTile % kTileColumns) * 16, (kPineTile / kTileColumns) * 16, 16, 32);
        PixelCanvas lower(canvas, 0, 16);
        ForestFloor(lower, 35, true);
        Pine(canvas);
    }
    tile(kSignTile, Signpost);
    big(kCloudTile, [](PixelCanvas& c) { Cloud(c, 15, 17, 13); });
    tile(kSmallCloudTile, [](PixelCanvas& c) { Cloud(c, 7, 9, 6); });
    return sheet;
}
