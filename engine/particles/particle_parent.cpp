// Parent systems: an ordered list of descendants whose bodies the parent
// ages, moves, kills and re-spawns like particles.
#include <algorithm>
#include <new>

#include "engine/particles/particle_system.h"

namespace {

// How deep updates and renders of parents run inside one another now.
int g_nesting = 0;

// Takes one level of nesting for the life of the scope, or none when the limit is reached.
// entered_ remembers which, so a refused scope does not lower the count of the levels around it.
// Update and Render share the count, so a render started from an update callback uses up the same
// limit.
class NestingScope {
public:
    NestingScope() : entered_(g_nesting < kMaxParticleNesting) {
        if (entered_) ++g_nesting;
    }
    ~NestingScope() {
        if (entered_) --g_nesting;
    }
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// Records the system being worked on for as long as the scope lasts.
class WorkingScope {
public:
    // Stores a plain pointer and removes the last one on leaving, so scopes on the same list must
    // end in reverse order and the caller must keep the system alive meanwhile.
    WorkingScope(std::vector<ParticleSystemBase*>& working, ParticleSystemBase* system) : working_(working) {
        working_.push_back(system);
    }
    ~WorkingScope() { working_.pop_back(); }

private:
    std::vector<ParticleSystemBase*>& working_;
};

// Each walk gets a new number, so marks left on systems by earlier walks cannot match and need no
// clearing.
uint64_t NextVisitMark() {
    static uint64_t mark = 0;
    return ++mark;
}

ParticleResult Called(bool ok) { return ok ? ParticleResult::kOk : ParticleResult::kCallbackFailed; }

}  // namespace

std::vector<uint64_t> ParticleSystemParent::TakeSnapshot() {
    std::vector<uint64_t> snapshot;
    // An update running inside this one (a callback that updates the same
    // parent) finds the buffer taken and makes its own.
    snapshot.swap(snapshot_buffer_);
    snapshot.clear();
    // Serials still identify entries after others are added, removed or reordered, which indices
    // would not. They also tell apart two entries of the same system.
    for (const Entry& entry : entries_) snapshot.push_back(entry.serial);
    return snapshot;
}

void ParticleSystemParent::ReturnSnapshot(std::vector<uint64_t> snapshot) {
    // Keeps the larger of the two buffers, so later passes can usually fill it without allocating.
    if (snapshot.capacity() > snapshot_buffer_.capacity()) snapshot_buffer_.swap(snapshot);
}

long ParticleSystemParent::Find(uint64_t serial, size_t hint) const {
    // While the list is unchanged the hint is right at once, and a pass over n entries needs n
    // checks instead of a search for each.
    if (hint < entries_.size() && entries_[hint].serial == serial) return static_cast<long>(hint);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].serial == serial) return static_cast<long>(i);
    }
    return -1;
}

ParticleResult ParticleSystemParent::Update() {
    if (finished || halted) return ParticleResult::kOk;
    if (dying && entries_.empty()) {
        finished = true;
        return ParticleResult::kOk;
    }
    NestingScope nesting;
    if (!nesting.entered()) return ParticleResult::kTooDeep;
    if (!Notify(kParticleOnUpdate, nullptr)) return ParticleResult::kCallbackFailed;

    // Entries added meanwhile wait for the next update; entries removed
    // meanwhile are skipped.
    std::vector<uint64_t> snapshot = TakeSnapshot();
    ParticleResult result = ParticleResult::kOk;
    size_t hint = 0;
    for (size_t i = 0; i < snapshot.size() && result == ParticleResult::kOk; ++i) {
        long index = Find(snapshot[i], hint);
        if (index < 0) continue;
        hint = static_cast<size_t>(index) + 1;
        Ref<ParticleSystemBase> descendant = entries_[index].system;
        // Declared after descendant and so destroyed before it: the plain pointer leaves working_
        // while the reference still holds the system.
        WorkingScope working(working_, descendant.get());
        ParticleSystemBase& d = *descendant;

        // The parent does not age or move a hosted system's body, but the death check below
        // applies to it too.
        if (!entries_[index].hosted) updater.Apply(d.body);
        if (!d.dying && d.body.life <= 0) {
            // Set before the callback so that a later update does not report the same death again.
            // Death only begins the dying phase: the system keeps updating until it sets finished
            // itself, which lets a child's remaining particles run out.
            d.dying = true;
            result = Called(d.Notify(kParticleOnDeath, this));
            if (result != ParticleResult::kOk) break;
        }
        result = d.Update();
        if (result != ParticleResult::kOk || !d.finished) continue;
        // The callback and the descendant's update may have changed the list, so the old index
        // could now point at another entry or past the end.
        index = Find(snapshot[i], static_cast<size_t>(index));
        if (index < 0) continue;
        if (entries_[index].hosted || cursed || dying) {
            entries_.erase(entries_.begin() + index);
            ++version_;
            // After the erase the next entry sits at the same index: removing entry 2 moves entry
            // 3 to 2.
            hint = static_cast<size_t>(index);
        } else {
            // The descendant is born again in its old entry, with the same serial and place. Both
            // flags must be cleared, or its next Update would return at once.
            initializer.Initialize(d.body, body);
            d.dying = false;
            d.finished = false;
            result = Called(d.Notify(kParticleOnBirth, this));
        }
    }
    ReturnSnapshot(std::move(snapshot));
    return result;
}

