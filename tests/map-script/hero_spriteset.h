// The hero spriteset the spriteset script tests load: two images of the
// given frame size (opaque black until a test paints them), directions
// "north" (frames 0/8 and 1/4) and "south" (1/2), and the given base as the
// unscaled base.
#pragma once

#include <gtest/gtest.h>

#include "engine/map/spriteset.h"

inline CSpriteset HeroSpriteset(int frame_width, int frame_height, const SpriteBase& base) {
    CSpriteset hero;
    EXPECT_TRUE(hero.Create(frame_width, frame_height, 2, 2, 0));
    hero.SetDirectionName(0, "north");
    hero.SetDirectionName(1, "south");
    EXPECT_TRUE(hero.InsertFrame(0, 0, SpriteFrame{0, 8}));
    EXPECT_TRUE(hero.InsertFrame(0, 1, SpriteFrame{1, 4}));
    EXPECT_TRUE(hero.InsertFrame(1, 0, SpriteFrame{1, 2}));
    hero.SetBase(base);
    hero.CopyBaseToUnscaled();
    return hero;
}
