// vx-gl.so exports the video driver contract and its own nine functions,
// under their plain names, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Compared as a whole set, so the order here is free, but adding or removing an exported function
// in the driver means editing this list.
const std::set<std::string> kExpected = {
    "GetDriverInfo", "InitVideoDriver", "CloseVideoDriver", "ToggleFullScreen", "FlipScreen",
    "SetClippingRectangle", "GetClippingRectangle", "CreateImage", "CloneImage", "GrabImage", "DestroyImage",
    "BlitImage", "BlitImageMask", "TransformBlitImage", "TransformBlitImageMask", "GetImageWidth",
    "GetImageHeight", "LockImage", "UnlockImage", "DirectBlit", "DirectTransformBlit", "DirectGrab", "DrawPoint",
    "DrawPointSeries", "DrawLine", "DrawGradientLine", "DrawLineSeries", "DrawBezierCurve", "DrawTriangle",
    "DrawGradientTriangle", "DrawPolygon", "DrawOutlinedRectangle", "DrawRectangle", "DrawGradientRectangle",
    "DrawOutlinedComplex", "DrawFilledComplex", "DrawGradientComplex", "DrawOutlinedEllipse", "DrawFilledEllipse",
    "DrawOutlinedCircle", "DrawFilledCircle", "DrawGradientCircle",
    // The contract's optional ones.
    "BlitImageRegions", "BlitImageRegionsScaled",
    // The driver's own.
    "ReadConfig", "WriteDefaultConfig", "ConfigureDriver", "CreateImageNerd", "LoadEmbeddedShader",
    "XS_CreateShader", "XS_CreateProgram", "XS_LoadShader", "XS_LoadSystemShader"};

TEST(VxExportsTest, LibraryExportsExactlyTheDriverFunctions) {
    // The posix format puts the name first and the type second, which the parsing below relies on;
    // the quotes keep a path with spaces in one piece.
    const std::string command = std::string("nm -D --defined-only --format=posix '") + VX_GL_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        std::istringstream fields(line);
        std::string name, type;
        fields >> name >> type;
        // T and t are code symbols and W weak ones; a C++ function exported without C linkage
        // would appear under its mangled name and fail the comparison.
        if (type == "T" || type == "t" || type == "W") exported.insert(name);
    }
    // A non-zero status means that nm failed, for example on a missing library, so its output
    // cannot be judged.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(exported, kExpected);
}

}  // namespace
