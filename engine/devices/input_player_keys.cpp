// Each player's key settings, handed over by start-up from engine.ini.
#include "engine/devices/input.h"

namespace {

// No keys and nothing allowed until start-up has read engine.ini.
struct PlayerTable {
    PlayerKeys players[kNumPlayers];
    PlayerTable() {
        for (int number = 0; number < kNumPlayers; ++number) {
            PlayerKeys& player = players[number];
            for (int& key : player.keys) key = -1;
            player.allow_keyboard = false;
            player.allow_joypad = false;
            // Player 0 starts with joystick 0, player 1 with joystick 1 and so on; SetPlayerKeys
            // leaves this alone.
            player.joypad = number;
        }
    }
};

// Built on the first call, so the defaults are in place whichever function below runs first.
PlayerTable& Table() {
    static PlayerTable table;
    return table;
}

}  // namespace

void SetPlayerKeys(int player, const int keys[kNumPlayerKeys], bool allow_keyboard,
                   bool allow_joypad) {
    if (player < 0 || player >= kNumPlayers) return;
    PlayerKeys& record = Table().players[player];
    for (int slot = 0; slot < kNumPlayerKeys; ++slot) record.keys[slot] = keys[slot];
    record.allow_keyboard = allow_keyboard;
    record.allow_joypad = allow_joypad;
}

void SetPlayerJoypad(int player, int joystick) {
    if (player < 0 || player >= kNumPlayers) return;
    // Every negative number is stored as -1; a number above the joystick count is kept as given.
    Table().players[player].joypad = joystick < 0 ? -1 : joystick;
}

const PlayerKeys* GetPlayerKeys(int player) {
    if (player < 0 || player >= kNumPlayers) return nullptr;
    // Points into the table itself, so later Set calls show through a pointer already handed out.
    return &Table().players[player];
}
