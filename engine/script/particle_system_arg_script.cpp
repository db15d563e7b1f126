/*
 * Accepts a script argument as a particle system record when its tag is that of a parent or a
 * child, and reports other arguments as errors.
 */
#include "engine/script/particle_system_arg_script.h"

bool ArgToParticleSystem(ScriptCall& call, unsigned index, ParticleSystemScriptRecord** out) {
    ScriptRecord* record = ArgToRecord(call.cx, call.Arg(index), {kKindParticleParent, kKindParticleChild},
                                       "Invalid particle system object");
    if (record == nullptr) return call.ArgumentError(index, "ParticleSystem");
    *out = static_cast<ParticleSystemScriptRecord*>(record);
    return true;
}
