// What the sub-objects of a system object share: their record and their
// classes, which live in the files of their kinds.
#pragma once

#include "engine/particles/particle_script.h"

// The record of a sub-object: the system it shows (held, so it stays valid
// whatever scripts do) and the system object, kept alive with it.
struct ParticlePartRecord : ScriptRecord {
    // which: 0 for the body renderer, 1 for a child's particle renderer.
    ParticlePartRecord(uint32_t kind_tag, ParticleSystemRecord& owner_record, int renderer_index);
    void Trace(JSTracer* tracer) override;

    Ref<ParticleSystemBase> system;
    JS::Heap<JSObject*> owner;
    int which;
};

const ScriptClass& InitializerClass();
const ScriptClass& DescendantsClass();
const ScriptClass& SwarmClass();
