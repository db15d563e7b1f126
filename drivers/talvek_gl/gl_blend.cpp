// Blend modes of image blits. Primitives always blend source-over.
#include "drivers/talvek_gl/gl_state.h"

#ifndef GL_FUNC_ADD
#define GL_FUNC_ADD 0x8006
#endif
#ifndef GL_FUNC_REVERSE_SUBTRACT
#define GL_FUNC_REVERSE_SUBTRACT 0x800B
#endif

namespace talvek_gl {
namespace {

enum { MODE_ADD = 4, MODE_SUBTRACT = 5, MODE_MULTIPLY = 6 };

void Equation(GLenum mode) {
    if (g_state.blend_equation) g_state.blend_equation(mode);
}

}  // namespace

void SetBlendMode(int mode) {
    switch (mode) {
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
            RestoreBlendMode();
            break;
    }
}

void RestoreBlendMode() {
    Equation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace talvek_gl
