// CMapEngine: the person list. Creating persons (by scripts and from a map's
// person entities), destroying them with every index fixed up, finding them
// by name or id, running scripts as a person, and the update of every person
// (the step of one is person_step.cpp).
//
// Person scripts may create and destroy persons (themselves included) and
// change the map: after every script the person is found again by its id.

#include <algorithm>
#include <cstddef>

#include "engine/map/map_engine.h"
#include "engine/map/spriteset_resource.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

const char* const kPersonScriptNames[kNumPersonScripts] = {"OnCreate", "OnDestroy", "OnActivate (touch)",
                                                            "OnActivate (talk)", "OnCommandGenerator"};

// How many persons ahead the update fetches from memory, and how much of
// each record.
constexpr size_t kPrefetchAhead = 4;
constexpr size_t kPrefetchBytes = offsetof(CPerson, destroy_with_map);
// Shorter lists stay in the processor's caches from one update to the next:
// fetching ahead would only cost time.
constexpr size_t kPrefetchFrom = 256;

}  // namespace

int CMapEngine::FindPerson(const std::string& name) const {
    for (size_t i = persons_.size(); i-- > 0;)
        if (persons_[i]->name == name) return static_cast<int>(i);
    return -1;
}

void CMapEngine::RebuildLeaders() {
    leads_.assign(persons_.size(), 0);
    if (followers_ == 0) return;  // nobody leads: the records need no look
    for (const std::unique_ptr<CPerson>& person : persons_)
        if (person->leader >= 0 && static_cast<size_t>(person->leader) < leads_.size())
            leads_[static_cast<size_t>(person->leader)] = 1;
}

bool CMapEngine::MayLead(int index) const {
    return static_cast<size_t>(index) >= leads_.size() || leads_[static_cast<size_t>(index)] != 0;
}

// Persons are only ever appended, with ids counting up, and removed: the
// list is in ascending id order.
int CMapEngine::FindPersonById(uint64_t id) const {
    const auto at = std::lower_bound(person_ids_.begin(), person_ids_.end(), id);
    return at != person_ids_.end() && *at == id ? static_cast<int>(at - person_ids_.begin()) : -1;
}

void CMapEngine::AddPerson(std::unique_ptr<CPerson> person) {
    person_ids_.push_back(person->id);
    persons_.push_back(std::move(person));
}

bool CMapEngine::IsInInputList(int person) const {
    return std::find(input_list_.begin(), input_list_.end(), person) != input_list_.end();
}

// The person takes one use of the spriteset (shared through the engine
// services' cache), its first direction, its base and frame size.
bool CMapEngine::AttachSpriteset(CPerson& person, const std::string& file) {
    if (!IsValidPath(file, false)) return false;
    SpritesetResource* resource = engine_->AcquireSpriteset(file);
    if (resource == nullptr) return false;
    person.spriteset = resource;
    const CSpriteset& spriteset = resource->GetSpriteset();
    const SpriteBase& base = spriteset.GetBase();
    person.base = SpriteBase{std::min(base.x1, base.x2), std::min(base.y1, base.y2), std::max(base.x1, base.x2),
                             std::max(base.y1, base.y2)};
    person.frame_width = spriteset.GetFrameWidth();
    person.frame_height = spriteset.GetFrameHeight();
    person.direction = spriteset.GetDirectionName(0);
    person.direction_index = 0;
    person.frame = 0;
    person.frame_countdown = spriteset.GetFrameDelay(0, 0);
    return true;
}

void CMapEngine::ReleasePersonResources(CPerson& person) {
    if (person.spriteset != nullptr) engine_->ReleaseSpriteset(person.spriteset);
    person.spriteset = nullptr;
    for (ScriptHandle*& handle : person.scripts) Release(handle);
}

// Runs script for the person at index as the current person. *gone when
// the person no longer exists afterwards.
bool CMapEngine::RunAsPerson(int index, ScriptHandle* script, std::string* error, bool* gone) {
    const uint64_t id = GetPerson(index).id;
    const std::string previous = current_person_;
    current_person_ = GetPerson(index).name;
    ++person_script_depth_;
    const bool ok = RunScript(script, error);
    --person_script_depth_;
    current_person_ = previous;
    *gone = FindPersonById(id) < 0;
    return ok;
}