ParticleResult ParticleSystemParent::Render(bool draw) {
    if (finished || hidden) return ParticleResult::kOk;
    NestingScope nesting;
    if (!nesting.entered()) return ParticleResult::kTooDeep;
    std::vector<uint64_t> snapshot = TakeSnapshot();
    ParticleResult result = ParticleResult::kOk;
    size_t hint = 0;
    for (size_t i = 0; i < snapshot.size() && result == ParticleResult::kOk; ++i) {
        const long index = Find(snapshot[i], hint);
        if (index < 0) continue;
        hint = static_cast<size_t>(index) + 1;
        Ref<ParticleSystemBase> descendant = entries_[index].system;
        WorkingScope working(working_, descendant.get());
        // With draw false the descendants are still visited, so their on-render callbacks run
        // although nothing is drawn. The parent's own body is drawn after them.
        result = descendant->Render(draw);
    }
    ReturnSnapshot(std::move(snapshot));
    if (result != ParticleResult::kOk) return result;
    if (draw && !dying) renderer.Draw(body);
    return Called(Notify(kParticleOnRender, nullptr));
}

// Searches everything below system for this parent, since listing one of its own ancestors would
// make updates and renders run in a circle. Marking visited systems means that one reachable by
// several paths is searched only once.
bool ParticleSystemParent::WouldCycle(ParticleSystemBase* system) const {
    if (system == this) return true;
    const uint64_t mark = NextVisitMark();
    try {
        std::vector<ParticleSystemBase*> pending = {system};
        system->visit_mark = mark;
        while (!pending.empty()) {
            ParticleSystemBase* next = pending.back();
            pending.pop_back();
            if (next->type() != PS_PARENT) continue;
            for (const Entry& entry : static_cast<ParticleSystemParent*>(next)->entries_) {
                ParticleSystemBase* below = entry.system.get();
                if (below == this) return true;
                if (below->visit_mark != mark) {
                    below->visit_mark = mark;
                    pending.push_back(below);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return true;  // cannot tell: refuse
    }
    return false;
}

ParticleResult ParticleSystemParent::Append(ParticleSystemBase* system, bool hosted) {
    if (WouldCycle(system)) return ParticleResult::kCycle;
    try {
        // If the push throws, the serial may already be used up, which does no harm because
        // serials only have to differ.
        entries_.push_back(Entry{Ref<ParticleSystemBase>(system), hosted, next_serial_++});
    } catch (const std::bad_alloc&) {
        return ParticleResult::kNoMemory;
    }
    ++version_;
    return ParticleResult::kOk;
}

ParticleResult ParticleSystemParent::Adopt(ParticleSystemBase* system) {
    // Checked before the body is touched, so a system refused here keeps its state.
    if (WouldCycle(system)) return ParticleResult::kCycle;
    Ref<ParticleSystemBase> keep(system);
    initializer.Initialize(system->body, body);
    system->dying = false;
    system->finished = false;
    // When the callback fails, the system is not listed, but its body and flags have already been
    // reset.
    if (!system->Notify(kParticleOnBirth, this)) return ParticleResult::kCallbackFailed;
    // on_birth may have changed the tree; Append looks again.
    return Append(system, false);
}

// Unlike Adopt, this leaves the body and flags as they are and sends no birth notice. Update
// removes a hosted entry once it has finished instead of spawning it again.
ParticleResult ParticleSystemParent::Host(ParticleSystemBase* system) { return Append(system, true); }

ParticleSystemBase* ParticleSystemParent::Get(int id) const {
    for (const Entry& entry : entries_) {
        if (entry.system->id() == id) return entry.system.get();
    }
    return nullptr;
}

bool ParticleSystemParent::ContainsGroup(int group) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [group](const Entry& entry) { return entry.system->group == group; });
}

std::vector<Ref<ParticleSystemBase>> ParticleSystemParent::GetGroup(int group) const {
    std::vector<Ref<ParticleSystemBase>> found;
    for (const Entry& entry : entries_) {
        if (entry.system->group == group) found.push_back(entry.system);
    }
    return found;
}

template <class Match>
void ParticleSystemParent::RemoveWhere(Match match) {
    const auto end = std::remove_if(entries_.begin(), entries_.end(), match);
    // Returning here leaves the version alone when nothing matched, so a removal without effect
    // does not make a running Sort give up.
    if (end == entries_.end()) return;
    entries_.erase(end, entries_.end());
    ++version_;
}

Ref<ParticleSystemBase> ParticleSystemParent::Extract(int id) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].system->id() != id) continue;
        Ref<ParticleSystemBase> system = std::move(entries_[i].system);
        entries_.erase(entries_.begin() + static_cast<long>(i));
        ++version_;
        return system;
    }
    return Ref<ParticleSystemBase>();
}

std::vector<Ref<ParticleSystemBase>> ParticleSystemParent::ExtractGroup(int group) {
    // The references are copied out first, so the systems outlive their removal from the list.
    std::vector<Ref<ParticleSystemBase>> found = GetGroup(group);
    RemoveGroup(group);
    return found;
}

void ParticleSystemParent::Remove(int id) {
    RemoveWhere([id](const Entry& entry) { return entry.system->id() == id; });
}

void ParticleSystemParent::RemoveGroup(int group) {
    RemoveWhere([group](const Entry& entry) { return entry.system->group == group; });
}

void ParticleSystemParent::Unique() {
    // One system has one id, so the first entry of each system stays.
    const uint64_t mark = NextVisitMark();
    // Entries are tested from front to back, and the first of each system sets the mark that later
    // ones find: A, B, A becomes A, B. The marks live in the systems, so it does not matter if the
    // algorithm copies the lambda.
    RemoveWhere([mark](const Entry& entry) {
        if (entry.system->visit_mark == mark) return true;
        entry.system->visit_mark = mark;
        return false;
    });
}

void ParticleSystemParent::Clear() {
    entries_.clear();
    ++version_;
}

void ParticleSystemParent::Reorder(std::vector<Entry> entries) {
    // The previous entries end up in the parameter and are released when it is destroyed, after
    // the new list is in place.
    entries_.swap(entries);
    ++version_;
}
