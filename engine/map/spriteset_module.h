// Adds LoadSpriteset and CreateSpriteset (and with them the spriteset
// object) to every script host created from now on. Declared apart from
// spriteset_script.h so that the engine services can call it without seeing
// the script engine.
#pragma once

void RegisterSpritesetScript();