bool CMapEngine::RunDefaultOnCreate(int index, bool* gone) {
    *gone = false;
    ScriptHandle* script = default_person_scripts_[SCRIPT_ON_CREATE];
    if (script == nullptr || engine_->IsScriptRunning(script)) return true;
    const std::string description = GetPerson(index).description;
    std::string error;
    if (!RunAsPerson(index, script, &error, gone))
        return Fail("Could not execute default OnCreate script\nPerson:" + description + "\n" + error);
    return true;
}

bool CMapEngine::CreatePerson(const std::string& name, const std::string& spriteset, bool destroy_with_map) {
    auto person = std::make_unique<CPerson>();
    person->id = next_person_id_++;
    person->name = name;
    person->description = "name=[" + name + "]";
    person->destroy_with_map = destroy_with_map;
    if (!AttachSpriteset(*person, spriteset))
        return Fail("Could not load spriteset: '" + spriteset + "'\nPerson: " + person->description);
    if (running_ && map_loaded_) {
        person->x = map_.start_x;
        person->y = map_.start_y;
        person->layer = map_.start_layer;
    }
    AddPerson(std::move(person));
    Regrid(GetNumPersons() - 1);
    bool gone = false;
    return RunDefaultOnCreate(GetNumPersons() - 1, &gone);
}

// The persons of the map's entities: placed where the entity is, their five
// scripts compiled in order, then the default and their own OnCreate run.
bool CMapEngine::CreateMapPersons() {
    const uint64_t generation = map_generation_;
    const int tw = map_.tileset.GetTileWidth();
    const int th = map_.tileset.GetTileHeight();
    for (size_t e = 0; e < map_.entities.size(); ++e) {
        if (map_.entities[e]->kind != EntityKind::Person) continue;
        const PersonEntity& entity = static_cast<const PersonEntity&>(*map_.entities[e]);
        auto person = std::make_unique<CPerson>();
        person->id = next_person_id_++;
        person->name = entity.name;
        person->description = "name=[" + entity.name + "], x=[" + std::to_string(entity.x / tw) + "], y=[" +
                              std::to_string(entity.y / th) + "]";
        person->destroy_with_map = true;
        if (!AttachSpriteset(*person, entity.spriteset))
            return Fail("Could not load spriteset: '" + entity.spriteset + "'\nPerson: " + person->description);
        person->x = entity.x;
        person->y = entity.y;
        person->layer = entity.layer;
        for (int s = 0; s < kNumPersonScripts; ++s) {
            std::string error;
            person->scripts[static_cast<size_t>(s)] = Compile(entity.scripts[static_cast<size_t>(s)], &error);
            if (person->scripts[static_cast<size_t>(s)] == nullptr) {
                const std::string description = person->description;
                ReleasePersonResources(*person);
                return Fail(std::string("Could not compile ") +
                            (s == SCRIPT_COMMAND_GENERATOR ? "OnGenerateCommands" : kPersonScriptNames[s]) +
                            " script\nPerson:" + description + "\n" + error);
            }
        }
        const uint64_t id = person->id;
        const std::string description = person->description;
        AddPerson(std::move(person));
        Regrid(GetNumPersons() - 1);

        bool gone = false;
        if (!RunDefaultOnCreate(GetNumPersons() - 1, &gone)) return false;
        if (generation != map_generation_) return true;
        const int index = FindPersonById(id);
        if (gone || index < 0) continue;
        std::string error;
        if (!RunAsPerson(index, GetPerson(index).scripts[SCRIPT_ON_CREATE], &error, &gone))
            return Fail("Could not execute OnCreate script\nPerson:" + description + "\n" + error);
        if (generation != map_generation_) return true;
    }
    return true;
}

bool CMapEngine::DestroyPerson(const std::string& name) {
    const int index = FindPerson(name);
    if (index < 0) return Fail("Person '" + name + "' doesn't exist");
    return DestroyPersonAt(index);
}

// The camera, the input and the followers let go of the person at index;
// every other index stays as it is, since the person is still in the list.
void CMapEngine::DetachEverythingFrom(int index) {
    if (camera_person_ == index) {
        camera_attached_ = false;
        camera_person_ = -1;
    }
    if (input_person_ == index) {
        input_attached_ = false;
        input_person_ = -1;
    }
    input_list_.erase(std::remove(input_list_.begin(), input_list_.end(), index), input_list_.end());
    GetPerson(index).player = -1;
    for (const std::unique_ptr<CPerson>& other : persons_) {
        if (other->leader == index) {
            other->leader = -1;
            --followers_;
            other->follow_history.clear();
        }
    }
}

