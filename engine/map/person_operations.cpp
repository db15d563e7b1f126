// CMapEngine: what scripts do to persons by name: position, layer,
// direction and frames, speed, scale, base, spriteset, obstruction options,
// following, scripts, commands, data, input and camera attachments.
//
// Setters marked "led" do nothing (and succeed) while the person follows a
// leader: its position, layer, speed, direction, frame and commands are the
// leader's to govern.

#include <algorithm>
#include <cmath>

#include "engine/devices/video.h"
#include "engine/map/map_engine.h"
#include "engine/map/spriteset_resource.h"
#include "engine/services/engine_interface.h"

namespace {

// Indexed by the script number that CallPersonScript gets, so the order of the strings has to
// match the script constants. They appear in its error messages and nowhere else here.
const char* const kPersonScriptKinds[kNumPersonScripts] = {"OnCreate", "OnDestroy", "OnActivate (touch)",
                                                            "OnActivate (talk)", "OnCommandGenerator"};

// The largest speed (pixels per move command) and scale factor accepted.
constexpr double kMaxSpeed = 65536;
constexpr double kMaxScale = 4096;
// The longest following distance: its history holds one entry per move.
constexpr int kMaxFollowDistance = 65536;

}  // namespace

// Finds a person for the setters below. The failure is already reported when this returns null, so
// callers just return false.
CPerson* CMapEngine::LookupPerson(const std::string& name) {
    const int index = FindPerson(name);
    if (index < 0) {
        Fail("Person '" + name + "' doesn't exist");
        return nullptr;
    }
    return &GetPerson(index);
}

// Replaces whatever names held. Persons without a name are left out, so the result can be shorter
// than the person list and its positions are not person indices.
void CMapEngine::GetPersonList(std::vector<std::string>* names) const {
    names->clear();
    for (const std::unique_ptr<CPerson>& person : persons_)
        if (!person->name.empty()) names->push_back(person->name);
}

// A null x or y keeps that coordinate. Both values are checked before either is stored, so a bad y
// cannot leave the person moved along x alone. The check also comes before the leader test: an
// out-of-range position fails even for a follower, whose position would not have changed anyway.
bool CMapEngine::SetPersonPosition(const std::string& name, const double* x, const double* y) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    for (const double* v : {x, y}) {
        // Written as a negated "<=" because comparisons with NaN are false: NaN fails the inner
        // test and is rejected, where "fabs(*v) > limit" would let it through. Infinity is
        // rejected by the same test.
        if (v != nullptr && !(std::fabs(*v) <= kMaxPersonPosition))
            return Fail("Person positions must be finite numbers between -1000000000 and 1000000000");
    }
    if (person->leader >= 0) return true;
    if (x != nullptr) person->x = *x;
    if (y != nullptr) person->y = *y;
    // The grid keeps its own copy of the rectangle, computed from x and y. Without placing the
    // person again, FindObstructingPerson would go on finding it at the old spot.
    Regrid(FindPerson(name));
    return true;
}

// The layer is checked before the missing person is reported, so with both wrong the layer check
// decides the outcome. A follower keeps its leader's layer and the call still succeeds.
bool CMapEngine::SetPersonLayer(const std::string& name, int layer) {
    const int index = FindPerson(name);
    if (!CheckLayer("SetPersonLayer()", layer)) return false;
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    CPerson& person = GetPerson(index);
    if (person.leader < 0) person.layer = layer;
    Regrid(index);
    return true;
}

bool CMapEngine::IgnorePersonObstructions(const std::string& name, bool ignore) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    GetPerson(index).ignore_person_obstructions = ignore;
    // The flag is part of what the grid stores as "plain". If it stayed plain there,
    // FindObstructingPerson would take this person as an obstruction without reading its record,
    // and so without noticing that it now ignores others.
    Regrid(index);
    return true;
}

