// The built-in shader program (texel × vertex colour) and the helpers that
// compile, link and load shader programs from files.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_key_value.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Every program built here uses this vertex stage. It reads the compatibility built-ins
// (gl_Vertex, gl_Color, gl_MultiTexCoord0), so positions, colours and texture coordinates must
// arrive through the fixed-function arrays, and the projection through the matrix stack.
const char kVertexShader[] =
    "#version 130\n"
    "uniform float ScreenWidth;\n"
    "uniform float ScreenHeight;\n"
    "void main()\n"
    "{\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_FrontColor = gl_Color;\n"
    "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "}\n";

// gl_Color here is the interpolated gl_FrontColor of the vertex stage. A sampler uniform starts at
// 0 after linking, so textureSampler reads texture unit 0 unless it is set otherwise.
const char kFragmentShader[] =
    "#version 130\n"
    "uniform sampler2D textureSampler;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(textureSampler, gl_TexCoord[0].st) * gl_Color;\n"
    "}\n";

// For shapes, whose texel is always the white one: texel × colour is the
// colour, without sampling (which the rasteriser does far more slowly).
const char kPlainFragmentShader[] =
    "#version 130\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = gl_Color;\n"
    "}\n";

// For images drawn in white: texel × white is the texel, and a program that
// only samples lets the rasteriser copy texels where it can (an unblended
// rectangle becomes a plain copy) instead of multiplying every one.
const char kTexelFragmentShader[] =
    "#version 130\n"
    "uniform sampler2D textureSampler;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(textureSampler, gl_TexCoord[0].st);\n"
    "}\n";

// For shapes of one colour: the colour given once as a uniform. A colour
// that varies per vertex costs the rasteriser its interpolation for every
// primitive, even when all vertices agree; a uniform costs nothing, and the
// value (the byte over 255) is the one the vertices would give.
const char kOneColorFragmentShader[] =
    "#version 130\n"
    "uniform vec4 Colour;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = Colour;\n"
    "}\n";

// Returns 0 both when no name could be made and when compiling fails; the failed shader is deleted
// first, so a caller only has to delete a non-zero result.
GLuint QuietShader(const char* source, GLenum type) {
    const GLuint shader = gl.CreateShader(type);
    if (!shader) return 0;
    // The null length array tells OpenGL that the source ends at its NUL.
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Must run while the shader still exists, so XS_CreateShader calls it before deleting the failed
// shader.
void PrintShaderLog(GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing NUL: 0 means no log and 1 an empty one.
    if (length <= 1) {
        std::printf("[VX-GL] Error: No log was written.\n");
        return;
    }
    // One zeroed byte beyond what OpenGL may write keeps the text terminated even if nothing is
    // written: a length of 120 gives a buffer of 121.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    gl.GetShaderInfoLog(shader, length, nullptr, text.data());
    std::printf("%s\n", text.data());
}

// Unlike PrintShaderLog, stays silent when the log is empty.
void PrintProgramLog(GLuint program) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return;
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    gl.GetProgramInfoLog(program, length, nullptr, text.data());
    std::printf("%s\n", text.data());
}

// Covers each entry point called through gl in the functions below and above. These are pointers
// fetched at run time, so the test has to come before the first call; a newly used entry point
// belongs in this list too.
bool ShaderFunctionsPresent() {
    return gl.CreateShader && gl.ShaderSource && gl.CompileShader && gl.GetShaderiv && gl.DeleteShader &&
           gl.GetShaderInfoLog && gl.CreateProgram && gl.AttachShader && gl.LinkProgram && gl.GetProgramiv &&
           gl.GetProgramInfoLog && gl.DeleteProgram && gl.IsShader;
}

// If the query fails, type keeps its 0, which equals neither shader type, so the caller's
// comparison rejects it.
GLint ShaderType(GLuint shader) {
    GLint type = 0;
    gl.GetShaderiv(shader, GL_SHADER_TYPE, &type);
    return type;
}

// The folder of this library, found once while it loads.
std::string& LibraryFolder() {
    // A local static is constructed on first use, so FindLibraryFolder can fill it while the
    // library loads, whatever the order in which other globals are initialised.
    static std::string folder;
    return folder;
}

// Running at load time matters for a relative library path: realpath resolves it against the
// current directory, which the program may change later. If the lookup fails the folder stays
// empty, and the default in FolderFrom becomes the relative "shaders/".
__attribute__((constructor)) void FindLibraryFolder() {
    Dl_info info;
    // The address of a function in this library makes dladdr report this library's file rather
    // than the main program's.
    if (!dladdr(reinterpret_cast<void*>(&FindLibraryFolder), &info) || !info.dli_fname) return;
    std::string library = info.dli_fname;
    // With a null buffer realpath allocates the result, hence the free. If it fails, the path from
    // dladdr is used as it stands.
    if (char* absolute = realpath(info.dli_fname, nullptr)) {
        library = absolute;
        std::free(absolute);
    }
    // The slash is kept, so "/opt/x/lib.so" gives "/opt/x/" and names can be appended directly.
    const size_t slash = library.find_last_of('/');
    if (slash != std::string::npos) LibraryFolder() = library.substr(0, slash + 1);
}

