// vx-gl shader helpers: compiling, linking and loading programs described
// by key/value files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/vx-gl/vx_test.h"

namespace fs = std::filesystem;

namespace talvek_test {
namespace {

// Shader sources are compiled and linked through the driver's own exports, first directly from
// strings and then from description files naming a fragment and a vertex source. The fixture
// builds a temporary folder with a sources subfolder and points the driver at both through
// environment variables, so these have to be set before a load call. Failure is reported as the
// number 0, and success as any other value.
constexpr unsigned kFragment = 0x8B30;  // GL_FRAGMENT_SHADER
constexpr unsigned kVertex = 0x8B31;  // GL_VERTEX_SHADER

const char kGoodFragment[] = "#version 130\nvoid main() { gl_FragColor = gl_Color; }\n";
const char kGoodVertex[] = "#version 130\nvoid main() { gl_FrontColor = gl_Color; gl_Position = ftransform(); }\n";

// The two folders hold the same source names, so a load case differs by its description and the
// export used, not by which files exist.
class ShaderTest : public VxTest {
protected:
    void SetUp() override {
        VxTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        folder_ = fs::temp_directory_path() / ("vxgl_shaders_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "sources");
        Write("frag.glsl", kGoodFragment);
        Write("vert.glsl", kGoodVertex);
        Write("sources/frag.glsl", kGoodFragment);
        Write("sources/vert.glsl", kGoodVertex);
        // A source that fails to compile. (A program linked from two shaders of
        // the wrong stage trips a use-after-free inside Mesa's linker.)
        Write("broken.glsl", "#version 130\nthis is not GLSL\n");
        Write("sources/broken.glsl", "#version 130\nthis is not GLSL\n");
        setenv("TALVEK_VXGL_SHADERS", folder_.c_str(), 1);
        setenv("TALVEK_VXGL_SHADER_SOURCES", (folder_ / "sources").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TALVEK_VXGL_SHADERS");
        unsetenv("TALVEK_VXGL_SHADER_SOURCES");
        // With an error code argument remove_all reports a failure there instead of throwing out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // driver reads it. The target folder must already exist.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
    fs::path folder_;
};

TEST_F(ShaderTest, CreateShaderCompilesOrReportsZero) {
    auto create = VX_EXPORT(XS_CreateShader);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create("", kFragment), 0u);
    EXPECT_EQ(create(nullptr, kFragment), 0u);
    EXPECT_EQ(create("#version 130\nthis is not GLSL", kFragment), 0u);
    EXPECT_NE(create(kGoodFragment, kFragment), 0u);
}

// The fragment shader comes first and the vertex shader second. A 0 left by a failed compile is
// refused in either place, and so are two valid shaders in the wrong order.
TEST_F(ShaderTest, CreateProgramChecksItsShaders) {
    auto create = VX_EXPORT(XS_CreateShader);
    auto link = VX_EXPORT(XS_CreateProgram);
    const unsigned fragment = create(kGoodFragment, kFragment);
    const unsigned vertex = create(kGoodVertex, kVertex);
    EXPECT_EQ(link(0, vertex), 0u);
    EXPECT_EQ(link(fragment, 0), 0u);
    EXPECT_EQ(link(vertex, fragment), 0u);  // the types swapped
    EXPECT_NE(link(fragment, vertex), 0u);
    EXPECT_NE(VX_EXPORT(LoadEmbeddedShader)(), 0u);
}

// system chooses XS_LoadSystemShader over XS_LoadShader, and loads says whether a nonzero program
// is expected.
struct LoadCase {
    const char* name;
    const char* description;  // written as desc.txt unless null
    const char* file;
    bool system;
    bool loads;
};

class LoadShaderTest : public ShaderTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadShaderTest, LoadsTheDescribedProgram) {
    const LoadCase& c = GetParam();
    // A null description writes no file, which is how the missing_file case gets its missing
    // description.
    if (c.description) Write("desc.txt", c.description);
    const unsigned program = c.system ? VX_EXPORT(XS_LoadSystemShader)(c.file) : VX_EXPORT(XS_LoadShader)(c.file);
    EXPECT_EQ(program != 0, c.loads);
}

// The from_system case ends its lines in CR LF, so a carriage return must not become part of a
// file name. In source_outside, ../frag.glsl seen from the sources folder is a real and valid
// shader, so the load must fail because the name leaves the folder, not because the file is
// absent.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadShaderTest,
    ::testing::Values(LoadCase{"from_sources", "fragment=frag.glsl\nvertex=vert.glsl\n", "desc.txt", false, true},
                      LoadCase{"from_system", "fragment=frag.glsl\r\nvertex=vert.glsl\r\n", "desc.txt", true, true},
                      LoadCase{"missing_file", nullptr, "none.txt", false, false},
                      LoadCase{"missing_key", "fragment=frag.glsl\n", "desc.txt", false, false},
                      LoadCase{"missing_source", "fragment=frag.glsl\nvertex=gone.glsl\n", "desc.txt", true, false},
                      LoadCase{"source_outside", "fragment=../frag.glsl\nvertex=vert.glsl\n", "desc.txt", false, false},
                      LoadCase{"name_outside", "fragment=frag.glsl\nvertex=vert.glsl\n", "../desc.txt", false, false},
                      LoadCase{"bad_source", "fragment=broken.glsl\nvertex=vert.glsl\n", "desc.txt", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvek_test
