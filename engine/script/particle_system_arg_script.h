// The converter for particle system objects, shared like the other object
// converters: parent and child objects both pass, each with its own tag.
// The particle module derives its system records from
// ParticleSystemScriptRecord.
#pragma once

#include "engine/script/binding_script.h"

struct ParticleSystemScriptRecord : ScriptRecord {
    using ScriptRecord::ScriptRecord;
};

// The record of a particle system object (kKindParticleParent or
// kKindParticleChild) given as argument index; false after reporting
// "Invalid particle system object" and the argument message with the type
// word "ParticleSystem".
bool ArgToParticleSystem(ScriptCall& call, unsigned index, ParticleSystemScriptRecord** out);
