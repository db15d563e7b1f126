// One character of a running map: its spriteset, position, direction and
// animation frame, command queue, obstruction options, leader, player input,
// person scripts and free-form data. The map engine owns the person list
// (CMapEngine::persons_); persons are addressed by their index in it, which
// every destruction fixes up (camera, input, input list, leaders).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Where the leader stood, oldest first, distance entries long while the
// person follows someone: each move of the leader the follower steps to the
// oldest entry and the leader's new place takes its slot. It holds no
// storage while the person follows nobody.
class FollowHistory {
public:
    bool empty() const { return entries_.empty(); }
    const FollowEntry& front() const { return entries_[head_]; }
    // The oldest entry gives way to the newest.
    void Advance(FollowEntry newest) {
        entries_[head_] = std::move(newest);
        if (++head_ == entries_.size()) head_ = 0;
    }
    void assign(size_t count, const FollowEntry& entry) {
        entries_.assign(count, entry);
        head_ = 0;
    }
    void clear() {
        std::vector<FollowEntry>().swap(entries_);
        head_ = 0;
    }
    // Every entry, in no particular order.
    std::vector<FollowEntry>::iterator begin() { return entries_.begin(); }
    std::vector<FollowEntry>::iterator end() { return entries_.end(); }

private:
    std::vector<FollowEntry> entries_;
    size_t head_ = 0;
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
// A command takes eight bytes; the texts of the queued scripts wait in a
// queue of their own, in the same order.
class CommandQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    PersonCommand front() const {
        const Item& item = items_[head_];
        PersonCommand command{item.command, item.immediate, {}};
        if (item.command == COMMAND_RUN_SCRIPT) command.script = scripts_[script_head_];
        return command;
    }
    bool AllImmediate() const {
        for (size_t i = head_; i < items_.size(); ++i)
            if (!items_[i].immediate) return false;
        return true;
    }
    // Where the first command is stored (nullptr when none ever were).
    const void* data() const { return items_.data() + head_; }
    void push_back(PersonCommand command) {
        if (command.command == COMMAND_RUN_SCRIPT) scripts_.push_back(std::move(command.script));
        items_.push_back(Item{command.command, command.immediate});
    }
    void pop_front() {
        if (items_[head_].command == COMMAND_RUN_SCRIPT) Drop(scripts_, script_head_);
        Drop(items_, head_);
    }
    void clear() {
        items_.clear();
        head_ = 0;
        scripts_.clear();
        script_head_ = 0;
    }

private:
    struct Item {
        int command;
        bool immediate;
    };

    // Takes the first of a queue kept as a vector from head on.
    template <class T>
    static void Drop(std::vector<T>& queue, size_t& head) {
        if (++head == queue.size()) {
            queue.clear();
            head = 0;
        } else if (head >= 32 && head * 2 >= queue.size()) {
            // Mostly taken: drop the taken ones in one go.
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }

    std::vector<Item> items_;
    size_t head_ = 0;
    std::vector<std::string> scripts_;
    size_t script_head_ = 0;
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

    FollowHistory follow_history;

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
