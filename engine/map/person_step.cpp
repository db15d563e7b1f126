// CMapEngine: the per-update step of a person (its command queue, movement,
// obstruction, touch and talk activation, frame animation, following and
// zones) and the scripts it runs.
//
// Every script here may create and destroy persons, this one included, or
// change the map: after each the person is found again by its id, and its
// update ends when it is gone.

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/map/map_engine.h"
#include "engine/map/spriteset_resource.h"
#include "engine/services/engine_interface.h"

namespace {

const char* const kFaceNames[8] = {"north", "northeast", "east", "southeast",
                                   "south", "southwest", "west", "northwest"};

// Commands one person may carry out in one update at most: a queued script
// that queues immediate commands for itself again would otherwise hold the
// update forever without any script running long.
constexpr int kMaxCommandsPerUpdate = 4096;
// Zone steps of one update at most, whatever distance was covered.
constexpr int kMaxZoneSteps = 65536;

}  // namespace

// --- Frames -------------------------------------------------------------------------

int CMapEngine::FrameCount(const CPerson& person) const {
    // Without a spriteset the count is 0, and WrapFrame and AdvanceFrame test for that before
    // taking a remainder, which would otherwise divide by zero.
    if (person.spriteset == nullptr) return 0;
    return person.spriteset->GetSpriteset().GetNumFrames(person.direction_index);
}

int CMapEngine::FrameDelay(const CPerson& person, int frame) const {
    if (person.spriteset == nullptr) return 0;
    return person.spriteset->GetSpriteset().GetFrameDelay(person.direction_index, frame);
}

// The text is kept as given even when the spriteset has no such direction; the index then falls
// back to 0. The two can therefore disagree: FindTalkTarget goes by the text, frame counts and
// delays by the index.
void CMapEngine::SetDirection(CPerson& person, const std::string& direction) {
    person.direction = direction;
    const int index = person.spriteset != nullptr ? person.spriteset->GetSpriteset().FindDirection(direction) : -1;
    person.direction_index = index >= 0 ? index : 0;
}

void CMapEngine::WrapFrame(CPerson& person) {
    const int count = FrameCount(person);
    // A C++ remainder takes the sign of the dividend, hence the second step: with 8 frames, frame
    // -3 gives -3, then 5.
    person.frame = count > 0 ? ((person.frame % count) + count) % count : 0;
}

void CMapEngine::AdvanceFrame(CPerson& person) {
    // The countdown drops before it is tested, so a delay of 8 holds a frame for eight calls,
    // while delays of 0 and 1 both move on at the next call.
    if (--person.frame_countdown < 1) {
        const int count = FrameCount(person);
        person.frame = count > 0 ? (person.frame + 1) % count : 0;
        person.frame_countdown = FrameDelay(person, person.frame);
    }
}

// A frame_revert of 0 or less switches the rule off. The count is tested before it grows, so with
// frame_revert 3 the fourth idle update in a row is the one that returns to frame 0.
void CMapEngine::IdleRule(CPerson& person) {
    if (person.frame_revert <= 0) return;
    if (person.idle_count >= person.frame_revert && person.frame != 0) {
        person.frame = 0;
        person.frame_countdown = FrameDelay(person, 0);
    }
    // The count stops at INT_MAX because signed overflow is undefined.
    if (person.idle_count < INT_MAX) ++person.idle_count;
}

// --- Scripts --------------------------------------------------------------------------

bool CMapEngine::RunPersonScriptAs(int target, ScriptHandle* script, const std::string& what, bool* gone) {
    std::string error;
    if (!RunAsPerson(target, script, &error, gone)) return Fail(what + error);
    return true;
}

// --- Following ----------------------------------------------------------------------------

