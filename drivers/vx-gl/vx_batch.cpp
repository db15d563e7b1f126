// The batch every drawing goes through: runs of draws that OpenGL would
// draw the same way one after another become one glDrawArrays call over one
// array of vertices, filled as the draws come. Triangles, lines and points
// are each drawn independently of the others in a call, so joining the calls
// changes no pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Beyond this many vertices (256 quads) the batch is drawn and begun again:
// the rasteriser slows down on much larger draws.
constexpr size_t kMostBatchVertices = 1536;

struct Batch {
    std::vector<BatchVertex> vertices;
    GLenum mode = GL_POINTS;
    GLuint texture = 0;
    int blend_mode = 0;
};

Batch& PendingBatch() {
    static Batch batch;
    return batch;
}

uint32_t Packed(PixelRGBA c) {
    uint32_t packed;
    std::memcpy(&packed, &c, sizeof(packed));
    return packed;
}

bool Joins(GLenum mode) { return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES; }

// Every vertex of the batch has the colour *color.
bool OneColor(const Batch& batch, PixelRGBA* color) {
    const uint32_t first = Packed(batch.vertices.front().color);
    for (const BatchVertex& v : batch.vertices) {
        if (Packed(v.color) != first) return false;
    }
    *color = batch.vertices.front().color;
    return true;
}

// The one-colour program is current; its uniform is set only when the colour changes.
void SetOneColor(PixelRGBA color) {
    const uint32_t packed = Packed(color);
    if (g_state.one_color_set && g_state.one_color == packed) return;
    gl.Uniform4f(g_state.one_color_location, color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f,
                 color.alpha / 255.0f);
    g_state.one_color = packed;
    g_state.one_color_set = true;
}

// The vertices go to OpenGL straight from the batch, which OpenGL copies into
// its own upload buffer as the call is made. Filling a buffer object of our
// own for every batch instead costs an allocation in OpenGL each time, far
// more than the copy when batches are small (one direct blit each).
void Draw(const Batch& batch) {
    const char* start = reinterpret_cast<const char*>(batch.vertices.data());
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), start + offsetof(BatchVertex, x));
    glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), start + offsetof(BatchVertex, u));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), start + offsetof(BatchVertex, color));
    if (g_state.bound_texture != batch.texture) BindTexture(batch.texture);
    // Shapes sample only the white texel: the plain program gives the same
    // colour without sampling. Points of one colour take the one-colour
    // program, which spares the rasteriser the colour's set-up for every
    // point; lines and triangles lose a faster path of Mesa's with it, so
    // they keep the plain one.
    GLuint program = g_state.program;
    PixelRGBA color;
    const bool shape = batch.texture == g_state.white_texture;
    const bool one_color = shape && batch.mode == GL_POINTS && g_state.one_color_program && OneColor(batch, &color);
    if (one_color) {
        program = g_state.one_color_program;
    } else if (shape && g_state.plain_program) {
        program = g_state.plain_program;
    } else if (!shape && g_state.texel_program && OneColor(batch, &color) && Packed(color) == 0xFFFFFFFFu) {
        program = g_state.texel_program;
    }
    if (program != g_state.current_program && gl.UseProgram) {
        gl.UseProgram(program);
        g_state.current_program = program;
    }
    if (one_color) SetOneColor(color);
    SetBlendMode(batch.blend_mode);
    glDrawArrays(batch.mode, 0, static_cast<GLsizei>(batch.vertices.size()));
    RestoreBlendMode(batch.blend_mode);
}

}  // namespace

void FlushBatch() {
    Batch& batch = PendingBatch();
    if (batch.vertices.empty()) return;
    if (g_state.context) Draw(batch);
    batch.vertices.clear();
}

void FlushBatchUsing(GLuint texture) {
    if (!PendingBatch().vertices.empty() && PendingBatch().texture == texture) FlushBatch();
}

BatchVertex* AppendVertices(GLenum mode, GLuint texture, int blend_mode, int count) {
    Batch& batch = PendingBatch();
    g_state.freshly_cleared = false;
    const bool joins = !batch.vertices.empty() && Joins(mode) && batch.mode == mode && batch.texture == texture &&
                       batch.blend_mode == blend_mode && batch.vertices.size() + count <= kMostBatchVertices;
    if (!joins) {
        FlushBatch();
        batch.mode = mode;
        batch.texture = texture;
        batch.blend_mode = blend_mode;
    }
    if (g_state.bound_texture != texture) BindTexture(texture);
    const size_t first = batch.vertices.size();
    batch.vertices.resize(first + static_cast<size_t>(count));
    return batch.vertices.data() + first;
}

}  // namespace vxgl
