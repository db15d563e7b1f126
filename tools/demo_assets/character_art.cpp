/*
 * Draws walking sprite sheets for people and a dog from ellipses, rectangles and dots, and a small
 * soft droplet. DrawCharacterSheet goes through eight direction rows of four frames, gives each
 * cell its own clipped canvas and passes it to Person or Dog. The shapes are painted from back to
 * front, so the order of the calls decides what covers what. West is not drawn as such: its rows
 * are painted facing east and flipped afterwards.
 */
#include <cmath>

#include "tools/demo_assets/demo_art.h"
#include "tools/demo_assets/pixel_canvas.h"

namespace {

enum Facing { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

struct Look {
    PixelRGBA hair, tunic, legs, skin;
    bool robe;   // a long robe hides the legs
    bool beard;
    bool long_hair;
};

const PixelRGBA kShadow = Rgb(0, 0, 0, 64);
const PixelRGBA kEye = Rgb(30, 24, 40);

// Legs and arms swing with the walking frame: 0 and 2 stand, 1 and 3 step.
int Swing(int frame) { return frame == 1 ? 1 : frame == 3 ? -1 : 0; }

// Paints one 16 x 24 cell in the order shadow, legs, body, arms, head, hair and beard. The side
// view is laid out for east only; the caller flips it for west.
void Person(PixelCanvas& c, const Look& look, Facing facing, int frame) {
    const int swing = Swing(frame);
    const int bob = swing != 0 ? 1 : 0;  // the body rises a pixel on a step
    c.Ellipse(8, 22.5, 5, 1.5, kShadow);

    // Legs (or the hem of the robe).
    if (look.robe) {
        // The hem stays on the ground while the body rises: standing it covers rows 15 to 21, on a
        // step 14 to 21.
        c.Fill(4, 15 - bob, 8, 7 + bob, look.tunic);
        c.Fill(4, 21, 8, 1, Shade(look.tunic, 70));
        c.Fill(5 + swing, 21, 2, 1, Rgb(60, 40, 30));
        c.Fill(9 - swing, 21, 2, 1, Rgb(60, 40, 30));
    } else if (facing == kNorth || facing == kSouth) {
        // The leg on the lifted side is one pixel shorter and its shoe one row higher. In frame 1
        // the left leg covers rows 16 to 19 with the shoe at 20, while the right leg reaches row
        // 20 with the shoe at 21.
        c.Fill(5, 17 - bob, 2, 4 + bob - (swing > 0 ? 1 : 0), look.legs);
        c.Fill(9, 17 - bob, 2, 4 + bob - (swing < 0 ? 1 : 0), look.legs);
        c.Fill(5, 21 - (swing > 0 ? 1 : 0), 2, 1, Rgb(60, 40, 30));
        c.Fill(9, 21 - (swing < 0 ? 1 : 0), 2, 1, Rgb(60, 40, 30));
    } else {
        // Seen from the side the legs part by two pixels each way: columns 9 and 5 in frame 1, 5
        // and 9 in frame 3. Standing, both are at 7 and the darker one, drawn second, covers the
        // other.
        c.Fill(7 + swing * 2, 17 - bob, 2, 4 + bob, look.legs);
        c.Fill(7 - swing * 2, 17 - bob, 2, 4 + bob, Shade(look.legs, 80));
        c.Fill(7 + swing * 2, 21, 3, 1, Rgb(60, 40, 30));
    }

    // Body with a belt and shading on one side.
    const int top = 11 - bob;
    // The tunic's last row is the legs' first row, 17 standing and 16 on a step, so no gap opens
    // at the waist.
    c.Fill(4, top, 8, 7, look.tunic);
    c.Fill(4, top, 2, 7, Shade(look.tunic, 120));
    c.Fill(10, top, 2, 7, Shade(look.tunic, 78));
    if (!look.robe) c.Fill(4, top + 5, 8, 1, Rgb(90, 60, 36));
    // Arms.
    if (facing == kNorth || facing == kSouth) {
        // The arms move against each other, one down while the other goes up, and each hand sits
        // right below its sleeve.
        c.Fill(3, top + 1 + swing, 1, 5, Shade(look.tunic, 86));
        c.Fill(12, top + 1 - swing, 1, 5, Shade(look.tunic, 86));
        c.Dot(3, top + 6 + swing, look.skin);
        c.Dot(12, top + 6 - swing, look.skin);
    } else {
        // Moves against the leg that is drawn first, as arms do in walking.
        c.Fill(7 - swing, top + 1, 2, 5, Shade(look.tunic, 86));
        c.Dot(7 - swing, top + 6, look.skin);
    }

    // Head and hair.
    const double head_y = 6.5 - bob;
    c.Ellipse(8, head_y, 4.5, 4.5, look.skin);
    c.Ellipse(8, head_y + 0.5, 4.5, 4, look.skin);
    switch (facing) {
        case kSouth:
            c.Ellipse(8, head_y - 2.5, 4.5, 2.5, look.hair);
            c.Fill(4, static_cast<int>(head_y) - 2, 1, 3, look.hair);
            c.Fill(11, static_cast<int>(head_y) - 2, 1, 3, look.hair);
            c.Dot(6, static_cast<int>(head_y) + 1, kEye);
            c.Dot(9, static_cast<int>(head_y) + 1, kEye);
            c.Dot(5, static_cast<int>(head_y) + 2, Rgb(236, 150, 140));
            c.Dot(10, static_cast<int>(head_y) + 2, Rgb(236, 150, 140));
            break;
        case kNorth:
            // From behind the hair covers nearly the whole head and no face is drawn.
            c.Ellipse(8, head_y - 0.5, 4.5, 4.5, look.hair);
            break;
        case kEast:
        case kWest:
            // Set one pixel left of the head's centre, towards the back of a head that looks
            // right.
            c.Ellipse(7, head_y - 2, 4.5, 2.5, look.hair);
            c.Fill(4, static_cast<int>(head_y) - 2, 3, 4, look.hair);
            c.Dot(10, static_cast<int>(head_y) + 1, kEye);
            break;
    }
    // Long hair comes after the body so that it can fall over the shoulders instead of vanishing
    // behind them.
    if (look.long_hair && facing == kNorth) c.Fill(4, static_cast<int>(head_y), 8, 5, look.hair);
    if (look.long_hair && (facing == kEast || facing == kWest)) c.Fill(4, static_cast<int>(head_y), 3, 6, look.hair);
    if (look.long_hair && facing == kSouth) {
        c.Fill(3, static_cast<int>(head_y), 2, 6, look.hair);
        c.Fill(11, static_cast<int>(head_y), 2, 6, look.hair);
    }
    if (look.beard && facing != kNorth) {
        int x = facing == kSouth ? 5 : 7;
        // Three full rows and then a narrower one: from the front columns 5 to 10 taper to 6 to 9.
        c.Fill(x, static_cast<int>(head_y) + 3, facing == kSouth ? 6 : 4, 3, look.hair);
        c.Fill(x + 1, static_cast<int>(head_y) + 6, facing == kSouth ? 4 : 2, 1, look.hair);
    }
}

void Dog(PixelCanvas& c, Facing facing, int frame) {
    const PixelRGBA fur = Rgb(176, 120, 70);
    const PixelRGBA light = Rgb(236, 214, 180);
    const PixelRGBA dark = Rgb(110, 70, 40);
    const int swing = Swing(frame);
    c.Ellipse(8, 14.5, 5, 1.5, kShadow);
    if (facing == kEast || facing == kWest) {
        // The two legs move in opposite directions: columns 4 and 9 in frame 1, 2 and 11 in frame
        // 3.
        c.Fill(3 + swing, 11, 2, 4, dark);   // legs
        c.Fill(10 - swing, 11, 2, 4, dark);
        c.Ellipse(7.5, 9.5, 5.5, 3, fur);    // body
        c.Ellipse(7.5, 10.5, 4, 1.5, light);
        c.Ellipse(12.5, 6.5, 3, 3, fur);     // head
        c.Fill(14, 7, 2, 2, light);          // muzzle
        c.Dot(15, 7, kEye);
        c.Dot(13, 5, kEye);
        c.Fill(11, 3, 2, 3, dark);           // ear
        c.Line(2, 8, 1, 5 + swing, dark);    // tail
    } else {
        bool front = facing == kSouth;
        // Shortening one leg by a pixel lifts that paw, the left in frame 1 and the right in frame
        // 3.
        c.Fill(5, 11, 2, 4 - (swing > 0 ? 1 : 0), dark);
        c.Fill(9, 11, 2, 4 - (swing < 0 ? 1 : 0), dark);
        c.Ellipse(8, 10, 4.5, 3.5, fur);
        if (!front) c.Line(8, 8, 8 + swing, 4, dark);
        c.Ellipse(8, front ? 6.5 : 5.5, 3.5, 3, fur);
        c.Fill(4, front ? 4 : 3, 2, 3, dark);
        c.Fill(10, front ? 4 : 3, 2, 3, dark);
        if (front) {
            c.Fill(7, 7, 2, 2, light);
            c.Dot(6, 6, kEye);
            c.Dot(9, 6, kEye);
            c.Dot(7, 7, kEye);
        }
    }
}

Look LookOf(Character who) {
    switch (who) {
        // The values follow the order of the fields in Look: hair, tunic, legs, skin, then robe,
        // beard and long hair.
        case Character::kHero: return {Rgb(120, 76, 40), Rgb(60, 100, 190), Rgb(70, 60, 80), Rgb(246, 206, 170), false, false, false};
        case Character::kElder: return {Rgb(226, 226, 232), Rgb(120, 70, 150), Rgb(70, 60, 80), Rgb(236, 196, 160), true, true, false};
        case Character::kMira: return {Rgb(214, 110, 46), Rgb(70, 150, 90), Rgb(90, 60, 50), Rgb(250, 214, 180), true, false, true};
        case Character::kDog: break;
    }
    // Reached for the dog, which has no Look; DrawCharacterSheet sends it to Dog before asking for
    // one.
    return {};
}

// West is east mirrored.
void Mirror(CSurface* sheet, int row_y, int cell_w, int cell_h, int cells) {
    // Flips each cell by itself, so the frames keep their order along the row. With 16 columns, 0
    // trades with 15 and 7 with 8; going past the middle would swap the pixels back.
    for (int cell = 0; cell < cells; ++cell)
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w / 2; ++x) {
                PixelRGBA* left = sheet->GetPixels() + (row_y + y) * sheet->GetWidth() + cell * cell_w + x;
                PixelRGBA* right = sheet->GetPixels() + (row_y + y) * sheet->GetWidth() + cell * cell_w + cell_w - 1 - x;
                std::swap(*left, *right);
            }
}

}  // namespace