bool CMapEngine::SetPersonDirection(const std::string& name, const std::string& direction) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    // Tested before the direction name, so a follower gets success even for a direction its
    // spriteset lacks.
    if (person->leader >= 0) return true;
    if (person->spriteset == nullptr || person->spriteset->GetSpriteset().FindDirection(direction) < 0)
        return Fail("Person '" + name + "' direction '" + direction + "' doesn't exist");
    SetDirection(*person, direction);
    WrapFrame(*person);
    return true;
}

// Out-of-range frames are brought into range instead of failing: with 3 frames, 7 becomes 1, and a
// negative number becomes 0. The idle count and the frame's delay start afresh, as if the frame
// had just come up.
bool CMapEngine::SetPersonFrame(const std::string& name, int frame) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (person->leader >= 0) return true;
    const int count = FrameCount(*person);
    // The count is tested first so that a person without frames gets frame 0 and the remainder is
    // never taken by zero.
    person->frame = frame < 0 || count <= 0 ? 0 : frame % count;
    person->idle_count = 0;
    person->frame_countdown = FrameDelay(*person, person->frame);
    return true;
}

// Sets how long the current frame still lasts, leaving the frame itself alone. Negative values
// count as 0.
bool CMapEngine::SetPersonFrameNext(const std::string& name, int frames) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    person->idle_count = 0;
    person->frame_countdown = std::max(frames, 0);
    return true;
}

// Speeds may be negative. The range test has the negated form that also turns NaN away, and it
// runs before the leader test, so bad values fail for followers too.
bool CMapEngine::SetPersonSpeed(const std::string& name, double speed_x, double speed_y) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (!(std::fabs(speed_x) <= kMaxSpeed) || !(std::fabs(speed_y) <= kMaxSpeed))
        return Fail("Person speeds must be finite numbers between -65536 and 65536");
    if (person->leader >= 0) return true;
    person->speed_x = speed_x;
    person->speed_y = speed_y;
    return true;
}

// The person's own frame size and base follow the factors; the spriteset,
// which other persons may share, keeps its base.
void CMapEngine::ApplyScale(CPerson& person) {
    // Without a spriteset there is no size or base to scale. The factors stay stored in the person
    // and take effect when SetPersonSpriteset calls this again.
    if (person.spriteset == nullptr) return;
    const CSpriteset& spriteset = person.spriteset->GetSpriteset();
    // Sizes are truncated and then held to at least 1: a frame 32 wide at factor 0.01 gives 0.32,
    // truncated to 0, raised to 1. A negative factor also ends at 1.
    person.frame_width = std::max(1, Trunc(spriteset.GetFrameWidth() * person.scale_x));
    person.frame_height = std::max(1, Trunc(spriteset.GetFrameHeight() * person.scale_y));
    // Scaling starts from the unscaled base each time, not from the person's current one, so
    // repeated calls do not multiply up: factor 2 set twice is still 2.
    const SpriteBase& b = spriteset.GetUnscaledBase();
    const SpriteBase scaled{Trunc(b.x1 * person.scale_x), Trunc(b.y1 * person.scale_y), Trunc(b.x2 * person.scale_x),
                            Trunc(b.y2 * person.scale_y)};
    // A negative factor swaps the corners, so they are put in order again. A base from 0 to 15 at
    // factor -2 becomes 0 and -30, stored as -30 to 0.
    person.base = SpriteBase{std::min(scaled.x1, scaled.x2), std::min(scaled.y1, scaled.y2),
                             std::max(scaled.x1, scaled.x2), std::max(scaled.y1, scaled.y2)};
}

// The factors replace the earlier ones and are not multiplied with them. Zero and negative factors
// are accepted; ApplyScale deals with both. The base changes with the scale, so the person has to
// be placed in the grid again.
bool CMapEngine::SetPersonScaleFactor(const std::string& name, double scale_x, double scale_y) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (!(std::fabs(scale_x) <= kMaxScale) || !(std::fabs(scale_y) <= kMaxScale))
        return Fail("Scale factors must be finite numbers between -4096 and 4096");
    person->scale_x = scale_x;
    person->scale_y = scale_y;
    ApplyScale(*person);
    Regrid(FindPerson(name));
    return true;
}

