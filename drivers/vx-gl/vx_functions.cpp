// OpenGL 2.x/3.x entry points, fetched through SDL once the first context
// is current. Each look-up is logged to ./vxgl.log; a missing one is also
// reported on standard error and leaves that feature unusable.
#include <cstdio>
#include <string>
#include <vector>

#include "drivers/vx-gl/vx_state.h"

namespace vxgl {

// Entry points shared by the driver's drawing code, empty until LoadGlFunctions has run. A slot
// whose look-up failed stays null, except GenerateMipmap, which then gets a function that does
// nothing.
GlFunctions gl;

namespace {

// The slot's own type supplies the cast, so a name and its slot are all a caller passes. The slot
// is written even when the look-up fails, which leaves it null.
template <typename Function>
void Fetch(const char* name, Function* slot) {
    *slot = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    const std::string line = std::string(*slot ? "Opened Function " : "Could not open Function ") + name + "\n";
    if (!*slot) std::fprintf(stderr, "[VX-GL] Init Error: %s is not present in OpenGL library.\n", name);
    AppendLog(line.c_str());
}

// Takes the place of a missing glGenerateMipmap so that callers need no separate path; the texture
// then keeps level 0 only.
void APIENTRY GenerateNoMipmap(GLenum) {}

PFNGLCOPYIMAGESUBDATANVPROC g_copy_nv = nullptr;
PFNGLCOPYIMAGESUBDATAPROC g_copy_core = nullptr;

// Gives the vendor function the signature of gl.CopyTextureLevel. Like the core variant below, it
// copies one whole level from corner to corner, so the target must already have storage of that
// size.
void CopyLevelNv(GLuint source, GLuint target, int level, int width, int height) {
    g_copy_nv(source, GL_TEXTURE_2D, level, 0, 0, 0, target, GL_TEXTURE_2D, level, 0, 0, 0, width, height, 1);
}

void CopyLevelCore(GLuint source, GLuint target, int level, int width, int height) {
    g_copy_core(source, GL_TEXTURE_2D, level, 0, 0, 0, target, GL_TEXTURE_2D, level, 0, 0, 0, width, height, 1);
}

// Goes through client memory: the source level is read back and written into the target.
// glGetTexImage returns the whole level whatever size is passed, so width and height must be that
// level's real size or the buffer does not match. glTexSubImage2D only replaces texels, so the
// target needs storage first. The target is left bound, as CloneImage had it before the call.
void CopyLevelSoftware(GLuint source, GLuint target, int level, int width, int height) {
    std::vector<PixelRGBA> texels(static_cast<size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, target);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

// Some GL libraries hand out a stub for any name; an extension function
// counts only when its extension or core version is there too.
bool HasCoreCopyImage() {
    // Both stay 0 if the version string is null or does not start with a number, and then only the
    // extension counts. "4.6.0" gives 4 and 6 and passes; "3.3" needs GL_ARB_copy_image.
    int major = 0;
    int minor = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version) std::sscanf(version, "%d.%d", &major, &minor);
    return major > 4 || (major == 4 && minor >= 3) || SDL_GL_ExtensionSupported("GL_ARB_copy_image");
}

}  // namespace

// Needs a current context, because the look-ups, the version and the extension tests all ask it. A
// second call returns at once and keeps the pointers. The result is true even when functions are
// missing; those show as null slots.
bool LoadGlFunctions() {
    if (gl.loaded) return true;
    Fetch("glGenBuffers", &gl.GenBuffers);
    Fetch("glDeleteBuffers", &gl.DeleteBuffers);
    Fetch("glBindBuffer", &gl.BindBuffer);
    Fetch("glBufferData", &gl.BufferData);
    Fetch("glBufferSubData", &gl.BufferSubData);
    Fetch("glCreateShader", &gl.CreateShader);
    Fetch("glDeleteShader", &gl.DeleteShader);
    Fetch("glShaderSource", &gl.ShaderSource);
    Fetch("glGetShaderiv", &gl.GetShaderiv);
    Fetch("glCompileShader", &gl.CompileShader);
    Fetch("glCreateProgram", &gl.CreateProgram);
    Fetch("glUseProgram", &gl.UseProgram);
    Fetch("glAttachShader", &gl.AttachShader);
    Fetch("glLinkProgram", &gl.LinkProgram);
    Fetch("glGetProgramiv", &gl.GetProgramiv);
    Fetch("glIsShader", &gl.IsShader);
    Fetch("glGetShaderInfoLog", &gl.GetShaderInfoLog);
    Fetch("glGetProgramInfoLog", &gl.GetProgramInfoLog);
    Fetch("glDeleteProgram", &gl.DeleteProgram);
    Fetch("glGetUniformLocation", &gl.GetUniformLocation);
    Fetch("glProgramUniform1f", &gl.ProgramUniform1f);
    Fetch("glBlendFuncSeparate", &gl.BlendFuncSeparate);
    Fetch("glCopyBufferSubData", &gl.CopyBufferSubData);
    Fetch("glGenerateMipmap", &gl.GenerateMipmap);
    Fetch("glBlendEquation", &gl.BlendEquation);
    // Fetched without Fetch, so its absence is neither logged nor reported.
    gl.Uniform4f = reinterpret_cast<PFNGLUNIFORM4FPROC>(SDL_GL_GetProcAddress("glUniform4f"));
    if (!gl.GenerateMipmap) {
        gl.GenerateMipmap = GenerateNoMipmap;
        // The nearest filter must then not refer to smaller levels, since none will be made.
        g_state.nearest_min_filter = GL_NEAREST;
    }

    g_copy_nv = SDL_GL_ExtensionSupported("GL_NV_copy_image")
                    ? reinterpret_cast<PFNGLCOPYIMAGESUBDATANVPROC>(SDL_GL_GetProcAddress("glCopyImageSubDataNV"))
                    : nullptr;
    g_copy_core = HasCoreCopyImage()
                      ? reinterpret_cast<PFNGLCOPYIMAGESUBDATAPROC>(SDL_GL_GetProcAddress("glCopyImageSubData"))
                      : nullptr;
    // The vendor copy comes first, then the core one, then the copy through memory, so
    // CopyTextureLevel is set on every path.
    if (g_copy_nv) {
        std::fprintf(stderr,
                     "[VX-GL] Init Warning: glCopyImageSubData is not present in OpenGL library. Using deprecated "
                     "hardware fallback.\n");
        gl.CopyTextureLevel = CopyLevelNv;
    } else if (g_copy_core) {
        gl.CopyTextureLevel = CopyLevelCore;
    } else {
        std::fprintf(stderr,
                     "[VX-GL] Init Warning: glCopyImageSubData is not available, and hardware fallbacks are not "
                     "available. Emulating in software.\n");
        gl.CopyTextureLevel = CopyLevelSoftware;
    }
    gl.loaded = true;
    return true;
}

}  // namespace vxgl