CSurface DrawCharacterSheet(Character who) {
    // The sheet becomes 64 x 192 for a person and 64 x 128 for the dog.
    const int w = 16, h = who == Character::kDog ? 16 : 24;
    // The rows in the order of kSheetDirections; diagonals look sideways.
    const Facing rows[8] = {kNorth, kEast, kEast, kEast, kSouth, kWest, kWest, kWest};
    CSurface sheet(w * 4, h * 8);
    for (int row = 0; row < 8; ++row) {
        Facing drawn = rows[row] == kWest ? kEast : rows[row];
        for (int frame = 0; frame < 4; ++frame) {
            PixelCanvas canvas(&sheet, frame * w, row * h, w, h);
            if (who == Character::kDog) {
                Dog(canvas, drawn, frame);
            } else {
                Person(canvas, LookOf(who), drawn, frame);
            }
        }
        // Must wait until all four frames are painted, because one call flips the whole row.
        if (rows[row] == kWest) Mirror(&sheet, row * h, w, h, 4);
    }
    return sheet;
}

CSurface DrawDroplet() {
    CSurface drop(6, 6);
    PixelCanvas canvas(&drop, 0, 0, 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            double d = std::hypot(x + 0.5 - 3, y + 0.5 - 3) / 3;
            // The alpha falls from the centre outwards: pixel (2, 2) gets 217, (0, 2) gets 63, and
            // the corner (0, 0) lies at d = 1.18 and is left out. Set stores this alpha, where Dot
            // would blend with what is there.
            if (d < 1) canvas.Set(x, y, Rgb(200, 230, 255, static_cast<int>(230 * (1 - d * d))));
        }
    return drop;
}