// Turns a size in pixels into factors of the spriteset's frame size: 48 pixels over a frame 32
// wide is factor 1.5. The range check, the scaling and the grid update are left to
// SetPersonScaleFactor. With no spriteset there is nothing to measure against, and the call
// succeeds without a change.
bool CMapEngine::SetPersonScaleAbsolute(const std::string& name, int width, int height) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (person->spriteset == nullptr) return true;
    const CSpriteset& spriteset = person->spriteset->GetSpriteset();
    return SetPersonScaleFactor(name, static_cast<double>(width) / spriteset.GetFrameWidth(),
                                static_cast<double>(height) / spriteset.GetFrameHeight());
}

// The person's base, and the spriteset's base and unscaled base.
bool CMapEngine::SetPersonBase(const std::string& name, const SpriteBase& base) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Could not set the personbase for person '" + name + "'");
    CPerson& person = GetPerson(index);
    // The corners may come in any order; the person's base is kept with the smaller ones first.
    const SpriteBase ordered{std::min(base.x1, base.x2), std::min(base.y1, base.y2), std::max(base.x1, base.x2),
                             std::max(base.y1, base.y2)};
    person.base = ordered;
    // ApplyScale works from the spriteset's unscaled base. Were the new base set on the person
    // alone, the next change of scale would bring the old one back.
    if (person.spriteset != nullptr) {
        person.spriteset->GetSpriteset().SetBase(base);
        person.spriteset->GetSpriteset().CopyBaseToUnscaled();
    }
    Regrid(index);
    return true;
}

// Takes over the spriteset, whatever the outcome. All checks and the making of the resource come
// before the person is touched, so a failed call leaves it with the spriteset it had.
bool CMapEngine::SetPersonSpriteset(const std::string& name, std::unique_ptr<CSpriteset> spriteset) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Could not find person '" + name + "'");
    if (spriteset == nullptr || spriteset->GetNumDirections() < 1)
        return Fail("Invalid spriteset for person '" + name + "'");
    const VideoDriverTable& driver = GetVideoDriver();
    if (driver.CreateImage == nullptr || driver.DestroyImage == nullptr)
        return Fail("Invalid spriteset for person '" + name + "'");
    SpritesetResource* resource = SpritesetResource::Create(
        std::move(spriteset), DriverImageFunctions{driver.CreateImage, driver.DestroyImage}, std::string());
    if (resource == nullptr) return Fail("Invalid spriteset for person '" + name + "'");

    CPerson& person = GetPerson(index);
    // The person's hold on the old resource goes back through the engine instead of being deleted
    // here, because other persons may share it.
    if (person.spriteset != nullptr) engine_->ReleaseSpriteset(person.spriteset);
    person.spriteset = resource;
    CSpriteset& sprites = resource->GetSpriteset();
    // The direction stays when the new spriteset has one of exactly that name.
    int direction = -1;
    // Runs downwards so that the lowest index wins when several directions have the same name.
    for (int d = sprites.GetNumDirections() - 1; d >= 0; --d)
        if (sprites.GetDirectionName(d) == person.direction) direction = d;
    if (direction >= 0) {
        person.direction_index = direction;
    } else {
        // No direction of that name: the person turns to the first one, which exists because
        // spritesets without directions were refused above.
        person.direction = sprites.GetDirectionName(0);
        person.direction_index = 0;
    }
    const int count = FrameCount(person);
    person.frame = person.frame < 0 || count <= 0 ? 0 : person.frame % count;
    sprites.SetBase(sprites.GetUnscaledBase());
    // The new spriteset has its own frame size and base, so the person's scale factors are applied
    // to those before the grid takes the new rectangle.
    ApplyScale(person);
    Regrid(index);
    return true;
}

