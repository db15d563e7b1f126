// The twenty tests of the engine's driver benchmark, each run for the same
// time twice: by a minimal OpenGL program (the floor: state set once, then
// immediate-mode drawing of the same shapes, which Mesa merges into few
// draws) and by a driver loaded through the engine's binding, with the same
// operations and arguments as engine/startup/benchmark_routines.cpp. Both
// count finished work: each test ends with the queued rendering finished
// (glFinish, or a one-pixel grab through the driver) before its time is read.
//
//   SDL_VIDEODRIVER=offscreen build/benchmarks/vx-gl/vx_gl_floor_benchmark [ms] [driver file] [test] [rounds]
//
// Both draw into windows of exactly the screen's size, as the engine's
// benchmark does; each test alternates between the two contexts for a few
// rounds (3 by default) and keeps the best, so that other load on the
// machine hits both alike. Prints operations per second of the floor and the
// driver, and their ratio. The test argument picks the tests whose names
// start with it ("" for all).
#include <SDL.h>
#include <SDL_opengl.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/video/benchmark_pixels.h"
#include "engine/devices/video.h"
#include "engine/graphics/color.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kImageSize = 16;
constexpr int kShapeSize = 32;
constexpr PixelRGBA kHalfWhite = {255, 255, 255, 128};

using Clock = std::chrono::steady_clock;

// One row of the result table. Both functions get the deadline and choose their own repetition
// count, which Rate turns into operations per second.
struct Test {
    const char* name;
    // Sets up, repeats one operation until the deadline, finishes the GL work
    // and returns the number of operations.
    std::function<long(Clock::time_point)> floor;
    std::function<long(Clock::time_point)> driver;
};

// Waits for the queued rendering of the side being timed.
void (*g_finish)() = nullptr;

// Repeats operation(i) until the deadline. Queueing can run far ahead of
// rendering, so the work is finished every ~20 ms worth of operations (as
// the last chunk measured them): the backlog at the deadline stays small
// and the test takes about its time.
template <typename Operation>
long Repeat(Clock::time_point end, Operation&& operation) {
    // Also the index given to the operation. It goes on across chunks, so moving shapes do not
    // start over with each one.
    long count = 0;
    long chunk = 16;
    // The clock is read between chunks only, so the loop can pass the deadline by up to one chunk.
    // A deadline already past gives 0.
    while (Clock::now() < end) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < chunk; ++i) operation(count++);
        // Finishing before the second clock reading makes the chunk's time cover its rendering,
        // which the next chunk size depends on.
        g_finish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Scales the chunk towards 20 ms: 16 operations in 1 ms lead to 16 × 0.02 / 0.001 = 320,
        // and 320 in 40 ms lead back to 160. The 1e-6 avoids a division by zero, and the minimum
        // of 16 keeps a slow operation from rounding the chunk down to 0, which would loop without
        // doing any work.
        chunk = std::max(16L, static_cast<long>(chunk * 0.02 / std::max(seconds, 1e-6)));
    }
    return count;
}

void MovingQuad(long i, int x[4], int y[4]) {
    // The offset stays within 0 to 63, so the far corner reaches 79 at most and the square never
    // leaves the screen. Index 70 gives offset 6, with corners (6, 6), (22, 6), (22, 22) and (6,
    // 22).
    const int offset = static_cast<int>(i % 64);
    const int xs[4] = {offset, offset + kImageSize, offset + kImageSize, offset};
    const int ys[4] = {offset, offset, offset + kImageSize, offset + kImageSize};
    std::memcpy(x, xs, sizeof(xs));
    std::memcpy(y, ys, sizeof(ys));
}

// ---- the floor: one plain OpenGL context, fixed-function pipeline --------

GLuint FloorTexture(int width, int height, const std::vector<PixelRGBA>& pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The texture is still bound on return, and callers rely on that: FloorQuad draws with
    // whatever is bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Needed for more than looks: the default minifying filter expects mipmaps, and without them
    // the texture would be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void FloorQuad(const int x[4], const int y[4]) {
    // Paired by index with corners given clockwise from the top left. The first row of pixels
    // lands at the top because the projection puts y = 0 there.
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(u[i], v[i]);
        glVertex2i(x[i], y[i]);
    }
    glEnd();
}

void FloorBlit(int x, int y, int w, int h) {
    const int xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    FloorQuad(xs, ys);
}

// Every test starts from the same state: blending source-over, white, no texture.
void FloorReset() {
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The current colour outlasts a test and multiplies textured drawing, so a leftover tint would
    // darken later blits.
    glColor4ub(255, 255, 255, 255);
}

