// The floor for the driver benchmark: its twenty operations done by the
// smallest plain OpenGL 1.x program that does the same drawing, timed by the
// same loop as the engine's "-benchmark" (engine/startup/benchmark_timing.h).
// Each driver test divided by the same row here says how close the driver
// comes to what OpenGL itself allows on this display.
//
//   video_gl_floor [--scale 1|2] [--ms 1000]
//
// --scale 2 shows the 320 × 240 screen in a 640 × 480 window, one screen unit
// two window pixels wide (points and lines too), as talvek_gl with Scale=1
// does, and places pixels as a plain 640 × 480 program drawing a 320 × 240
// picture twice as large would: points and lines through the centres of
// screen pixels, filled shapes with their edges on pixel boundaries, the
// same as at --scale 1. The table goes to standard output in the format of
// results.txt.
#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/startup/benchmark_timing.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kImageSize = 16;
constexpr int kShapeSize = 32;

int g_scale = 1;
uint64_t g_ms = 1000;

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) std::exit(0);
    }
}

template <typename Operation>
int RepeatFor(Operation&& operation) {
    return RepeatFinishedFor(g_ms, NowMs, glFinish, PumpEvents, operation);
}

std::vector<uint8_t> FilledBytes(int width, int height, uint8_t byte) {
    return std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, byte);
}

std::vector<uint8_t> RandomBytes(int width, int height) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(std::rand());
    return bytes;
}

// A power-of-two texture (OpenGL 1.x) holding width × height pixels in its
// top-left corner; *u and *v are the coordinates of the image's far corner.
GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& bytes, float* u, float* v) {
    int tw = 1, th = 1;
    while (tw < width) tw *= 2;
    while (th < height) th *= 2;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    *u = static_cast<float>(width) / tw;
    *v = static_cast<float>(height) / th;
    return texture;
}

void Quad(const int x[4], const int y[4], float u, float v) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x[0], y[0]);
    glTexCoord2f(u, 0);
    glVertex2i(x[1], y[1]);
    glTexCoord2f(u, v);
    glVertex2i(x[2], y[2]);
    glTexCoord2f(0, v);
    glVertex2i(x[3], y[3]);
    glEnd();
}

void Corners(int left, int top, int width, int height, int x[4], int y[4]) {
    const int xs[4] = {left, left + width, left + width, left};
    const int ys[4] = {top, top, top + height, top + height};
    std::memcpy(x, xs, sizeof(xs));
    std::memcpy(y, ys, sizeof(ys));
}

// The engine's moving quadrilateral: 16 × 16, sliding down the diagonal.
void MovingQuad(int i, int x[4], int y[4]) { Corners(i % 64, i % 64, kImageSize, kImageSize, x, y); }

// One textured quad per repetition; the texture stays bound and the colour set.
int Blit(const std::vector<uint8_t>& bytes, int width, int height, int left, int top, const uint8_t color[4],
         bool moving) {
    float u, v;
    GLuint texture = MakeTexture(width, height, bytes, &u, &v);
    glEnable(GL_TEXTURE_2D);
    glColor4ubv(color);
    int x[4], y[4];
    Corners(left, top, width, height, x, y);
    const int count = RepeatFor([&](int i) {
        if (moving) MovingQuad(i, x, y);
        Quad(x, y, u, v);
    });
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
    return count;
}

const uint8_t kOpaqueWhite[4] = {255, 255, 255, 255};
const uint8_t kHalfWhite[4] = {255, 255, 255, 128};
const uint8_t kGrey[4] = {128, 128, 128, 128};

// Caller pixels drawn once: a texture made, filled, drawn and deleted per
// repetition (refilling one kept texture would wait for the draw before it).
int DirectBlit(bool moving) {
    const std::vector<uint8_t> bytes = RandomBytes(kImageSize, kImageSize);
    glEnable(GL_TEXTURE_2D);
    glColor4ubv(kOpaqueWhite);
    int x[4], y[4];
    Corners(0, 0, kImageSize, kImageSize, x, y);
    const int count = RepeatFor([&](int i) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kImageSize, kImageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        if (moving) MovingQuad(i, x, y);
        Quad(x, y, 1.0f, 1.0f);
        glDeleteTextures(1, &texture);
    });
    glDisable(GL_TEXTURE_2D);
    return count;
}

// Screen pixels (x, y, w, h) top row first: the window rectangle read and,
// when magnified, one window pixel taken per screen pixel.
void ReadScreen(int w, int h, std::vector<uint8_t>* window, std::vector<uint8_t>* out) {
    const int s = g_scale;
    glReadPixels(0, (kHeight - h) * s, w * s, h * s, GL_RGBA, GL_UNSIGNED_BYTE, window->data());
    const uint32_t* from = reinterpret_cast<const uint32_t*>(window->data());
    uint32_t* to = reinterpret_cast<uint32_t*>(out->data());
    for (int j = 0; j < h; ++j) {
        const uint32_t* row = from + static_cast<size_t>((h - 1 - j) * s) * (w * s);
        for (int i = 0; i < w; ++i) to[j * w + i] = row[i * s];
    }
}

