// The synthesizer object ("sfxr") of the script interface and CreateSfxr.
#pragma once

void RegisterSfxrScript();
