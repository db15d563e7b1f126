/*
 * Stores key tables with the two input-device flags for two players and reads them back by slot,
 * then checks that player numbers out of range store nothing and read back as null.
 */
#include <gtest/gtest.h>

#include "engine/devices/input.h"

namespace {

TEST(PlayerKeys, StoredPerPlayerAndReadBySlot) {
    const int first[kNumPlayerKeys] = {1, 77, 79, 80, 78, 72, 74, 71, 73};
    // The -1 in the last place reads back as -1, the same answer Get gives for a slot that names
    // no key.
    const int fourth[kNumPlayerKeys] = {1, 89, 86, 85, 87, 82, 83, 88, -1};
    SetPlayerKeys(PLAYER_1, first, true, false);
    SetPlayerKeys(PLAYER_4, fourth, false, true);

    const PlayerKeys* one = GetPlayerKeys(PLAYER_1);
    const PlayerKeys* four = GetPlayerKeys(PLAYER_4);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(four, nullptr);
    for (int key = PLAYER_KEY_MENU; key <= PLAYER_KEY_Y; ++key) {
        EXPECT_EQ(one->Get(key), first[key - PLAYER_KEY_MENU]) << key;
        EXPECT_EQ(four->Get(key), fourth[key - PLAYER_KEY_MENU]) << key;
    }
    EXPECT_TRUE(one->allow_keyboard);
    EXPECT_FALSE(one->allow_joypad);
    EXPECT_FALSE(four->allow_keyboard);
    EXPECT_TRUE(four->allow_joypad);
    // Slots outside PLAYER_KEY_MENU .. PLAYER_KEY_Y name no key.
    for (int key : {-1, 0, 3, 13}) EXPECT_EQ(one->Get(key), -1) << key;
}

TEST(PlayerKeys, PlayersOutsideOneToFourAreIgnored) {
    const int keys[kNumPlayerKeys] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // -1 and 4 lie just outside the valid numbers.
    for (int player : {-1, 4, 100}) {
        SetPlayerKeys(player, keys, true, true);
        EXPECT_EQ(GetPlayerKeys(player), nullptr);
    }
}

}  // namespace
