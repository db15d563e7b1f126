// The sound ("sound") and sound effect ("sound effect") objects of the script
// interface with LoadSound, LoadSoundEffect, CreateSound and
// CreateSoundEffect.
#pragma once

#include <jsapi.h>

class CMidiStream;
class CSound;
class CSoundEffect;

// A new sound object holding references of its own to sound and midi
// (either may be null): the map engine's GetMapMusic wraps its music so.
// nullptr when out of memory, with nothing reported.
JSObject* NewSoundObject(JSContext* cx, CSound* sound, CMidiStream* midi);
// A new sound effect object holding a reference of its own to effect.
JSObject* NewSoundEffectObject(JSContext* cx, CSoundEffect* effect);

void RegisterSoundScript();
