// Drawing state of blits and primitives. Blits draw textured quads blended by
// their mode; every primitive draws untextured with BLEND, blending turned off
// for one whose colours are all opaque. Runs of blits (a tile map) or of
// shapes change no state between them: each side puts the state it needs in
// place only when the last drawing left another.
#include "drivers/talvek_gl/gl_state.h"

#ifndef GL_FUNC_ADD
#define GL_FUNC_ADD 0x8006
#endif
#ifndef GL_FUNC_REVERSE_SUBTRACT
#define GL_FUNC_REVERSE_SUBTRACT 0x800B
#endif

namespace talvek_gl {
namespace {

enum { MODE_BLEND = 0, MODE_ADD = 4, MODE_SUBTRACT = 5, MODE_MULTIPLY = 6 };

// REPLACE, RGB_ONLY, ALPHA_ONLY, AVERAGE and INVERT blend like BLEND on the screen.
int BlendClass(int mode) {
    return mode == MODE_ADD || mode == MODE_SUBTRACT || mode == MODE_MULTIPLY ? mode : MODE_BLEND;
}

void Equation(GLenum mode) {
    if (g_state.blend_equation) g_state.blend_equation(mode);
}

void ApplyBlend(int blend_class) {
    switch (blend_class) {
        case MODE_ADD:
            Equation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case MODE_SUBTRACT:
            Equation(GL_FUNC_REVERSE_SUBTRACT);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case MODE_MULTIPLY:
            Equation(GL_FUNC_ADD);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        default:
            Equation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    g_state.blend_class = blend_class;
}

void UseTexturing(bool on) {
    if (g_state.texturing == on) return;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    g_state.texturing = on;
}

void SetBlending(bool on) {
    if (g_state.blending == on) return;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    g_state.blending = on;
}

void BeginUntextured(GLenum primitive, bool blending) {
    g_state.freshly_cleared = false;
    UseTexturing(false);
    if (g_state.blend_class != MODE_BLEND) ApplyBlend(MODE_BLEND);
    SetBlending(blending);
    glBegin(primitive);
}

}  // namespace

void ResetRenderState() {
    ApplyBlend(MODE_BLEND);
    glEnable(GL_BLEND);
    g_state.blending = true;
    glDisable(GL_TEXTURE_2D);
    g_state.texturing = false;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_state.replacing = false;
    g_state.color_known = false;
    g_state.clear_color_known = false;
    g_state.freshly_cleared = false;
}

void PrepareBlit(int mode) {
    g_state.freshly_cleared = false;
    UseTexturing(true);
    const int blend_class = BlendClass(mode);
    if (g_state.blend_class != blend_class) ApplyBlend(blend_class);
}

void BeginShape(GLenum primitive) { BeginUntextured(primitive, true); }

// Source alpha 255 makes BLEND's result the source colour exactly, also
// between vertices: alpha interpolated between opaque ones stays opaque.
void BeginOpaqueShape(GLenum primitive) { BeginUntextured(primitive, g_state.filter == GL_LINEAR); }

// Source alpha 255 makes BLEND's result the source colour exactly; the
// margins of one-to-one sampling keep every texel inside the image.
void UseBlendingFor(const TextureImage* image, PixelRGBA color) {
    const bool unchanged_by_blending = g_state.blend_class == MODE_BLEND && image->alpha_class == ALPHA_OPAQUE &&
                                       color.alpha == 255 && g_state.filter == GL_NEAREST && !image->reduced;
    SetBlending(!unchanged_by_blending);
}

void UseBlending() { SetBlending(true); }

void UseTextureColor(PixelRGBA color) {
    const bool replace = PackColor(color) == 0xFFFFFFFFu;
    if (g_state.replacing == replace) return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
    g_state.replacing = replace;
}

}  // namespace talvek_gl
