// The batch every drawing goes through: runs of draws that OpenGL would
// draw the same way one after another become one glDrawArrays call over one
// array of vertices, filled as the draws come. Triangles, lines and points
// are each drawn independently of the others in a call, so joining the calls
// changes no pixel.
#include <cstddef>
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

bool Joins(GLenum mode) { return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES; }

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
    // colour without sampling.
    const GLuint program =
        batch.texture == g_state.white_texture && g_state.plain_program ? g_state.plain_program : g_state.program;
    if (program != g_state.current_program && gl.UseProgram) {
        gl.UseProgram(program);
        g_state.current_program = program;
    }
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