// The angle plays no part in GridRect, so the grid needs no update here.
bool CMapEngine::SetPersonAngle(const std::string& name, double angle) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Could not find person '" + name + "'");
    if (!std::isfinite(angle)) return Fail("Angle must be a finite number");
    GetPerson(index).angle = angle;
    return true;
}

// --- Following -----------------------------------------------------------------------------

bool CMapEngine::FollowPerson(const std::string& name, const std::string& leader, int distance) {
    const int follower = FindPerson(name);
    if (follower < 0) return Fail("Follower person '" + name + "' not found");
    CPerson& f = GetPerson(follower);
    f.commands.clear();
    if (leader.empty()) {
        // followers_ counts persons that have a leader, so it changes only when one is gained or
        // lost. Moving from one leader to another leaves it alone, as the matching test further
        // down shows.
        if (f.leader >= 0) --followers_;
        f.leader = -1;
        f.follow_history.clear();
        return true;
    }
    const int l = FindPerson(leader);
    if (l < 0) return Fail("Leader person '" + leader + "' not found");
    if (distance < 1 || distance > kMaxFollowDistance)
        return Fail("Invalid following distance: " + std::to_string(distance));
    // Example: B follows A and A is now to follow B. IsFollowerOf(B, A) finds A above B, so the
    // call is refused. It looks up the whole chain, so longer loops are caught as well as direct
    // ones.
    if (l == follower || IsFollowerOf(l, follower)) return Fail("Circular reference in following chain");
    const CPerson& lead = GetPerson(l);
    if (f.leader < 0) ++followers_;
    f.leader = l;
    if (static_cast<size_t>(l) < leads_.size()) leads_[static_cast<size_t>(l)] = 1;
    // The history starts full, with one copy of the leader's present state per step of distance.
    // At distance 3 that is three equal entries, so there is a valid entry to read from the first
    // move on.
    f.follow_history.assign(static_cast<size_t>(distance), FollowEntry{lead.x, lead.y, lead.layer, lead.direction});
    f.x = lead.x;
    f.y = lead.y;
    f.layer = lead.layer;
    SetDirection(f, lead.direction);
    f.frame = 0;
    // Position and layer have changed, and with a leader the person is no longer plain:
    // FindObstructingPerson must now look at its record to let its own leader pass.
    Regrid(follower);
    return true;
}

// --- Scripts -----------------------------------------------------------------------------------

bool CMapEngine::SetPersonScript(const std::string& name, int which, const std::string& text) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (which < 0 || which >= kNumPersonScripts) return Fail("SetPersonScript() - script does not exist");
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    // The new text is compiled before the old script is released, so a script that does not
    // compile leaves the earlier one in place.
    if (handle == nullptr) return Fail("Could not compile script\n" + error);
    // Compiling runs no script: the person is still where it was.
    Release(person->scripts[static_cast<size_t>(which)]);
    person->scripts[static_cast<size_t>(which)] = handle;
    return true;
}

// Runs one of the person's scripts now. Having no script of that kind counts as success; a script
// that is already running is refused, so it cannot start itself again.
bool CMapEngine::CallPersonScript(const std::string& name, int which) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    if (which < 0 || which >= kNumPersonScripts) return Fail("SetPersonScript() - script does not exist");
    ScriptHandle* script = GetPerson(index).scripts[static_cast<size_t>(which)];
    if (script == nullptr) return true;
    const std::string kind = kPersonScriptKinds[which];
    if (engine_->IsScriptRunning(script)) return Fail("Person " + kind + " script already running!");
    std::string error;
    bool gone = false;
    // The script may do anything to the persons, even destroy this one, so nothing after this
    // point reads the person or relies on its index.
    const bool ok = RunAsPerson(index, script, &error, &gone);
    // Done before the result is looked at, so the clock is also brought back in step after a touch
    // or talk script that failed.
    if (which == SCRIPT_ON_ACTIVATE_TOUCH || which == SCRIPT_ON_ACTIVATE_TALK) ResyncClock();
    if (!ok) return Fail("Could not execute person " + kind + " script\n" + error);
    return true;
}

