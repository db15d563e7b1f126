// Particle systems. A child system (a swarm) owns an array of particles that
// it moves, ages, re-spawns and draws; a parent owns an ordered list of other
// systems (its descendants) and treats each one's body as a particle of its
// own. Nothing runs by itself: a game calls update and render once a frame.
//
// Callbacks run script code that may change anything, including the very
// lists being walked: parents walk a snapshot of their list and skip entries
// that went away meanwhile, and every system being worked on is held by a
// reference until its turn is over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/particles/ref_counted.h"

enum ParticleSystemType { PS_PARENT = 0, PS_CHILD = 1 };
enum ParticleShape { PS_SHAPE_NULL = 0, PS_SHAPE_RECTANGLE = 1, PS_SHAPE_ELLIPSE = 2 };
enum ParticleOrientation { PS_ORIENTATION_EXPLICIT = 0, PS_ORIENTATION_IMPLICIT = 1 };

struct Particle {
    float x = 0;
    float y = 0;
    float vel_x = 0;
    float vel_y = 0;
    float life = 1;
    float aging = 0;  // taken off life at every update
};

struct ParticleRange {
    float min = 0;
    float max = 0;
    // min + r × (max − min) for a fresh engine random r in [0, 1].
    double Pick() const;
};

// How a particle is (re)born relative to an origin particle.
struct ParticleInitializer {
    ParticleRange aging;
    int shape = PS_SHAPE_NULL;
    ParticleRange rect_x, rect_y;
    ParticleRange ellipse_angle, ellipse_a, ellipse_b;  // radians, radii
    int velocity_mode = PS_ORIENTATION_EXPLICIT;
    ParticleRange velocity_angle, velocity_a, velocity_b;

    void Initialize(Particle& particle, const Particle& origin) const;
};

struct ParticleUpdater {
    float force_x = 0;
    float force_y = 0;
    float damping = 0;  // the fraction of the velocity removed at every update

    void Apply(Particle& p) const {
        p.life -= p.aging;
        p.vel_x += force_x;
        p.vel_y += force_y;
        p.vel_x -= p.vel_x * damping;
        p.vel_y -= p.vel_y * damping;
        p.x += p.vel_x;
        p.y += p.vel_y;
    }
};

struct ParticleRenderer {
    DriverImage texture = nullptr;
    int blend_mode = 0;
    int offset_x = 0;
    int offset_y = 0;
    bool disabled = false;

    // The texture's top-left corner at the particle's truncated position
    // plus the offsets, through the driver's blended image blit.
    void Draw(const Particle& particle) const;
    void DrawAll(const Particle* particles, size_t count) const;
};

enum ParticleEvent { kParticleOnUpdate, kParticleOnRender, kParticleOnBirth, kParticleOnDeath, kParticleEventCount };

// What became of an operation that may run callbacks.
enum class ParticleResult {
    kOk,
    kCallbackFailed,  // a callback failed; its error is already reported
    kCycle,           // the system would become its own descendant
    kNoMemory,
    kTooDeep,         // systems nested deeper than kMaxParticleNesting
};

// Updates and renders of nested systems run inside one another; this bounds
// how deep, so that the stack never runs out.
constexpr int kMaxParticleNesting = 1000;

class ParticleSystemBase;

// The script side of a system: runs its callbacks. argument is the system
// passed to the callback (a parent), or none.
class ParticleObserver {
public:
    virtual ~ParticleObserver() = default;
    virtual bool OnParticleEvent(ParticleEvent event, ParticleSystemBase* argument) = 0;
};

class ParticleSystemBase : public RefCounted {
public:
    virtual ParticleResult Update() = 0;
    // draw false walks the systems and runs their callbacks without drawing
    // (a frame that is skipped).
    virtual ParticleResult Render(bool draw) = 0;

    ParticleSystemType type() const { return type_; }
    int id() const { return id_; }

    // Kill: dying, then on_death with no argument. Revive: alive again, then
    // on_birth with no argument.
    ParticleResult Kill();
    ParticleResult Revive();

    // Runs a callback through the observer (nothing without one).
    bool Notify(ParticleEvent event, ParticleSystemBase* argument) {
        return observer == nullptr || observer->OnParticleEvent(event, argument);
    }

    int group = 0;
    bool halted = false;    // update does nothing
    bool hidden = false;    // render does nothing
    bool cursed = false;    // the dead are removed instead of re-spawned
    bool dying = false;     // set by kill, cleared by revive
    bool finished = false;  // dying and empty
    Particle body;
    ParticleInitializer initializer;
    ParticleUpdater updater;
    ParticleRenderer renderer;  // draws the body
    ParticleObserver* observer = nullptr;

