// One character of a running map: its spriteset, position, direction and
// animation frame, command queue, obstruction options, leader, player input,
// person scripts and free-form data. The map engine owns the person list
// (CMapEngine::persons_); persons are addressed by their index in it, which
// every destruction fixes up (camera, input, input list, leaders).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/devices/input.h"
#include "engine/map/map.h"
#include "engine/map/spriteset.h"

class ScriptHandle;
class SpritesetResource;

// The command constants of the script interface, and 14, which runs the
// command's script text (QueuePersonScript).
enum PersonCommandCode {
    COMMAND_WAIT = 0,
    COMMAND_ANIMATE = 1,
    COMMAND_FACE_NORTH = 2,
    COMMAND_FACE_NORTHEAST = 3,
    COMMAND_FACE_EAST = 4,
    COMMAND_FACE_SOUTHEAST = 5,
    COMMAND_FACE_SOUTH = 6,
    COMMAND_FACE_SOUTHWEST = 7,
    COMMAND_FACE_WEST = 8,
    COMMAND_FACE_NORTHWEST = 9,
    COMMAND_MOVE_NORTH = 10,
    COMMAND_MOVE_EAST = 11,
    COMMAND_MOVE_SOUTH = 12,
    COMMAND_MOVE_WEST = 13,
    COMMAND_RUN_SCRIPT = 14,
};

// Person scripts, in the order of the SCRIPT_ON_ constants.
enum PersonScriptSlot {
    SCRIPT_ON_CREATE = 0,
    SCRIPT_ON_DESTROY = 1,
    SCRIPT_ON_ACTIVATE_TOUCH = 2,
    SCRIPT_ON_ACTIVATE_TALK = 3,
    SCRIPT_COMMAND_GENERATOR = 4,
};

struct PersonCommand {
    int command = COMMAND_WAIT;
    bool immediate = false;
    // Only for COMMAND_RUN_SCRIPT.
    std::string script;
};

// Where the leader stood, one entry per move of the following distance.
struct FollowEntry {
    double x = 0;
    double y = 0;
    int layer = 0;
    std::string direction;
};

// A named value of the person's data, of one of four kinds.
enum class PersonValueKind { String = 0, Number = 1, Integer = 2, Boolean = 3 };

struct PersonValue {
    std::string name;
    PersonValueKind kind = PersonValueKind::String;
    std::string text;
    double number = 0;
    int integer = 0;
    bool boolean = false;
};

struct CPerson {
    CPerson() = default;
    CPerson(const CPerson&) = delete;
    CPerson& operator=(const CPerson&) = delete;

    // Never reused within a game run: code that ran a script finds the
    // person again by it (its index may have changed, or it may be gone).
    uint64_t id = 0;
    bool destroy_with_map = false;
    std::string name;
    // How error texts name the person: "name=[..]" (and the tile position
    // for persons made from map entities).
    std::string description;

    // One use of the resource, given back through the engine services when
    // the person goes.
    SpritesetResource* spriteset = nullptr;

    PixelRGBA mask = {255, 255, 255, 255};
    double angle = 0;  // radians; the person is drawn rotated when it is not 0

    double x = 0;
    double y = 0;
    int offset_x = 0;  // drawing offsets only
    int offset_y = 0;
    int layer = 0;

    // The spriteset's frame size times the scale factors.
    int frame_width = 0;
    int frame_height = 0;
    // The obstruction rectangle in frame coordinates, scaled.
    SpriteBase base;

    // Movement of this update and the last non-zero movement (-1, 0 or 1).
    int dx = 0;
    int dy = 0;
    int last_dx = 0;
    int last_dy = 0;

    double speed_x = 1.0;
    double speed_y = 1.0;
    double scale_x = 1.0;
    double scale_y = 1.0;

    // The direction's name and, kept in step with it, its index in the
    // spriteset (0 when the spriteset has no direction of that name).
    std::string direction;
    int direction_index = 0;
    int frame = 0;  // within the direction
    int frame_countdown = 0;
    int frame_revert = 0;
    int idle_count = 0;

    // The person that blocked the last blocked move, -1 when none.
    int obstructing_person = -1;

    std::array<ScriptHandle*, kNumPersonScripts> scripts{};
    std::deque<PersonCommand> commands;

    int leader = -1;
    std::deque<FollowEntry> follow_history;

    bool ignore_person_obstructions = false;
    bool ignore_tile_obstructions = false;
    std::vector<std::string> ignore_list;

    std::vector<PersonValue> data;

    // The player the person is attached to (-1 when none) and that player's
    // keys and input permissions, copied when it was attached.
    int player = -1;
    PlayerKeys player_keys = {{-1, -1, -1, -1, -1, -1, -1, -1, -1}, false, false, -1};

    bool on_trigger = false;
    int last_trigger = -1;

    bool visible = true;

    bool IsRotated() const { return angle != 0; }
};
