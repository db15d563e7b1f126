/*
 * Loads and saves the engine's settings, with one table of section and key names for the players'
 * keys in both directions. ReadEngineConfig replaces unusable values while reading and then hands
 * the result to WriteEngineConfig, so the file on disk ends up with the corrected values. Defaults
 * come from a freshly built EngineConfig and the key table. A new setting needs a line in both
 * functions, or it is lost at the next write.
 */
#include "engine/startup/engine_config.h"

#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"

namespace {

// Indexed by PlayerKey, so the order must match the enum; the columns of kDefaultKeys follow the
// same order.
const char* const kPlayerKeyNames[PLAYER_KEY_SLOT_COUNT] = {
    "KeyMenu", "KeyUp", "KeyDown", "KeyLeft", "KeyRight", "KeyA", "KeyB", "KeyX", "KeyY",
};

const char* const kDefaultKeys[kPlayerCount][PLAYER_KEY_SLOT_COUNT] = {
    {"KEY_ESCAPE", "KEY_UP", "KEY_DOWN", "KEY_LEFT", "KEY_RIGHT", "KEY_DELETE", "KEY_END",
     "KEY_INSERT", "KEY_HOME"},
    {"KEY_ESCAPE", "KEY_W", "KEY_S", "KEY_A", "KEY_D", "KEY_F", "KEY_E", "KEY_Y", "KEY_X"},
    {"KEY_ESCAPE", "KEY_I", "KEY_K", "KEY_J", "KEY_L", "KEY_H", "KEY_U", "KEY_N", "KEY_M"},
    {"KEY_ESCAPE", "KEY_NUM_8", "KEY_NUM_5", "KEY_NUM_4", "KEY_NUM_6", "KEY_NUM_1", "KEY_NUM_2",
     "KEY_NUM_7", "KEY_NUM_9"},
};

// Sections count from 1 while players count from 0: player 0 is "Player1".
std::string PlayerSection(int player) { return "Player" + std::to_string(player + 1); }

}  // namespace

EngineConfig::EngineConfig() {
    for (int player = 0; player < kPlayerCount; ++player) {
        // Player n starts with joystick n, replacing the struct's default of 0 for all four.
        players[player].joypad = player;
        for (int slot = 0; slot < PLAYER_KEY_SLOT_COUNT; ++slot) {
            players[player].keys[slot] = kDefaultKeys[player][slot];
        }
    }
}

// No range check: player must be 0 to 3 and slot below PLAYER_KEY_SLOT_COUNT. The returned text is
// a constant that stays valid.
const char* DefaultPlayerKey(int player, int slot) { return kDefaultKeys[player][slot]; }

const char* PlayerKeyName(int slot) { return kPlayerKeyNames[slot]; }

bool ReadEngineConfig(const std::string& path, EngineConfig* config) {
    ConfigFile file;
    // The result is ignored on purpose: with nothing loaded, each read below falls back to its
    // default.
    file.Load(GetHostFileSystem(), path);
    EngineConfig defaults;

    config->language = file.ReadInt("Main", "Language", defaults.language);
    config->video_driver = file.ReadString("Video", "Driver", defaults.video_driver);
    config->audio_preference = file.ReadInt("Audio", "Preference", defaults.audio_preference);
    config->audio_driver = file.ReadString("Audio", "Driver", defaults.audio_driver);
    config->allow_networking = file.ReadBool("Network", "AllowNetworking", defaults.allow_networking);

    int mode = file.ReadInt("VideoCapture", "Mode", defaults.capture_mode);
    // Out-of-range values are replaced, not clamped to the nearest limit: mode 3 becomes 0, a
    // timer of -5 becomes 1000 and a frame rate of 0 becomes 1.
    config->capture_mode = (mode >= 0 && mode <= 2) ? mode : 0;
    int timer = file.ReadInt("VideoCapture", "Timer", defaults.capture_timer);
    config->capture_timer = timer > 0 ? timer : 1000;
    int frame_rate = file.ReadInt("VideoCapture", "FrameRate", defaults.capture_frame_rate);
    config->capture_frame_rate = frame_rate > 0 ? frame_rate : 1;

    for (int player = 0; player < kPlayerCount; ++player) {
        std::string section = PlayerSection(player);
        PlayerConfig& keys = config->players[player];
        for (int slot = 0; slot < PLAYER_KEY_SLOT_COUNT; ++slot) {
            std::string name = file.ReadString(section, kPlayerKeyNames[slot], kDefaultKeys[player][slot]);
            // Checks only the length, not whether the name is a known key: 24 characters pass, 25
            // bring back the default.
            bool usable = !name.empty() && name.size() <= kMaxKeyNameLength;
            keys.keys[slot] = usable ? name : kDefaultKeys[player][slot];
        }
        keys.allow_keyboard_input = file.ReadBool(section, "AllowKeyboardInput", true);
        keys.allow_joypad_input = file.ReadBool(section, "AllowJoypadInput", true);
        const int joypad = file.ReadInt(section, "Joypad", player);
        // Every negative number means no joystick and is stored as -1. There is no upper limit
        // here, so 7 stays 7.
        keys.joypad = joypad < 0 ? -1 : joypad;
    }
    const std::string layout = file.ReadString("Joystick", "Layout", defaults.joystick_layout);
    // The comparison is exact: "Raw" or any other unknown word becomes "standard".
    config->joystick_layout = layout == "raw" ? "raw" : "standard";
    // *config is already complete here, so the settings can be used even when this returns false.
    return WriteEngineConfig(path, *config);
}

bool WriteEngineConfig(const std::string& path, const EngineConfig& config) {
    // Starts empty instead of loading the old file, so keys that are not written below disappear
    // from it. Values are written as they are; the limits are applied only when reading.
    ConfigFile file;
    file.WriteInt("Main", "Language", config.language);
    file.WriteString("Video", "Driver", config.video_driver);
    file.WriteInt("Audio", "Preference", config.audio_preference);
    file.WriteString("Audio", "Driver", config.audio_driver);
    file.WriteBool("Network", "AllowNetworking", config.allow_networking);
    file.WriteInt("VideoCapture", "Mode", config.capture_mode);
    file.WriteInt("VideoCapture", "Timer", config.capture_timer);
    file.WriteInt("VideoCapture", "FrameRate", config.capture_frame_rate);
    for (int player = 0; player < kPlayerCount; ++player) {
        std::string section = PlayerSection(player);
        const PlayerConfig& keys = config.players[player];
        for (int slot = 0; slot < PLAYER_KEY_SLOT_COUNT; ++slot) {
            file.WriteString(section, kPlayerKeyNames[slot], keys.keys[slot]);
        }
        file.WriteBool(section, "AllowKeyboardInput", keys.allow_keyboard_input);
        file.WriteBool(section, "AllowJoypadInput", keys.allow_joypad_input);
        file.WriteInt(section, "Joypad", keys.joypad);
    }
    file.WriteString("Joystick", "Layout", config.joystick_layout);
    return file.Save(GetHostFileSystem(), path);
}