// The camera, the input and the followers are detached from the person
// first, so that its OnDestroy script sees it alone; then the script runs;
// then the person is taken out and every index above it moves down. The
// indices move only with the removal, so that they name the right persons
// while the script runs, and whatever the script attached to the person
// again is detached with it. A failing script still leaves the list
// consistent: the person goes and the failure is reported.
bool CMapEngine::DestroyPersonAt(int index) {
    CPerson& person = GetPerson(index);
    const uint64_t id = person.id;
    const std::string description = person.description;
    DetachEverythingFrom(index);
    bool ok = true;
    std::string error;
    ScriptHandle* on_destroy = GetPerson(index).scripts[SCRIPT_ON_DESTROY];
    if (on_destroy != nullptr && !engine_->IsScriptRunning(on_destroy)) {
        bool gone = false;
        ok = RunAsPerson(index, on_destroy, &error, &gone);
        if (gone) return ok ? true : Fail("Could not execute OnDestroy script\nPerson:" + description + "\n" + error);
        index = FindPersonById(id);
    }

    removing_.assign(persons_.size(), 0);
    removing_[static_cast<size_t>(index)] = 1;
    RemoveMarkedPersons();
    if (!ok) return Fail("Could not execute OnDestroy script\nPerson:" + description + "\n" + error);
    return true;
}

// Takes the persons marked in removing_ out of the list in one pass, as
// destroying them one by one (without scripts) would: the camera and input
// let go of them, the followers of each lose their leader, and every index
// kept elsewhere moves down by the number of persons removed before it.
// Their resources are given back in list order.
void CMapEngine::RemoveMarkedPersons() {
    const size_t count = persons_.size();
    std::vector<int>& moved = removed_to_;  // the new index of each, -1 for the removed
    moved.resize(count);
    int kept = 0;
    for (size_t i = 0; i < count; ++i) moved[i] = removing_[i] != 0 ? -1 : kept++;
    const int removed = static_cast<int>(count) - kept;
    auto gone = [&](int index) { return index >= 0 && static_cast<size_t>(index) < count && moved[static_cast<size_t>(index)] < 0; };
    // Indices beyond the list (none should be) move down by every removal.
    auto fixed = [&](int index) {
        if (index < 0) return index;
        return static_cast<size_t>(index) < count ? moved[static_cast<size_t>(index)] : index - removed;
    };
    if (gone(camera_person_)) camera_attached_ = false;
    camera_person_ = fixed(camera_person_);
    if (gone(input_person_)) input_attached_ = false;
    input_person_ = fixed(input_person_);
    input_list_.erase(std::remove_if(input_list_.begin(), input_list_.end(), gone), input_list_.end());
    for (int& entry : input_list_) entry = fixed(entry);
    size_t to = 0;
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<CPerson>& person = persons_[i];
        if (moved[i] < 0) {
            if (person->leader >= 0) --followers_;
            ReleasePersonResources(*person);
            continue;
        }
        if (gone(person->leader)) {
            person->follow_history.clear();
            --followers_;
        }
        person->leader = fixed(person->leader);
        person_ids_[to] = person_ids_[i];
        if (to != i) persons_[to] = std::move(person);
        ++to;
    }
    persons_.resize(to);
    person_ids_.resize(to);
    RebuildGrid();
    leads_.clear();  // every person may lead until the next update looks again
}

// The persons made for the map go with it, in list order; those a script
// makes while they are destroyed stay. The ones without an OnDestroy script
// to run go together: they are marked, and taken out in one pass before the
// next script runs (or at the end), so that closing a map costs time in
// proportion to its persons. One with a script goes on its own with the
// list as it then stands, as DestroyPerson does.
bool CMapEngine::DestroyMapPersons() {
    std::vector<uint64_t> doomed;
    for (const std::unique_ptr<CPerson>& person : persons_)
        if (person->destroy_with_map) doomed.push_back(person->id);
    bool ok = true;
    std::string error;
    size_t next = 0;
    while (next < doomed.size()) {
        removing_.assign(persons_.size(), 0);
        bool marked = false;
        int scripted = -1;
        for (; next < doomed.size(); ++next) {
            const int index = FindPersonById(doomed[next]);
            if (index < 0) continue;
            ScriptHandle* on_destroy = GetPerson(index).scripts[SCRIPT_ON_DESTROY];
            if (on_destroy != nullptr && !engine_->IsScriptRunning(on_destroy)) {
                scripted = index;
                break;
            }
            removing_[static_cast<size_t>(index)] = 1;
            marked = true;
        }
        if (marked) RemoveMarkedPersons();
        if (scripted < 0) break;
        if (!DestroyPersonAt(FindPersonById(doomed[next++])) && ok) {
            ok = false;
            error = last_error_;
        }
    }
    return ok ? true : Fail(error);
}