// An unset and an empty variable both select the default folder.
std::string FolderFrom(const char* variable) {
    const char* value = std::getenv(variable);
    std::string folder = value && value[0] ? value : LibraryFolder() + "shaders/";
    // The folder is never empty here, since the default ends in "shaders/", so back() is valid.
    // Callers append file names without a separator.
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The environment is read at each call, so a changed variable counts from the next load on.
std::string ShaderFolder() { return FolderFrom("TALVEK_VXGL_SHADERS"); }
std::string ShaderSourceFolder() { return FolderFrom("TALVEK_VXGL_SHADER_SOURCES"); }

// Reads the description file and the two sources it names.
bool ReadShaderSources(const std::string& name, const std::string& source_folder, std::string* fragment,
                       std::string* vertex) {
    // The description always comes from this folder; only the two sources are looked up in
    // source_folder, which may be a different one.
    const std::string folder = ShaderFolder();
    // The name is checked before it is joined to a path, so a rejected name never reaches the file
    // system.
    if (!IsContainedName(name) || !IsFolder(folder) || !IsFile(folder + name)) return false;
    KeyValueFile description;
    if (!OpenKeyValueFile(folder + name, &description)) return false;
    std::string fragment_file;
    std::string vertex_file;
    if (!ReadKeyValue(description, "fragment", &fragment_file) || !ReadKeyValue(description, "vertex", &vertex_file)) {
        return false;
    }
    // The description file is outside input: its names may not leave the folder.
    if (!IsContainedName(fragment_file) || !IsContainedName(vertex_file)) return false;
    if (!IsFolder(source_folder)) return false;
    // Both files must exist before either is read. If the second read fails, fragment may already
    // be filled, so the outputs count only when the result is true.
    return IsFile(source_folder + fragment_file) && IsFile(source_folder + vertex_file) &&
           LoadTextFile(source_folder + fragment_file, fragment) && LoadTextFile(source_folder + vertex_file, vertex);
}

// Either shader may be 0 after a failed compile; XS_CreateProgram reports that and returns 0, so
// nothing is checked in between.
GLuint ProgramFromSources(const std::string& fragment, const std::string& vertex) {
    const GLuint fragment_shader = XS_CreateShader(fragment.c_str(), GL_FRAGMENT_SHADER);
    const GLuint vertex_shader = XS_CreateShader(vertex.c_str(), GL_VERTEX_SHADER);
    const GLuint program = XS_CreateProgram(fragment_shader, vertex_shader);
    // A linked program keeps its shaders alive; the names are no longer needed.
    if (fragment_shader) gl.DeleteShader(fragment_shader);
    if (vertex_shader) gl.DeleteShader(vertex_shader);
    return program;
}

// The built-in vertex shader with the fragment shader, made without messages.
GLuint QuietProgram(const char* fragment_source) {
    if (!ShaderFunctionsPresent()) return 0;
    const GLuint vertex = QuietShader(kVertexShader, GL_VERTEX_SHADER);
    const GLuint fragment = QuietShader(fragment_source, GL_FRAGMENT_SHADER);
    GLuint program = 0;
    // If only one shader compiled, program stays 0 and the deletions below still release the
    // other.
    if (vertex && fragment) {
        program = gl.CreateProgram();
        gl.AttachShader(program, vertex);
        gl.AttachShader(program, fragment);
        gl.LinkProgram(program);
        GLint linked = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            gl.DeleteProgram(program);
            program = 0;
        }
    }
    // Reached on success and failure alike. Shaders attached to a live program are only marked for
    // deletion and go with it; otherwise they are freed at once.
    if (vertex) gl.DeleteShader(vertex);
    if (fragment) gl.DeleteShader(fragment);
    return program;
}

}  // namespace

GLuint BuildPlainProgram() { return QuietProgram(kPlainFragmentShader); }

GLuint BuildTexelProgram() { return QuietProgram(kTexelFragmentShader); }

GLuint BuildOneColorProgram() { return QuietProgram(kOneColorFragmentShader); }