// Takes the count as its argument so that the whole Repeat loop runs first; the finish then falls
// inside the time Rate measures.
long FloorFinish(long count) {
    glFinish();
    return count;
}

long FloorBlitImage(Clock::time_point end, const std::vector<PixelRGBA>& pixels, int w, int h, int x, int y,
                    PixelRGBA tint) {
    // Made once per run, so its cost is spread over all the repetitions, unlike in FloorDirect.
    GLuint texture = FloorTexture(w, h, pixels);
    glEnable(GL_TEXTURE_2D);
    // Fixed-function texturing multiplies texels by this colour by default: white leaves them as
    // they are, and 128 in each channel roughly halves both colour and alpha.
    glColor4ub(tint.red, tint.green, tint.blue, tint.alpha);
    const long count = FloorFinish(Repeat(end, [&](long) { FloorBlit(x, y, w, h); }));
    glDeleteTextures(1, &texture);
    FloorReset();
    return count;
}

// A texture for each blit: refilling one that a queued draw still reads
// would wait for that draw.
long FloorDirect(Clock::time_point end, bool moving) {
    const std::vector<PixelRGBA> pixels = RandomPixels(kImageSize, kImageSize);
    glEnable(GL_TEXTURE_2D);
    const long count = FloorFinish(Repeat(end, [&](long i) {
        GLuint texture = FloorTexture(kImageSize, kImageSize, pixels);
        int x[4], y[4];
        // Index 0 keeps the square at the top-left corner, so the fixed and the moving test share
        // the same work.
        MovingQuad(moving ? i : 0, x, y);
        FloorQuad(x, y);
        // OpenGL lets a texture be deleted while a queued draw still uses it. Without this, each
        // repetition would leave one more texture behind.
        glDeleteTextures(1, &texture);
    }));
    FloorReset();
    return count;
}

long FloorLines(Clock::time_point end, PixelRGBA a, PixelRGBA b) {
    // Both ends get a colour even when they are equal, so plain and gradient lines issue the same
    // calls and differ only in values.
    return FloorFinish(Repeat(end, [&](long) {
        glBegin(GL_LINES);
        glColor4ub(a.red, a.green, a.blue, a.alpha);
        // With one unit per pixel, whole coordinates lie on pixel edges; the half moves the ends
        // to pixel centres.
        glVertex2f(0.5f, 0.5f);
        glColor4ub(b.red, b.green, b.blue, b.alpha);
        glVertex2f(kWidth + 0.5f, kHeight + 0.5f);
        glEnd();
    }));
}

long FloorTriangles(Clock::time_point end, const PixelRGBA colors[3]) {
    // Corners (16, 0), (31, 31) and (0, 31), the same as tri_x and tri_y in Tests, so both sides
    // fill the same triangle.
    const int x[3] = {kShapeSize / 2, kShapeSize - 1, 0}, y[3] = {0, kShapeSize - 1, kShapeSize - 1};
    return FloorFinish(Repeat(end, [&](long) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            // A colour applies to the vertices after it, so it has to come before glVertex2i.
            // Three equal colours give a flat triangle, different ones are blended across it.
            glColor4ub(colors[i].red, colors[i].green, colors[i].blue, colors[i].alpha);
            glVertex2i(x[i], y[i]);
        }
        glEnd();
    }));
}

long FloorRectangles(Clock::time_point end, const PixelRGBA colors[4]) {
    // Clockwise from the top left, so the gradient has red there, then green, blue and white at
    // the bottom left.
    const int x[4] = {0, kShapeSize, kShapeSize, 0}, y[4] = {0, 0, kShapeSize, kShapeSize};
    return FloorFinish(Repeat(end, [&](long) {
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glColor4ub(colors[i].red, colors[i].green, colors[i].blue, colors[i].alpha);
            glVertex2i(x[i], y[i]);
        }
        glEnd();
    }));
}

// ---- the same through the driver ------------------------------------------

const VideoDriverTable& Driver() { return GetVideoDriver(); }

long DriverFinish(long count) {
    // Only a place for the grab to write to; the value is not used.
    PixelRGBA pixel;
    Driver().DirectGrab(0, 0, 1, 1, &pixel);  // waits for everything queued
    return count;
}

