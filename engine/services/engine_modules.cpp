/*
 * Makes one fixed series of register and install calls, so that the script functions exist and the
 * resource hooks are filled before a run asks for them. The CGameEngine constructor starts it, and
 * a static flag turns each later call into a no-op, so several engines in one process share a
 * single installation. The runs then find the loaders through GetResourceHooks.
 */
#include "engine/services/engine_modules.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/animation_script.h"
#include "engine/graphics/font.h"
#include "engine/graphics/font_script.h"
#include "engine/graphics/color_script.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/image_script.h"
#include "engine/graphics/screen_script.h"
#include "engine/graphics/surface_script.h"
#include "engine/graphics/window_style.h"
#include "engine/graphics/window_style_script.h"
#include "engine/services/log_script.h"
#include "engine/script/data_script.h"
#include "engine/devices/audio.h"
#include "engine/devices/input_script.h"
#include "engine/devices/network_script.h"
#include "engine/devices/sfxr_script.h"
#include "engine/devices/sound_script.h"
#include "engine/map/map_engine_module.h"
#include "engine/map/spriteset_module.h"
#include "engine/particles/particle_script.h"

// A module that brings script functions (RegisterScriptModule) or fills
// resource hooks (GetResourceHooks) adds its Install call here, and its
// library to this folder's CMakeLists.
void InstallEngineModules() {
    static bool installed = false;
    if (installed) return;
    // Set before the calls below, so a call that came back here from one of them would return at
    // once instead of registering everything twice.
    installed = true;
    RegisterLogScript();
    RegisterDataScripts();
    RegisterInputScript();
    RegisterNetworkScript();
    InstallFontHooks();
    InstallWindowStyleHooks();
    InstallImageFileHooks();
    InstallAnimationHooks();
    RegisterFontScript();
    RegisterWindowStyleScript();
    RegisterColorScript();
    RegisterImageScript();
    RegisterSurfaceScript();
    RegisterScreenScript();
    RegisterSpritesetScript();
    InstallAudioHooks();
    RegisterSoundScript();
    RegisterSfxrScript();
    RegisterAnimationScript();
    RegisterParticleScript();
    RegisterMapEngineScript();
}