// The follower steps where its leader stood distance moves ago; its own
// followers step after it.
void CMapEngine::FollowStep(int follower, int depth) {
    // A chain of different followers cannot be deeper than the number of persons, so a greater
    // depth means that leaders form a loop; this ends the recursion.
    if (depth > GetNumPersons()) return;
    CPerson& f = GetPerson(follower);
    if (f.follow_history.empty() || f.leader < 0 || f.leader >= GetNumPersons()) return;
    const CPerson& leader = GetPerson(f.leader);
    // The entry is copied because Advance changes the history below.
    const FollowEntry entry = f.follow_history.front();
    f.x = entry.x;
    f.y = entry.y;
    f.layer = entry.layer;
    SetDirection(f, entry.direction);
    // The new direction may have fewer frames than the old one, so the frame is brought into range
    // before AdvanceFrame uses it.
    WrapFrame(f);
    f.idle_count = 0;
    // The leader has already made its own move here, both when UpdatePerson calls and in the
    // recursion, so the newest entry is its position after that move.
    f.follow_history.Advance(FollowEntry{leader.x, leader.y, leader.layer, leader.direction});
    AdvanceFrame(f);
    Regrid(follower);
    if (!MayLead(follower)) return;
    for (int i = 0; i < GetNumPersons(); ++i)
        if (GetPerson(i).leader == follower) FollowStep(i, depth + 1);
}

// --- The step ---------------------------------------------------------------------------------