long DriverBlit(Clock::time_point end, const std::vector<PixelRGBA>& pixels, int w, int h, int x, int y) {
    DriverImage image = Driver().CreateImage(w, h, pixels.data());
    // The grab in DriverFinish comes before DestroyImage, so the image outlives the blits that use
    // it.
    const long count = DriverFinish(Repeat(end, [&](long) { Driver().BlitImage(image, x, y, BLEND); }));
    Driver().DestroyImage(image);
    return count;
}

std::vector<Test> Tests() {
    // The tables and pixel arrays are static because the lambdas run after this function has
    // returned. Those without a capture can use them only for that reason.
    static const PixelRGBA gradient3[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    static const PixelRGBA half3[3] = {kHalfWhite, kHalfWhite, kHalfWhite};
    static const PixelRGBA gradient4[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    static const PixelRGBA grey4[4] = {{128, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 128, 128},
                                       {128, 128, 128, 128}};
    static const int tri_x[3] = {kShapeSize / 2, kShapeSize - 1, 0};
    static const int tri_y[3] = {0, kShapeSize - 1, kShapeSize - 1};
    static const std::vector<PixelRGBA> empty = FilledPixels(kImageSize, kImageSize, 0);
    static const std::vector<PixelRGBA> filled = FilledPixels(kImageSize, kImageSize, 255);
    // Filled once and used by both sides, so floor and driver blend exactly the same noise in each
    // round.
    static const std::vector<PixelRGBA> random = RandomPixels(kImageSize, kImageSize);
    static const std::vector<PixelRGBA> screen = FilledPixels(kWidth, kHeight, 255);
    // Not static, so the lambdas that use it copy it with [=].
    const PixelRGBA white = {255, 255, 255, 255};
    // The order here is the order of running and of the printed table.
    return {
        {"BlitImage (empty)", [=](auto end) { return FloorBlitImage(end, empty, 16, 16, 0, 0, white); },
         [](auto end) { return DriverBlit(end, empty, 16, 16, 0, 0); }},
        {"BlitImage (filled)", [=](auto end) { return FloorBlitImage(end, filled, 16, 16, 0, 0, white); },
         [](auto end) { return DriverBlit(end, filled, 16, 16, 0, 0); }},
        {"BlitImage (random)", [=](auto end) { return FloorBlitImage(end, random, 16, 16, 15, 15, white); },
         [](auto end) { return DriverBlit(end, random, 16, 16, 15, 15); }},
        {"BlitImageMask",
         [](auto end) { return FloorBlitImage(end, random, 16, 16, 0, 0, PixelRGBA{128, 128, 128, 128}); },
         [](auto end) {
             // The floor gets its tint from the vertex colour, while the driver is given the same
             // grey as a mask with MULTIPLY.
             DriverImage image = Driver().CreateImage(16, 16, random.data());
             const long count = DriverFinish(Repeat(end, [&](long) {
                 Driver().BlitImageMask(image, 0, 0, BLEND, PixelRGBA{128, 128, 128, 128}, MULTIPLY);
             }));
             Driver().DestroyImage(image);
             return count;
         }},
        {"TransformBlit",
         [](auto end) {
             // Bound once for the whole run: only the corners change between repetitions, so this
             // times the drawing and not the texture's creation.
             GLuint texture = FloorTexture(16, 16, random);
             glEnable(GL_TEXTURE_2D);
             const long count = FloorFinish(Repeat(end, [&](long i) {
                 int x[4], y[4];
                 MovingQuad(i, x, y);
                 FloorQuad(x, y);
             }));
             glDeleteTextures(1, &texture);
             FloorReset();
             return count;
         },
         [](auto end) {
             DriverImage image = Driver().CreateImage(16, 16, random.data());
             const long count = DriverFinish(Repeat(end, [&](long i) {
                 int x[4], y[4];
                 MovingQuad(i, x, y);
                 Driver().TransformBlitImage(image, x, y, BLEND);
             }));
             Driver().DestroyImage(image);
             return count;
         }},
        {"DirectBlit", [](auto end) { return FloorDirect(end, false); },
         [](auto end) {
             // The pixels go in with each call and no image is kept, matched on the floor's side
             // by a new texture for each quad.
             return DriverFinish(
                 Repeat(end, [&](long) { Driver().DirectBlit(0, 0, kImageSize, kImageSize, random.data()); }));
         }},
        {"DirectTransformBlit", [](auto end) { return FloorDirect(end, true); },
         [](auto end) {
             return DriverFinish(Repeat(end, [&](long i) {
                 int x[4], y[4];
                 MovingQuad(i, x, y);
                 Driver().DirectTransformBlit(x, y, kImageSize, kImageSize, random.data());
             }));
         }},
        {"Points",
         [](auto end) {
             // Set once outside the loop, as a point needs no other state. The reset afterwards
             // restores opaque white.
             glColor4ub(255, 255, 255, 128);
             const long count = FloorFinish(Repeat(end, [&](long) {
                 glBegin(GL_POINTS);
                 glVertex2f(0.5f, 0.5f);
                 glEnd();
             }));
             FloorReset();
             return count;
         },
         [](auto end) { return DriverFinish(Repeat(end, [&](long) { Driver().DrawPoint(0, 0, kHalfWhite); })); }},
        {"Lines", [](auto end) { return FloorLines(end, kHalfWhite, kHalfWhite); },
         [](auto end) {
             // The driver takes whole pixel coordinates; the floor adds its half pixel itself in
             // FloorLines.
             const int x[2] = {0, kWidth}, y[2] = {0, kHeight};
             return DriverFinish(Repeat(end, [&](long) { Driver().DrawLine(x, y, kHalfWhite); }));
         }},
        {"Gradient Lines",
         [](auto end) { return FloorLines(end, PixelRGBA{255, 255, 255, 0}, PixelRGBA{255, 255, 255, 255}); },
         [](auto end) {
             const int x[2] = {0, kWidth}, y[2] = {0, kHeight};
             const PixelRGBA colors[2] = {{255, 255, 255, 0}, {255, 255, 255, 255}};
             return DriverFinish(Repeat(end, [&](long) { Driver().DrawGradientLine(x, y, colors); }));
         }},
        {"Triangles", [](auto end) { return FloorTriangles(end, half3); },
         [](auto end) {
             return DriverFinish(Repeat(end, [&](long) { Driver().DrawTriangle(tri_x, tri_y, kHalfWhite); }));
         }},
        {"Gradient Triangles", [](auto end) { return FloorTriangles(end, gradient3); },
         [](auto end) {
             return DriverFinish(
                 Repeat(end, [&](long) { Driver().DrawGradientTriangle(tri_x, tri_y, gradient3); }));
         }},
        {"Rectangles", [](auto end) { return FloorRectangles(end, grey4); },
         [](auto end) {
             // The driver takes a single colour, so one entry of the floor's four equal greys
             // serves.
             return DriverFinish(Repeat(
                 end, [&](long) { Driver().DrawRectangle(0, 0, kShapeSize, kShapeSize, grey4[0]); }));
         }},
        {"Gradient Rectangles", [](auto end) { return FloorRectangles(end, gradient4); },
         [](auto end) {
             return DriverFinish(Repeat(
                 end, [&](long) { Driver().DrawGradientRectangle(0, 0, kShapeSize, kShapeSize, gradient4); }));
         }},
        {"GrabImage",
         [](auto end) {
             std::vector<PixelRGBA> pixels(kShapeSize * kShapeSize);
             const long count = FloorFinish(Repeat(end, [&](long) {
                 // OpenGL counts rows from the bottom, so the top-left 32 × 32 square starts at
                 // 240 - 32 = 208.
                 glReadPixels(0, kHeight - kShapeSize, kShapeSize, kShapeSize, GL_RGBA, GL_UNSIGNED_BYTE,
                              pixels.data());
                 // Turning the pixels back into a texture matches the driver's GrabImage, whose
                 // result is an image and not caller memory.
                 GLuint texture = FloorTexture(kShapeSize, kShapeSize, pixels);
                 glDeleteTextures(1, &texture);
             }));
             FloorReset();
             return count;
         },
         [](auto end) {
             return DriverFinish(Repeat(end, [&](long) {
                 // A null image is not destroyed, but the operation still counts. Destroying the
                 // others at once keeps them from piling up during the run.
                 DriverImage image = Driver().GrabImage(0, 0, kShapeSize, kShapeSize);
                 if (image != nullptr) Driver().DestroyImage(image);
             }));
         }},
        {"DirectGrab",
         [](auto end) {
             std::vector<PixelRGBA> pixels(kShapeSize * kShapeSize);
             // Reading into ordinary memory waits for earlier drawing by itself, so each
             // repetition is complete when the call returns.
             return FloorFinish(Repeat(end, [&](long) {
                 glReadPixels(0, kHeight - kShapeSize, kShapeSize, kShapeSize, GL_RGBA, GL_UNSIGNED_BYTE,
                              pixels.data());
             }));
         },
         [](auto end) {
             std::vector<PixelRGBA> pixels(kShapeSize * kShapeSize);
             return DriverFinish(
                 Repeat(end, [&](long) { Driver().DirectGrab(0, 0, kShapeSize, kShapeSize, pixels.data()); }));
         }},
        {"ClearScreen",
         [](auto end) { return FloorFinish(Repeat(end, [&](long) { glClear(GL_COLOR_BUFFER_BIT); })); },
         [](auto end) {
             // The driver clears with an opaque black rectangle, whereas the floor uses glClear
             // with the colour set in OpenFloor.
             return DriverFinish(Repeat(
                 end, [&](long) { Driver().DrawRectangle(0, 0, kWidth, kHeight, PixelRGBA{0, 0, 0, 255}); }));
         }},
        {"ClearScreenMemset",
         [](auto end) {
             std::vector<uint8_t> buffer(kWidth * kHeight * 4);
             // Queues no drawing, so the count is returned without a closing finish.
             return Repeat(end, [&](long) {
                 std::memset(buffer.data(), 0, buffer.size());
                 // An empty instruction that claims to read memory through the pointer; without it
                 // the compiler could remove the memset, whose result nobody uses.
                 asm volatile("" : : "r"(buffer.data()) : "memory");
             });
         },
         [](auto end) {
             // The same work as on the floor's side, so the ratio of this row should stay near 1
             // and shows how steady the measurement is.
             std::vector<uint8_t> buffer(kWidth * kHeight * 4);
             return Repeat(end, [&](long) {
                 std::memset(buffer.data(), 0, buffer.size());
                 asm volatile("" : : "r"(buffer.data()) : "memory");
             });
         }},
        {"test_BlitImageBlackScreen",
         [](auto end) { return FloorBlitImage(end, screen, kWidth, kHeight, 0, 0, PixelRGBA{255, 255, 255, 255}); },
         [](auto end) { return DriverBlit(end, screen, kWidth, kHeight, 0, 0); }},
        {"FlipScreen",
         [](auto end) {
             // A test receives only its deadline, so the window comes from SDL. This works because
             // main makes the floor's context current before each floor run.
             SDL_Window* window = SDL_GL_GetCurrentWindow();
             return FloorFinish(Repeat(end, [&](long) {
                 SDL_GL_SwapWindow(window);
                 // The back buffer's contents are undefined after a swap, so each frame starts
                 // with a clear.
                 glClear(GL_COLOR_BUFFER_BIT);
             }));
         },
         // The driver's own flip; the engine's FlipFrame adds its frame count
         // and message pumping on top.
         [](auto end) { return DriverFinish(Repeat(end, [&](long) { Driver().FlipScreen(); })); }},
    };
}

using Runner = std::function<long(Clock::time_point)>;

// Gives Rate a plain function pointer to call, the counterpart of FinishDriver.
void FinishFloor() { glFinish(); }

void FinishDriver() {
    PixelRGBA pixel;
    GetVideoDriver().DirectGrab(0, 0, 1, 1, &pixel);  // draws and waits for everything queued
}

double Rate(const Runner& run, int ms, void (*finish)()) {
    // Must be set before run, because Repeat calls it after each chunk and it starts out null.
    g_finish = finish;
    const Clock::time_point start = Clock::now();
    const long count = run(start + std::chrono::milliseconds(ms));
    // Divides by the time really taken and not by ms, since a run overshoots its deadline: 5000
    // operations in 1.25 s give 4000 per second. Set-up and the final finish are inside this time.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return count / seconds;
}

// SDL_Quit shuts down SDL for the whole process, so this is for the last window only.
void CloseWindow(SDL_Window* window) {
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The driver is copied from the staged engine directory into a private
// engine folder and loaded through the engine's binding.
bool OpenDriver(SDL_Window* window, const std::string& driver, std::filesystem::path* folder) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the name of the folder created.
    std::string pattern = (fs::temp_directory_path() / "talvek_floor_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    *folder = pattern;
    std::error_code ec;
    fs::create_directories(*folder / "system" / "video", ec);
    // If the directories could not be made, this copy fails as well and sets ec again, so one
    // check afterwards covers both steps.
    fs::copy_file(fs::path(TALVEK_STAGE_DIR) / "system" / "video" / driver, *folder / "system" / "video" / driver,
                  ec);
    if (ec) return false;
    const fs::path previous = fs::current_path();
    // The binding gets only the driver's file name, so the private folder is made the working
    // directory for the load. The old one is restored whether or not the load succeeds.
    fs::current_path(*folder);
    const bool loaded = LoadVideoDriver(window, driver, 0, 1000, 1);
    fs::current_path(previous);
    // The resolution is switched only once a driver is loaded; failure of either step counts as
    // failure to open.
    return loaded && SwitchResolution(kWidth, kHeight);
}

bool OpenFloor(SDL_Window** window, SDL_GLContext* context) {
    // The last argument, 0, keeps a value already in the environment. The call has to come before
    // SDL_Init, which reads the variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // SDL applies these attributes when a window is created, so they come first. They stay in
    // force for the driver's window, which main creates later.
    PrepareVideoWindowAttributes();
    *window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                               SDL_WINDOW_OPENGL);
    if (!*window) return false;
    *context = SDL_GL_CreateContext(*window);
    if (!*context || SDL_GL_MakeCurrent(*window, *context) != 0) return false;
    // Without waiting for the display's refresh, FlipScreen measures the swap itself and is not
    // capped at the refresh rate.
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with y growing downwards, so the floor can use the same coordinates as
    // the driver.
    glOrtho(0, kWidth, kHeight, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    // Source-over blending: white with alpha 128 over black gives about 128 in each colour
    // channel.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Used by each glClear in the ClearScreen and FlipScreen tests.
    glClearColor(0, 0, 0, 1);
    FloorReset();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int ms = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string driver = argc > 2 ? argv[2] : "vx-gl.so";
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
    std::vector<Test> tests = Tests();
    if (argc > 3 && argv[3][0] != '\0') {
        // Only the tests whose name starts with the given text.
        const std::string only = argv[3];
        std::vector<Test> chosen;
        for (const Test& test : tests) {
            // Searching backwards from position 0 can match only at the start of the name: "Lines"
            // picks Lines but not Gradient Lines, and "Blit" picks the four BlitImage tests.
            if (std::string(test.name).rfind(only, 0) == 0) chosen.push_back(test);
        }
        tests = chosen;
    }
    // Indexed like tests, so they are sized after the selection. Starting at 0 lets the first
    // round's rate replace the initial value.
    std::vector<double> floor_rates(tests.size(), 0), driver_rates(tests.size(), 0);

    // Both contexts stay open and each test alternates between them, so that
    // other load on the machine hits both alike; the best round counts.
    SDL_Window* floor_window = nullptr;
    SDL_GLContext floor_context = nullptr;
    // Comes before the driver's window is created, because it also initialises SDL and sets the
    // window attributes.
    if (!OpenFloor(&floor_window, &floor_context)) {
        std::fprintf(stderr, "cannot open the floor's window: %s\n", SDL_GetError());
        return 1;
    }
    std::filesystem::path folder;
    SDL_Window* window = SDL_CreateWindow("Talvek benchmark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    if (!window || !OpenDriver(window, driver, &folder)) {
        std::fprintf(stderr, "cannot open the driver %s\n", driver.c_str());
        return 1;
    }
    // Loading the driver leaves its context current. It is noted here, before the loop first
    // switches to the floor, so that the loop can return to it.
    SDL_GLContext driver_context = SDL_GL_GetCurrentContext();
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < tests.size(); ++i) {
            // OpenGL calls act on the current context, so each side needs its own made current
            // first. The switch happens outside Rate and is not timed.
            SDL_GL_MakeCurrent(floor_window, floor_context);
            floor_rates[i] = std::max(floor_rates[i], Rate(tests[i].floor, ms, FinishFloor));
            SDL_GL_MakeCurrent(window, driver_context);
            driver_rates[i] = std::max(driver_rates[i], Rate(tests[i].driver, ms, FinishDriver));
        }
    }

    std::printf("%-26s %14s %14s %7s\n", "test", "floor ops/s", "driver ops/s", "ratio");
    for (size_t i = 0; i < tests.size(); ++i) {
        // Driver over floor: 0.80 means the driver manages 80 operations for each 100 of the
        // floor, and above 1 it is the faster one.
        std::printf("%-26s %14.0f %14.0f %7.2f\n", tests[i].name, floor_rates[i], driver_rates[i],
                    driver_rates[i] / floor_rates[i]);
    }
    // The driver is unloaded while its window and SDL still exist. CloseWindow comes last of the
    // windows because it also quits SDL.
    UnloadVideoDriver();
    SDL_GL_DeleteContext(floor_context);
    SDL_DestroyWindow(floor_window);
    CloseWindow(window);
    std::error_code ec;
    // The driver's copy was loaded from this folder, so it is removed only after unloading.
    // Passing ec keeps a failed removal from throwing; the results are already printed.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
