// One character of a running map: its spriteset, position, direction and
// animation frame, command queue, obstruction options, leader, player input,
// person scripts and free-form data. The map engine owns the person list
// (CMapEngine::persons_); persons are addressed by their index in it, which
// every destruction fixes up (camera, input, input list, leaders).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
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

// The middle of a base's extent on one axis, (a + b) / 2 rounded toward
// zero: bases may reach the ends of the int range, so the sum is taken in
// 64 bits.
inline int64_t BaseCentre(int a, int b) { return (static_cast<int64_t>(a) + b) / 2; }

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

// A person's queue of commands, first in first out. It holds no storage
// until a command is queued, and taking the first command off moves
// nothing: a person that is never given commands costs no memory for it.
class CommandQueue {
public:
    using const_iterator = std::vector<PersonCommand>::const_iterator;

    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    const PersonCommand& front() const { return items_[head_]; }
    // Where the commands are stored (nullptr when none ever were).
    const PersonCommand* data() const { return items_.data() + head_; }
    void push_back(PersonCommand command) { items_.push_back(std::move(command)); }
    void pop_front() {
        if (++head_ == items_.size()) {
            clear();
        } else if (head_ >= 32 && head_ * 2 >= items_.size()) {
            // Mostly taken: drop the taken ones in one go.
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    void clear() {
        items_.clear();
        head_ = 0;
    }
    const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<PersonCommand> items_;
    size_t head_ = 0;
};

// The fields every world update reads come first, so that an update of
// many persons touches few cache lines of each.
struct CPerson {
    CPerson() = default;
    CPerson(const CPerson&) = delete;
    CPerson& operator=(const CPerson&) = delete;

    // Never reused within a game run: code that ran a script finds the
    // person again by it (its index may have changed, or it may be gone).
    uint64_t id = 0;
    int leader = -1;
    int layer = 0;
    bool ignore_person_obstructions = false;
    bool ignore_tile_obstructions = false;

    double x = 0;
    double y = 0;
    double speed_x = 1.0;
    double speed_y = 1.0;
    // The obstruction rectangle in frame coordinates, scaled.
    SpriteBase base;

    // Movement of this update and the last non-zero movement (-1, 0 or 1).
    int dx = 0;
    int dy = 0;
    int last_dx = 0;
    int last_dy = 0;

    // The index of the direction in the spriteset, kept in step with its
    // name below (0 when the spriteset has no direction of that name).
    int direction_index = 0;
    int frame = 0;  // within the direction
    int frame_countdown = 0;
    int frame_revert = 0;
    int idle_count = 0;

    // The person that blocked the last blocked move, -1 when none.
    int obstructing_person = -1;

    // One use of the resource, given back through the engine services when
    // the person goes.
    SpritesetResource* spriteset = nullptr;

    std::array<ScriptHandle*, kNumPersonScripts> scripts{};
    CommandQueue commands;
    std::vector<std::string> ignore_list;  // names of persons that never obstruct it

    bool destroy_with_map = false;
    std::string name;
    // How error texts name the person: "name=[..]" (and the tile position
    // for persons made from map entities).
    std::string description;

    PixelRGBA mask = {255, 255, 255, 255};
    double angle = 0;  // radians; the person is drawn rotated when it is not 0

    int offset_x = 0;  // drawing offsets only
    int offset_y = 0;

    // The spriteset's frame size times the scale factors.
    int frame_width = 0;
    int frame_height = 0;

    double scale_x = 1.0;
    double scale_y = 1.0;

    std::string direction;

    std::deque<FollowEntry> follow_history;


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