bool CMapEngine::UpdatePerson(int index, bool* talked) {
    *talked = false;
    const uint64_t id = GetPerson(index).id;
    // Checks whether the slot still holds the same id and searches only when it does not. It
    // corrects index itself, so code after a script must call this first and then fetch the person
    // anew; references taken earlier may no longer hold.
    auto again = [&]() {
        if (static_cast<size_t>(index) >= person_ids_.size() || person_ids_[static_cast<size_t>(index)] != id)
            index = FindPersonById(id);
        return index >= 0;
    };
    // A person whose position changed without the grid hearing of it is
    // placed again before it moves.
    Regrid(index);
    {
        CPerson& p = GetPerson(index);
        p.obstructing_person = -1;
        p.dx = p.dy = 0;
        // A follower carries out no commands of its own. FollowStep moves it during its leader's
        // update and clears its idle count, so only the idle rule is left to do here.
        if (p.leader >= 0) {
            IdleRule(p);
            return true;
        }
    }
    // The starting position serves both the animation test and the zone distance after the loop.
    const double x0 = GetPerson(index).x;
    const double y0 = GetPerson(index).y;
    bool animated = false;
    bool blocked_by_person = false;

    for (int executed = 0; executed < kMaxCommandsPerUpdate; ++executed) {
        bool generated_only_immediate = false;
        if (GetPerson(index).commands.empty()) {
            ScriptHandle* generator = GetPerson(index).scripts[SCRIPT_COMMAND_GENERATOR];
            if (generator != nullptr) {
                const std::string what =
                    "Error executing person command generator\nPerson:" + GetPerson(index).description + "\nError:";
                bool gone = false;
                if (!RunPersonScriptAs(index, generator, what, &gone)) return false;
                if (gone || !again()) return true;
                const CommandQueue& queue = GetPerson(index).commands;
                // Without this flag, a generator that queues only immediate commands would be run
                // again as soon as they were used up, over and over in one update. If it queues
                // three, one is carried out now; the next update does the other two, runs the
                // generator again and stops after one new command.
                generated_only_immediate = !queue.empty() && queue.AllImmediate();
            }
            if (GetPerson(index).commands.empty()) break;
        }

        CPerson& p = GetPerson(index);
        // The command is copied and removed before it is carried out, since a queued script may
        // change this queue or destroy the person.
        const PersonCommand command = p.commands.front();
        p.commands.pop_front();
        // This is the position before this command alone, so an obstructed step does not undo
        // earlier immediate steps of the same update.
        const double xb = p.x, yb = p.y;
        switch (command.command) {
            case COMMAND_WAIT: break;
            case COMMAND_ANIMATE: animated = true; break;
            case COMMAND_MOVE_NORTH: p.dy = -1, p.y -= p.speed_y; break;
            case COMMAND_MOVE_EAST: p.dx = 1, p.x += p.speed_x; break;
            case COMMAND_MOVE_SOUTH: p.dy = 1, p.y += p.speed_y; break;
            case COMMAND_MOVE_WEST: p.dx = -1, p.x -= p.speed_x; break;
            case COMMAND_RUN_SCRIPT: {
                const std::string what = "Could not execute queued script\nPerson:" + p.description + "\nError:";
                std::string error;
                ScriptHandle* script = Compile(command.script, &error);
                if (script == nullptr) return Fail(what + error);
                bool gone = false;
                const bool ok = RunPersonScriptAs(index, script, what, &gone);
                // The handle is released before any of the returns below, so a failed script or a
                // vanished person does not leak it.
                Release(script);
                if (!ok) return false;
                if (gone || !again()) return true;
                break;
            }
            default:
                // The offset from COMMAND_FACE_NORTH indexes kFaceNames, so the face commands must
                // stay consecutive and in the order of that table.
                if (command.command >= COMMAND_FACE_NORTH && command.command <= COMMAND_FACE_NORTHWEST)
                    SetDirection(p, kFaceNames[command.command - COMMAND_FACE_NORTH]);
                break;
        }

        CPerson& person = GetPerson(index);
        // dx and dy are cleared once per update, not per command: an immediate move north followed
        // by one east leaves (1, -1). When both are 0, the last direction of movement is kept.
        if (person.dx != 0) {
            person.last_dx = person.dx, person.last_dy = person.dy;
        } else if (person.dy != 0) {
            person.last_dx = 0, person.last_dy = person.dy;
        }
        // This comes before the wrapping and the truncation, which both need a finite position.
        KeepInRange(person);
        if (index == input_person_ && map_.repeat_map) WrapInputPerson(person);
        WrapFrame(person);

        int obstructing = -1;
        if (IsObstructed(index, Trunc(person.x), Trunc(person.y), &obstructing)) {
            // The id may be -1 here, when the step was obstructed but no person was named. Both
            // axes go back, so a blocked step does not slide along the obstacle.
            person.obstructing_person = obstructing;
            person.x = xb;
            person.y = yb;
        }
        Regrid(index);
        if (index == input_person_ && obstructing >= 0) {
            blocked_by_person = true;
            ScriptHandle* touch = GetPerson(obstructing).scripts[SCRIPT_ON_ACTIVATE_TOUCH];
            // touch_armed_ changes only after the loop, so the script starts on first contact and
            // not again while the input person keeps pushing.
            if (touch_armed_ && touch != nullptr && !engine_->IsScriptRunning(touch)) {
                const std::string what = "Error executing person activation (touch) script\nPerson:" +
                                         GetPerson(obstructing).description + "\nError:";
                bool gone = false;
                const bool ok = RunPersonScriptAs(obstructing, touch, what, &gone);
                ResyncClock();
                if (!ok) return false;
                // The script ran as the touched person, but it is the input person that has to be
                // found again.
                if (!again()) return true;
            }
        }
        if (!command.immediate || generated_only_immediate) break;
    }

    CPerson& p = GetPerson(index);
    // The first update in which no person blocks the input person arms touch again.
    if (index == input_person_) touch_armed_ = !blocked_by_person;
    // Start and end are compared, so a blocked step counts as standing still unless an animate
    // command ran.
    if (p.x != x0 || p.y != y0 || animated) {
        AdvanceFrame(p);
        p.idle_count = 0;
        if (MayLead(index)) {
            for (int i = 0; i < GetNumPersons(); ++i)
                if (GetPerson(i).leader == index) FollowStep(i, 0);
        }
    } else {
        IdleRule(p);
    }

    if (index == input_person_ && !TalkStep(index, talked)) return false;
    if (!again()) return true;

    if (IsInInputList(index)) {
        const CPerson& moved = GetPerson(index);
        const double distance = std::max(std::fabs(moved.y - y0), std::fabs(moved.x - x0));
        // The longer axis counts and its fraction is dropped: a move of 2.5 by 1 gives 2 steps,
        // one of 0.5 gives none. The limit is applied before the cast, so a huge distance cannot
        // overflow the int.
        const int steps = static_cast<int>(std::min<double>(distance, kMaxZoneSteps));
        for (int s = 0; s < steps; ++s) {
            // A zone script may change the map while the person lives on; the remaining steps
            // belong to the old map and are dropped.
            const uint64_t generation = map_generation_;
            if (!StepZones(index)) return false;
            if (!again() || generation != map_generation_) return true;
        }
    }
    return true;
}