// Built through the XS_ functions, so unlike the quiet programs it prints its compile and link
// messages.
GLuint BuildEmbeddedProgram() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    std::printf("%s\n", version ? version : "No version string found for GLSL. Assuming 1.10 compliance.");
    const GLuint program = ProgramFromSources(kFragmentShader, kVertexShader);
    if (!program) {
        std::printf("[VX-GL] %s Error: Could not create embedded program. Something is seriously wrong here.\n",
                    "LoadEmbeddedShader");
    }
    // Pushes the messages out even when stdout is a pipe or file and therefore fully buffered.
    std::fflush(stdout);
    return program;
}

}  // namespace vxgl

using namespace vxgl;

// Each call links a new program; nothing is cached here.
unsigned int LoadEmbeddedShader() {
    if (!g_state.context || !ShaderFunctionsPresent()) return 0;
    return BuildEmbeddedProgram();
}

// An empty source is reported even without a context, while a missing context or entry point
// returns 0 silently.
unsigned int XS_CreateShader(const char* source, unsigned int type) {
    if (!source || source[0] == '\0') {
        std::printf("[VX-GL] Error: Emtpy string given.\n");
        return 0;
    }
    if (!g_state.context || !ShaderFunctionsPresent()) return 0;
    const GLuint shader = gl.CreateShader(type);
    if (shader == 0) {
        std::printf("[VX-GL] Error: Something went terribly wrong, the shader index was 0.\n");
        return 0;
    }
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        std::printf("[VX-GL] Info: Shader compiled ok. ID number %i.\n", static_cast<int>(shader));
        return shader;
    }
    std::printf("[VX-GL] Error: Failed to compile shader.\n");
    PrintShaderLog(shader);
    gl.DeleteShader(shader);
    return 0;
}

unsigned int XS_CreateProgram(unsigned int fragment, unsigned int vertex) {
    if (!g_state.context || !ShaderFunctionsPresent()) return 0;
    // The name must be known to be a shader before ShaderType queries it, as querying any other
    // name raises an OpenGL error.
    const bool fragment_good = fragment != 0 && gl.IsShader(fragment);
    const bool vertex_good = vertex != 0 && gl.IsShader(vertex);
    if (!fragment_good || !vertex_good) {
        std::printf("[VX-GL] Error: One or more shader was invalid\n\tFrag %s\tVert %s\n",
                    fragment_good ? "good" : "bad", vertex_good ? "good" : "bad");
        return 0;
    }
    // Catches swapped arguments: a vertex shader given as fragment and the reverse prints both
    // messages before returning.
    const bool fragment_typed = ShaderType(fragment) == GL_FRAGMENT_SHADER;
    const bool vertex_typed = ShaderType(vertex) == GL_VERTEX_SHADER;
    if (!fragment_typed) std::printf("[VX-GL] Error: Invalid fragment shader.\n");
    if (!vertex_typed) std::printf("[VX-GL] Error: Invalid vertex shader.\n");
    if (!fragment_typed || !vertex_typed) {
        std::printf("[VX-GL] Error: Bad shader(s). Exiting.\n");
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, fragment);
    gl.AttachShader(program, vertex);
    std::printf("[VX-GL] Info: Linking Program.\n");
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        std::printf("[VX-GL] Info: Program linked ok.\n");
        // The shaders stay attached and are not deleted here; that is left to the caller, as
        // ProgramFromSources does.
        return program;
    }
    std::printf("[VX-GL] Error: Could not link program.\n");
    PrintProgramLog(program);
    gl.DeleteProgram(program);
    return 0;
}

// A null name becomes an empty one. Failures in reading, compiling and linking all end in the same
// closing message and a result of 0.
unsigned int XS_LoadShader(const char* name) {
    std::string fragment;
    std::string vertex;
    const std::string file = name ? name : "";
    GLuint program = 0;
    if (ReadShaderSources(file, ShaderSourceFolder(), &fragment, &vertex))
        program = ProgramFromSources(fragment, vertex);
    if (!program) std::printf("[VX-GL] %s Error: Could not create program from %s.\n", "XS_LoadShader", file.c_str());
    std::fflush(stdout);
    return program;
}

// Differs from XS_LoadShader in taking the sources from the description's own folder and in
// printing them before they are compiled.
unsigned int XS_LoadSystemShader(const char* name) {
    std::string fragment;
    std::string vertex;
    const std::string file = name ? name : "";
    GLuint program = 0;
    if (ReadShaderSources(file, ShaderFolder(), &fragment, &vertex)) {
        std::printf("[VX-GL] Frag Shader:\n%s\n\nVertex Shader:\n%s\n", fragment.c_str(), vertex.c_str());
        program = ProgramFromSources(fragment, vertex);
    }
    if (!program) {
        std::printf("[VX-GL] %s Error: Could not create program from %s.\n", "XS_LoadSystemShader", file.c_str());
    }
    std::fflush(stdout);
    return program;
}
