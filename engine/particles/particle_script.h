// The particle system objects of the script interface: "particle system
// parent" and "particle system child", each with its sub-objects (body,
// initializer, updater, renderer, callback, and the descendants or swarm
// object), and CreateParticleSystemParent / CreateParticleSystemChild.
//
// A native system has exactly one script object for its whole life. The
// object's record holds the system; the system points back at the record
// (its observer), which runs the callbacks. A parent's record marks the
// objects of its descendants and of the systems its update or render is
// working on during collections, so whatever a parent holds stays alive
// and is never collected half-way through its own update.
#pragma once

#include "engine/particles/particle_system.h"
#include "engine/script/particle_system_arg_script.h"

struct ParticleSystemRecord : ParticleSystemScriptRecord, ParticleObserver {
    ParticleSystemRecord(JSContext* context, ParticleSystemBase* native);
    ~ParticleSystemRecord() override;
    void Trace(JSTracer* tracer) override;
    bool OnParticleEvent(ParticleEvent event, ParticleSystemBase* argument) override;

    JSContext* cx;
    Ref<ParticleSystemBase> system;
    JS::Heap<JSObject*> object;
    JS::Heap<JS::Value> callbacks[kParticleEventCount];
    // The image objects whose driver images the body renderer (0) and the
    // particle renderer (1) draw.
    JS::Heap<JSObject*> textures[2];
};

// The record and the script object of a system (nullptr when it has none).
ParticleSystemRecord* RecordOfSystem(ParticleSystemBase* system);
JSObject* ObjectOfSystem(ParticleSystemBase* system);

// The one script object of a new system: the object, its sub-objects and its
// back link. nullptr when out of memory (nothing reported).
JSObject* NewParticleSystemObject(JSContext* cx, ParticleSystemBase* system);

// Defines the sub-objects (body, initializer, updater, renderer, callback;
// descendants or swarm) on a new system object.
bool DefineParticleSubObjects(JSContext* cx, JS::HandleObject object, ParticleSystemRecord& record);

// The message for a result other than kOk (kCallbackFailed is already
// reported); what names the operation ("update() failed"). Returns false
// for every result but kOk.
bool ReportParticleResult(ScriptCall& call, ParticleResult result, const char* what);

void RegisterParticleScript();
