// Child systems: a swarm of particles born from the system's body.
#include <new>

#include "engine/particles/particle_system.h"

// Keeps a body's swarm in one array whose room is reserved ahead, so that growing and resizing
// stay inside it. Update calls the on-update callback first, then ages and moves the particles,
// and after that re-initializes the dead ones in place. Once cursed or dying is set, dead
// particles are dropped instead, and a dying system is marked finished by the first Update that
// finds it empty. From then on Update and Render return at once. Creation and cloning give nullptr
// when memory runs out.
ParticleSystemChild* ParticleSystemChild::Create(uint32_t capacity) {
    if (capacity > kMaxCapacity) return nullptr;
    ParticleSystemChild* child = new (std::nothrow) ParticleSystemChild();
    if (child == nullptr) return nullptr;
    if (!child->Reserve(capacity)) {
        delete child;
        return nullptr;
    }
    return child;
}

ParticleSystemChild* ParticleSystemChild::Clone() const {
    ParticleSystemChild* clone = nullptr;
    try {
        clone = new ParticleSystemChild(*this);
        // Copying a vector need not copy its spare room, so the room is reserved again; without
        // this the clone's Grow could reallocate.
        clone->particles_.reserve(capacity_);
    } catch (const std::bad_alloc&) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void ParticleSystemChild::UpdateParticles() {
    // Every live particle is aged and moved exactly once per update; the
    // dead are handled afterwards, so a particle moved into a freed slot is
    // neither skipped nor updated twice.
    const ParticleUpdater forces = updater;
    Particle* particles = particles_.data();
    const size_t count = particles_.size();
    for (size_t i = 0; i < count; ++i) forces.Apply(particles[i]);

    const bool remove_dead = cursed || dying;
    for (size_t i = 0; i < particles_.size();) {
        Particle& particle = particles_[i];
        if (particle.life > 0) {
            ++i;
        } else if (remove_dead) {
            // Overwrites the dead particle with the last one and leaves i alone, so the moved one
            // is tested next. Lives 0, 5, 0 become 0, 5 and then just 5.
            particle = particles_.back();
            particles_.pop_back();
        } else {
            initializer.Initialize(particle, body);
            ++i;
        }
    }
}

ParticleResult ParticleSystemChild::Update() {
    if (finished || halted) return ParticleResult::kOk;
    if (dying && particles_.empty()) {
        finished = true;
        return ParticleResult::kOk;
    }
    if (!Notify(kParticleOnUpdate, nullptr)) return ParticleResult::kCallbackFailed;
    UpdateParticles();
    return ParticleResult::kOk;
}

ParticleResult ParticleSystemChild::Render(bool draw) {
    if (finished || hidden) return ParticleResult::kOk;
    if (draw) {
        particle_renderer.DrawAll(particles_.data(), particles_.size());
        if (!dying) renderer.Draw(body);
    }
    return Notify(kParticleOnRender, nullptr) ? ParticleResult::kOk : ParticleResult::kCallbackFailed;
}

void ParticleSystemChild::Grow() {
    if (capacity_ == 0) return;
    // Within the reserved capacity: never allocates.
    if (particles_.size() < capacity_) particles_.emplace_back();
    // In a full swarm nothing was added, so this restarts the last particle. The return on zero
    // capacity ensures that back() has an element.
    initializer.Initialize(particles_.back(), body);
}

void ParticleSystemChild::Shrink() {
    if (!particles_.empty()) particles_.pop_back();
}

void ParticleSystemChild::Resize(uint32_t count) {
    if (count > capacity_) count = capacity_;
    if (count <= particles_.size()) {
        particles_.resize(count);
        return;
    }
    while (particles_.size() < count) {
        particles_.emplace_back();
        initializer.Initialize(particles_.back(), body);
    }
}

bool ParticleSystemChild::Reserve(uint32_t count) {
    if (count <= capacity_) return true;
    if (count > kMaxCapacity) return false;
    try {
        particles_.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Raised only after the allocation succeeded, so a failed call leaves the old limit in force.
    capacity_ = count;
    return true;
}