// The name has a meaning only while a person script runs, which a depth above 0 tells. Otherwise
// name comes back empty with a failure.
bool CMapEngine::GetCurrentPerson(std::string* name) {
    name->clear();
    if (person_script_depth_ == 0) return Fail("GetCurrentPerson() called outside of person script");
    *name = current_person_;
    return true;
}

// --- Commands --------------------------------------------------------------------------------

bool CMapEngine::QueuePersonCommand(const std::string& name, int command, bool immediate, const std::string* script) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (command < COMMAND_WAIT || command > COMMAND_RUN_SCRIPT) return Fail("Invalid command");
    if (person->leader >= 0) return true;
    person->commands.push_back(PersonCommand{command, immediate, script != nullptr ? *script : std::string()});
    return true;
}

bool CMapEngine::ClearPersonCommands(const std::string& name) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    if (person->leader < 0) person->commands.clear();
    return true;
}

// --- Obstruction -------------------------------------------------------------------------------

bool CMapEngine::GetObstruction(const std::string& name, int x, int y, char what, int* result) {
    *result = -1;
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    if (what == 't') {
        *result = FindObstructingTile(index, x, y);
    } else if (what == 'p') {
        *result = FindObstructingPerson(index, x, y);
    } else {
        int person = -1;
        *result = IsObstructed(index, x, y, &person) ? 1 : 0;
    }
    return true;
}

// --- Data --------------------------------------------------------------------------------------

bool CMapEngine::GetPersonData(const std::string& name, std::vector<PersonValue>* values) {
    values->clear();
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    const CPerson& p = GetPerson(index);
    *values = p.data;
    auto integer = [values](const char* key, int value) {
        PersonValue v;
        v.name = key;
        v.kind = PersonValueKind::Integer;
        v.integer = value;
        values->push_back(v);
    };
    const CSpriteset* sprites = p.spriteset != nullptr ? &p.spriteset->GetSpriteset() : nullptr;
    integer("num_frames", sprites != nullptr ? sprites->GetNumFrames(p.direction_index) : 0);
    integer("num_directions", sprites != nullptr ? sprites->GetNumDirections() : 0);
    integer("width", p.frame_width);
    integer("height", p.frame_height);
    PersonValue leader;
    leader.name = "leader";
    // The index is checked against the list before it is used; a person without a leader gets an
    // empty name.
    leader.text = p.leader >= 0 && p.leader < GetNumPersons() ? GetPerson(p.leader).name : std::string();
    values->push_back(leader);
    PersonValue destroy;
    destroy.name = "destroy_with_map";
    destroy.kind = PersonValueKind::Boolean;
    destroy.boolean = p.destroy_with_map;
    values->push_back(destroy);
    integer("obs_person", p.obstructing_person);
    return true;
}

namespace {

// Reads a value of whatever kind as a number. Text goes through strtod, which gives 0 when no
// number starts it: "1" is 1 and "true" is 0.
double NumberOf(const PersonValue& v) {
    switch (v.kind) {
        case PersonValueKind::Number: return v.number;
        case PersonValueKind::Integer: return v.integer;
        case PersonValueKind::Boolean: return v.boolean ? 1 : 0;
        default: return std::strtod(v.text.c_str(), nullptr);
    }
}

}  // namespace

// Replaces all stored values instead of merging them. An entry named destroy_with_map also sets
// the person's own flag; without one the flag stays as it was.
bool CMapEngine::SetPersonData(const std::string& name, const std::vector<PersonValue>& values) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    person->data = values;
    for (const PersonValue& v : values) {
        if (v.name != "destroy_with_map") continue;
        const double number = NumberOf(v);
        // The fraction is cut off before comparing: 1 and 1.9 set the flag, while 0.9, 2 and -1
        // clear it. NaN and infinity clear it too.
        person->destroy_with_map = std::isfinite(number) && std::trunc(number) == 1;
    }
    return true;
}

