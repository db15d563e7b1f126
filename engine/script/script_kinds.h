// The kind tags of script objects with a native record. A record's tag is
// compared before the record is used, so an object of one kind can never be
// taken for another. Every kind has its own value; add new kinds here.
#pragma once

#include <cstdint>

enum ScriptKind : uint32_t {
    kKindColor = 0x7a000001,
    kKindColorMatrix,
    kKindSurface,
    kKindImage,
    kKindFont,
    kKindWindowStyle,
    kKindSpriteset,
    kKindAnimation,
    kKindByteArray,
    kKindFile,
    kKindRawFile,
    kKindLog,
    kKindSound,
    kKindSoundEffect,
    kKindSfxr,
    kKindSocket,
    kKindMap,
    kKindTileset,
    kKindParticleParent,
    kKindParticleChild,
    kKindParticleInitializer,
    kKindParticleUpdater,
    kKindParticleRenderer,
    kKindParticleCallback,
    kKindParticleBody,
    kKindParticleDescendants,
    kKindParticleSwarm,
    kKindParticleSwarmRenderer,
};
