/*
 * Gives every system its id at construction and switches the kill and revive flags before telling
 * the observer, so that a callback already sees the new state.
 */
#include "engine/particles/particle_system.h"

namespace {

// Every system ever made, clones included, takes the next number.
int NextSystemId() {
    static int next_id = 0;
    return next_id++;
}

}  // namespace

ParticleSystemBase::ParticleSystemBase(ParticleSystemType type) : type_(type), id_(NextSystemId()) {}

// The copy starts without an observer because a script record belongs to one system; visit_mark is
// not copied and restarts at 0.
ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& other)
    : RefCounted(other),
      group(other.group),
      halted(other.halted),
      hidden(other.hidden),
      cursed(other.cursed),
      dying(other.dying),
      finished(other.finished),
      body(other.body),
      initializer(other.initializer),
      updater(other.updater),
      renderer(other.renderer),
      observer(nullptr),
      type_(other.type_),
      id_(NextSystemId()) {}

ParticleResult ParticleSystemBase::Kill() {
    dying = true;
    return Notify(kParticleOnDeath, nullptr) ? ParticleResult::kOk : ParticleResult::kCallbackFailed;
}

ParticleResult ParticleSystemBase::Revive() {
    dying = false;
    // Cleared as well, since finished implies dying.
    finished = false;
    return Notify(kParticleOnBirth, nullptr) ? ParticleResult::kOk : ParticleResult::kCallbackFailed;
}