// A key the person does not have is no failure: value is then a default PersonValue and the call
// succeeds. Only stored data is searched, not the extra values GetPersonData adds.
bool CMapEngine::GetPersonValue(const std::string& name, const std::string& key, PersonValue* value) {
    *value = PersonValue{};
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    for (const PersonValue& v : person->data)
        if (v.name == key) *value = v;
    return true;
}

// Overwrites the entry of that name where it stands, keeping the order of the data, or appends a
// new one.
bool CMapEngine::SetPersonValue(const std::string& name, const PersonValue& value) {
    CPerson* person = LookupPerson(name);
    if (person == nullptr) return false;
    for (PersonValue& v : person->data) {
        if (v.name == value.name) {
            v = value;
            return true;
        }
    }
    person->data.push_back(value);
    return true;
}

// --- Input and camera --------------------------------------------------------------------------

bool CMapEngine::AttachPlayerInput(const std::string& name, int player) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    if (player < 0) return Fail("Player index must be greater than zero");
    if (player >= kNumPlayers) return Fail("Player index must be less than four");
    CPerson& person = GetPerson(index);
    if (person.player >= 0 && person.player != player)
        return Fail("Person '" + name + "' is already attached to player " + std::to_string(person.player));
    // Leaving here keeps a repeated call from adding the person to input_list_ a second time.
    if (person.player == player) return true;
    // The player's earlier person lets go.
    for (int i = 0; i < GetNumPersons(); ++i)
        if (GetPerson(i).player == player) DetachPlayerAt(i);
    person.player = player;
    // This has to follow the loop above: detaching player 0's earlier person resets these two
    // members, which would undo the new attachment if it were made first.
    if (player == 0) {
        input_person_ = index;
        input_attached_ = true;
    }
    input_list_.push_back(index);
    const PlayerKeys* keys = GetPlayerKeys(player);
    person.player_keys = keys != nullptr ? *keys : PlayerKeys{{-1, -1, -1, -1, -1, -1, -1, -1, -1}, false, false, -1};
    return true;
}

// Undoes what AttachPlayerInput set up. Player 0 is also recorded in input_person_ and
// input_attached_, so these are reset while person.player still tells which player it was.
void CMapEngine::DetachPlayerAt(int index) {
    CPerson& person = GetPerson(index);
    input_list_.erase(std::remove(input_list_.begin(), input_list_.end(), index), input_list_.end());
    if (person.player == 0) {
        input_person_ = -1;
        input_attached_ = false;
    }
    person.player = -1;
}

bool CMapEngine::DetachPlayerInput(const std::string& name) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    DetachPlayerAt(index);
    return true;
}

// Releases the person of player 0 and leaves the other players attached. The members are reset
// even when the stored index no longer fits the list.
void CMapEngine::DetachInput() {
    if (input_person_ >= 0 && input_person_ < GetNumPersons()) DetachPlayerAt(input_person_);
    input_person_ = -1;
    input_attached_ = false;
}

bool CMapEngine::GetInputPerson(std::string* name) {
    name->clear();
    if (!input_attached_ || input_person_ < 0 || input_person_ >= GetNumPersons()) return Fail("Input not attached!");
    *name = GetPerson(input_person_).name;
    return true;
}

// Remembers the person by index, not by name, which is why GetCameraPerson checks the index
// against the list before reading a name from it.
bool CMapEngine::AttachCamera(const std::string& name) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    camera_person_ = index;
    camera_attached_ = true;
    return true;
}

bool CMapEngine::GetCameraPerson(std::string* name) {
    name->clear();
    if (!camera_attached_ || camera_person_ < 0 || camera_person_ >= GetNumPersons())
        return Fail("Camera not attached!");
    *name = GetPerson(camera_person_).name;
    return true;
}