    // Marks used by the descendant walks of ParticleSystemParent.
    uint64_t visit_mark = 0;

protected:
    explicit ParticleSystemBase(ParticleSystemType type);
    ParticleSystemBase(const ParticleSystemBase& other);  // a copy with a new id and no observer

private:
    ParticleSystemType type_;
    int id_;
};

class ParticleSystemChild : public ParticleSystemBase {
public:
    // The largest swarm: its array stays below 1 GiB.
    static constexpr uint32_t kMaxCapacity = (uint32_t{1} << 30) / sizeof(Particle);

    // nullptr when the array of capacity particles cannot be had.
    static ParticleSystemChild* Create(uint32_t capacity);
    // A copy with a new id: flags, body, initializer, updater, renderers and
    // live particles. nullptr when out of memory.
    ParticleSystemChild* Clone() const;

    ParticleResult Update() override;
    ParticleResult Render(bool draw) override;

    uint32_t size() const { return static_cast<uint32_t>(particles_.size()); }
    uint32_t capacity() const { return capacity_; }
    const Particle* particles() const { return particles_.data(); }
    Particle* particles() { return particles_.data(); }

    // One more live particle, born from the body; at full capacity the last
    // one is born again.
    void Grow();
    // One fewer; an empty swarm stays empty.
    void Shrink();
    // count live particles (at most the capacity); new ones are born from
    // the body.
    void Resize(uint32_t count);
    // A capacity of at least count, keeping the live particles. False when
    // the memory cannot be had (nothing changes then).
    bool Reserve(uint32_t count);
    void Clear() { particles_.clear(); }

    ParticleRenderer particle_renderer;

private:
    ParticleSystemChild() : ParticleSystemBase(PS_CHILD) {}
    ParticleSystemChild(const ParticleSystemChild& other) = default;

    // Ages and moves every live particle once, then re-spawns or removes the
    // dead ones.
    void UpdateParticles();

    std::vector<Particle> particles_;  // the live ones; reserved to capacity_
    uint32_t capacity_ = 0;
};

class ParticleSystemParent : public ParticleSystemBase {
public:
    struct Entry {
        Ref<ParticleSystemBase> system;
        bool hosted;
        uint64_t serial;  // tells entries apart while lists change
    };

    ParticleSystemParent() : ParticleSystemBase(PS_PARENT) {}

    ParticleResult Update() override;
    ParticleResult Render(bool draw) override;

    // Adopt: the system's body is born from this body and the system is
    // revived (on_birth with this parent), then appended; this updater moves
    // its body. Host: appended as it is; its body is left alone. Both refuse
    // a system that is this one or holds it somewhere below.
    ParticleResult Adopt(ParticleSystemBase* system);
    ParticleResult Host(ParticleSystemBase* system);

    // Whether appending system here would close a loop.
    bool WouldCycle(ParticleSystemBase* system) const;

    const std::vector<Entry>& entries() const { return entries_; }
    // Counts every change of the list.
    uint64_t version() const { return version_; }

    ParticleSystemBase* Get(int id) const;
    bool Contains(int id) const { return Get(id) != nullptr; }
    bool ContainsGroup(int group) const;
    std::vector<Ref<ParticleSystemBase>> GetGroup(int group) const;
    Ref<ParticleSystemBase> Extract(int id);
    std::vector<Ref<ParticleSystemBase>> ExtractGroup(int group);
    void Remove(int id);
    void RemoveGroup(int group);
    void Unique();
    void Clear();
    // Puts the entries in a new order (the same entries, as from entries()).
    void Reorder(std::vector<Entry> entries);

    // Systems whose update or render is running below this parent right
    // now, innermost last; the script side keeps them alive.
    const std::vector<ParticleSystemBase*>& working() const { return working_; }

private:
    ParticleResult Append(ParticleSystemBase* system, bool hosted);
    // The index of the entry with serial, or -1 when it went away.
    long Find(uint64_t serial, size_t hint) const;
    template <class Match>
    void RemoveWhere(Match match);
    // The serials of the entries now, in order, in a buffer reused between
    // frames.
    std::vector<uint64_t> TakeSnapshot();
    void ReturnSnapshot(std::vector<uint64_t> snapshot);

    std::vector<Entry> entries_;
    uint64_t version_ = 0;
    uint64_t next_serial_ = 0;
    std::vector<uint64_t> snapshot_buffer_;
    std::vector<ParticleSystemBase*> working_;
};