int Grab(bool make_texture) {
    std::vector<uint8_t> window(static_cast<size_t>(kShapeSize * g_scale) * kShapeSize * g_scale * 4);
    std::vector<uint8_t> pixels(static_cast<size_t>(kShapeSize) * kShapeSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return RepeatFor([&](int) {
        ReadScreen(kShapeSize, kShapeSize, &window, &pixels);
        if (!make_texture) return;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kShapeSize, kShapeSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glDeleteTextures(1, &texture);
    });
}

// The centre of screen pixel (0, 0), where points and lines are given it.
float Centre() { return 0.5f; }

int Points() {
    glColor4ubv(kHalfWhite);
    const float c = Centre();
    return RepeatFor([c](int) {
        glBegin(GL_POINTS);
        glVertex2f(c, c);
        glEnd();
    });
}

int Lines(bool gradient) {
    glColor4ubv(kHalfWhite);
    const float c = Centre();
    return RepeatFor([gradient, c](int) {
        glBegin(GL_LINES);
        if (gradient) glColor4ub(255, 255, 255, 0);
        glVertex2f(c, c);
        if (gradient) glColor4ub(255, 255, 255, 255);
        glVertex2f(kWidth + c, kHeight + c);
        glEnd();
    });
}

const int kTriangleX[3] = {kShapeSize / 2, kShapeSize - 1, 0};
const int kTriangleY[3] = {0, kShapeSize - 1, kShapeSize - 1};
const uint8_t kCornerColors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

int Triangles(bool gradient) {
    glColor4ubv(kHalfWhite);
    return RepeatFor([gradient](int) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            if (gradient) glColor4ubv(kCornerColors[i]);
            glVertex2i(kTriangleX[i], kTriangleY[i]);
        }
        glEnd();
    });
}

int Rectangles(bool gradient) {
    glColor4ubv(kGrey);
    int x[4], y[4];
    Corners(0, 0, kShapeSize, kShapeSize, x, y);
    return RepeatFor([&](int) {
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            if (gradient) glColor4ubv(kCornerColors[i]);
            glVertex2i(x[i], y[i]);
        }
        glEnd();
    });
}

int ClearScreen() {
    glClearColor(0, 0, 0, 1);
    return RepeatFor([](int) { glClear(GL_COLOR_BUFFER_BIT); });
}

int ClearScreenMemset() {
    std::vector<uint8_t> buffer(kWidth * kHeight * 4);
    return RepeatFor([&](int) {
        std::memset(buffer.data(), 0, buffer.size());
        asm volatile("" : : "r"(buffer.data()) : "memory");
    });
}

int Flip(SDL_Window* window) {
    return RepeatFor([window](int) {
        SDL_GL_SwapWindow(window);
        glClear(GL_COLOR_BUFFER_BIT);
    });
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--scale") g_scale = std::atoi(argv[i + 1]) == 2 ? 2 : 1;
        if (option == "--ms") g_ms = static_cast<uint64_t>(std::atoll(argv[i + 1]));
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The engine's window attributes (engine/devices/video_binding.cpp).
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("OpenGL floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth * g_scale, kHeight * g_scale, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kWidth * g_scale, kHeight * g_scale);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPointSize(static_cast<float>(g_scale));
    glLineWidth(static_cast<float>(g_scale));
    glClearColor(0, 0, 0, 1);

    struct Test {
        const char* name;
        int (*run)(SDL_Window*);
    };
    const Test tests[] = {
        {"BlitImage (empty)", [](SDL_Window*) { return Blit(FilledBytes(16, 16, 0), 16, 16, 0, 0, kOpaqueWhite, false); }},
        {"BlitImage (filled)", [](SDL_Window*) { return Blit(FilledBytes(16, 16, 255), 16, 16, 0, 0, kOpaqueWhite, false); }},
        {"BlitImage (random)", [](SDL_Window*) { return Blit(RandomBytes(16, 16), 16, 16, 15, 15, kOpaqueWhite, false); }},
        {"BlitImageMask", [](SDL_Window*) { return Blit(RandomBytes(16, 16), 16, 16, 0, 0, kGrey, false); }},
        {"TransformBlit", [](SDL_Window*) { return Blit(RandomBytes(16, 16), 16, 16, 0, 0, kOpaqueWhite, true); }},
        {"DirectBlit", [](SDL_Window*) { return DirectBlit(false); }},
        {"DirectTransformBlit", [](SDL_Window*) { return DirectBlit(true); }},
        {"Points", [](SDL_Window*) { return Points(); }},
        {"Lines", [](SDL_Window*) { return Lines(false); }},
        {"Gradient Lines", [](SDL_Window*) { return Lines(true); }},
        {"Triangles", [](SDL_Window*) { return Triangles(false); }},
        {"Gradient Triangles", [](SDL_Window*) { return Triangles(true); }},
        {"Rectangles", [](SDL_Window*) { return Rectangles(false); }},
        {"Gradient Rectangles", [](SDL_Window*) { return Rectangles(true); }},
        {"GrabImage", [](SDL_Window*) { return Grab(true); }},
        {"DirectGrab", [](SDL_Window*) { return Grab(false); }},
        {"ClearScreen", [](SDL_Window*) { return ClearScreen(); }},
        {"ClearScreenMemset", [](SDL_Window*) { return ClearScreenMemset(); }},
        {"test_BlitImageBlackScreen",
         [](SDL_Window*) { return Blit(FilledBytes(kWidth, kHeight, 255), kWidth, kHeight, 0, 0, kOpaqueWhite, false); }},
        {"FlipScreen", [](SDL_Window* w) { return Flip(w); }},
    };
    for (const Test& test : tests) {
        // Between tests the screen is cleared and shown, as the engine shows its table.
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const int count = test.run(window);
        std::printf("%-20s... %10d\n", test.name, count);
        std::fflush(stdout);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