// The talk key (or the talk button of player 1's pad, joystick 0 unless
// engine.ini says otherwise) held: the person in front of the input person,
// talk distance away in its direction, is talked to once per press.
bool CMapEngine::TalkStep(int index, bool* talked) {
    // A key or button that has a binding does not talk.
    const bool key = IsKeyPressed(talk_key_) && !IsKeyBound(talk_key_);
    const PlayerKeys* first = GetPlayerKeys(PLAYER_1);
    const int pad = first != nullptr ? first->joypad : 0;
    const bool button = pad >= 0 && pad < GetNumJoysticks() && IsJoystickButtonPressed(pad, talk_button_) &&
                        !IsJoystickButtonBound(pad, talk_button_);
    if (!key && !button) return true;
    const int target = FindTalkTarget(index);
    if (target < 0) return true;
    *talked = true;
    ScriptHandle* talk = GetPerson(target).scripts[SCRIPT_ON_ACTIVATE_TALK];
    // By now talked is already true: it reports a target in reach with the key held, even when no
    // script is started.
    if (!talk_armed_ || talk == nullptr || engine_->IsScriptRunning(talk)) return true;
    const std::string what =
        "Error executing person activation (talk) script\nPerson:" + GetPerson(target).description + "\nError:";
    bool gone = false;
    const bool ok = RunPersonScriptAs(target, talk, what, &gone);
    ResyncClock();
    return ok;
}

int CMapEngine::FindTalkTarget(int index) const {
    const CPerson& p = GetPerson(index);
    int64_t x = Trunc(p.x), y = Trunc(p.y);
    const std::string& direction = p.direction;
    // Names are searched for each compass word, so a diagonal shifts both axes: from (100, 100)
    // with a talk distance of 8, "northeast" looks at (108, 92). A name with none of the words
    // looks at the person's own position.
    if (direction.find("north") != std::string::npos) y -= talk_distance_;
    if (direction.find("east") != std::string::npos) x += talk_distance_;
    if (direction.find("south") != std::string::npos) y += talk_distance_;
    if (direction.find("west") != std::string::npos) x -= talk_distance_;
    int person = -1;
    IsObstructed(index, Trunc(static_cast<double>(x)), Trunc(static_cast<double>(y)), &person);
    return person;
}

// Positions stay finite and where integer arithmetic cannot overflow.
void CMapEngine::KeepInRange(CPerson& person) {
    auto keep = [](double& v) {
        // A value that is not finite becomes 0 instead of landing on one of the limits.
        if (!std::isfinite(v)) v = 0;
        v = std::max(-kMaxPersonPosition, std::min(kMaxPersonPosition, v));
    };
    keep(person.x);
    keep(person.y);
}

// The input person on a repeating map stays on the first repetition of its
// layer.
void CMapEngine::WrapInputPerson(CPerson& person) {
    if (!map_.IsValidLayer(person.layer)) return;
    const CLayer& layer = map_.layers[static_cast<size_t>(person.layer)];
    // The size is in pixels: 20 tiles of 16 give 320, so x = 325 becomes 5 and x = -5 becomes 315.
    const double width = static_cast<double>(map_.tileset.GetTileWidth()) * layer.GetWidth();
    const double height = static_cast<double>(map_.tileset.GetTileHeight()) * layer.GetHeight();
    if (width > 0) {
        person.x = std::fmod(person.x, width);
        if (person.x < 0) person.x += width;
        // Adding the width to a tiny negative value can round to the width itself, which is
        // already the next repetition.
        if (person.x >= width) person.x = 0;
    }
    if (height > 0) {
        person.y = std::fmod(person.y, height);
        if (person.y < 0) person.y += height;
        if (person.y >= height) person.y = 0;
    }
}
