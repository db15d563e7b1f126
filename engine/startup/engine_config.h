// The engine's settings file, engine.ini: what it holds, its defaults and
// limits, and how it is read and written back. Shared by the engine and the
// config program.
#pragma once

#include <string>

// The nine keys of a player, in this order.
enum PlayerKey {
    PLAYER_KEY_SLOT_MENU, PLAYER_KEY_SLOT_UP, PLAYER_KEY_SLOT_DOWN, PLAYER_KEY_SLOT_LEFT,
    PLAYER_KEY_SLOT_RIGHT, PLAYER_KEY_SLOT_A, PLAYER_KEY_SLOT_B, PLAYER_KEY_SLOT_X,
    PLAYER_KEY_SLOT_Y, PLAYER_KEY_SLOT_COUNT
};

constexpr int kPlayerCount = 4;

// The longest key name that is accepted; a longer or empty one keeps the default.
constexpr size_t kMaxKeyNameLength = 24;

struct PlayerConfig {
    std::string keys[PLAYER_KEY_SLOT_COUNT];  // KEY_ names, e.g. "KEY_UP"
    bool allow_keyboard_input = true;
    bool allow_joypad_input = true;
    int joypad = 0;  // the joystick that moves this player, -1 for none
};

struct EngineConfig {
    int language = 0;                         // Main/Language
    std::string video_driver;                 // Video/Driver; empty: not configured
    int audio_preference = 0;                 // Audio/Preference
    std::string audio_driver = "directsound"; // Audio/Driver; the system's default output
    bool allow_networking = true;             // Network/AllowNetworking
    int capture_mode = 0;                     // VideoCapture/Mode: 0, 1 or 2
    int capture_timer = 1000;                 // VideoCapture/Timer, ms, positive
    int capture_frame_rate = 1;               // VideoCapture/FrameRate, positive
    PlayerConfig players[kPlayerCount];
    // Joystick/Layout: "standard" reads mapped pads in the standard button
    // and axis order, "raw" keeps every device's own numbering.
    std::string joystick_layout = "standard";

    EngineConfig();  // every value at its default
};

// The key name a player's slot has when engine.ini does not set it.
const char* DefaultPlayerKey(int player, int slot);

// "KeyMenu", "KeyUp", ... for a slot.
const char* PlayerKeyName(int slot);

// Reads path through the host file system (a missing file is not an error),
// takes every key with its default and limits into *config, then writes the
// file back with exactly those keys. False only when writing it failed.
bool ReadEngineConfig(const std::string& path, EngineConfig* config);

// Writes a fresh file holding exactly the keys of EngineConfig, sorted.
bool WriteEngineConfig(const std::string& path, const EngineConfig& config);