// Without scripts: the end of the game run.
void CMapEngine::DestroyAllPersons() {
    for (const std::unique_ptr<CPerson>& person : persons_) ReleasePersonResources(*person);
    persons_.clear();
    person_ids_.clear();
    followers_ = 0;
    grid_.Clear();
    grid_dirty_ = false;
    input_list_.clear();
    input_person_ = -1;
    input_attached_ = false;
    camera_attached_ = false;
    camera_person_ = -1;
}

void CMapEngine::MovePersonsToStart() {
    for (const std::unique_ptr<CPerson>& person : persons_) {
        person->x = map_.start_x;
        person->y = map_.start_y;
        person->layer = map_.start_layer;
        if (person->leader < 0) continue;
        for (FollowEntry& entry : person->follow_history)
            entry = FollowEntry{person->x, person->y, person->layer, person->direction};
    }
    RebuildGrid();
}

// The persons are apart in memory: while one is updated, the fields an
// update reads (the first of the record) and its places in the grid are
// fetched a few persons ahead, and what those point to (its commands, the
// tiles under it, the persons next to it in the grid) a little less far
// ahead, once they have arrived. A long list then does not wait on memory
// for each person.
void CMapEngine::PrefetchForUpdate(size_t i) const {
    if (i + kPrefetchAhead < persons_.size()) {
        const char* ahead = reinterpret_cast<const char*>(persons_[i + kPrefetchAhead].get());
        for (size_t line = 0; line < kPrefetchBytes; line += 64) __builtin_prefetch(ahead + line);
        if (!grid_dirty_) grid_.Prefetch(static_cast<int>(i + kPrefetchAhead), false);
    }
    const size_t near = i + kPrefetchAhead / 2;
    if (near >= persons_.size()) return;
    const CPerson& person = *persons_[near];
    __builtin_prefetch(person.commands.data());
    if (!grid_dirty_) grid_.Prefetch(static_cast<int>(near), true);
    if (!map_.IsValidLayer(person.layer)) return;
    const CLayer& layer = map_.layers[static_cast<size_t>(person.layer)];
    const int tw = map_.tileset.GetTileWidth(), th = map_.tileset.GetTileHeight();
    if (tw <= 0 || th <= 0 || !(person.x >= 0) || !(person.y >= 0)) return;
    const double column = person.x / tw, row = person.y / th;
    if (column < layer.GetWidth() && row < layer.GetHeight())
        __builtin_prefetch(&layer.GetTiles()[static_cast<size_t>(row) * static_cast<size_t>(layer.GetWidth()) +
                                             static_cast<size_t>(column)]);
}

// Every person in list order, as the list stood when the update began.
bool CMapEngine::UpdatePersons() {
    // A person's script may update the world again: each depth keeps a list
    // of its own, kept from frame to frame (and read by position, since a
    // deeper update may grow the outer list).
    const size_t depth = static_cast<size_t>(update_depth_);
    if (update_ids_.size() <= depth) update_ids_.resize(depth + 1);
    update_ids_[depth].assign(person_ids_.begin(), person_ids_.end());
    bool talked = false;
    ++update_depth_;
    bool ok = true;
    RebuildLeaders();
    const bool prefetch = persons_.size() >= kPrefetchFrom;
    for (size_t i = 0; ok && i < update_ids_[depth].size(); ++i) {
        // Persons are only appended while nobody is destroyed: the person is
        // where it was, unless the list changed before it.
        if (prefetch) PrefetchForUpdate(i);
        const uint64_t id = update_ids_[depth][i];
        const int index = i < person_ids_.size() && person_ids_[i] == id ? static_cast<int>(i) : FindPersonById(id);
        if (index < 0) continue;
        bool person_talked = false;
        ok = UpdatePerson(index, &person_talked);
        talked = talked || person_talked;
    }
    --update_depth_;
    if (!ok) return false;
    talk_armed_ = !talked;
    return true;
}
