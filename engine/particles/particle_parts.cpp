// The pieces every system is made of: the initializer's ranges and shapes,
// and the renderer's blit.
#include <climits>
#include <cmath>

#include "engine/devices/video.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/random.h"

double ParticleRange::Pick() const { return EngineRandomRange(min, max); }

void ParticleInitializer::Initialize(Particle& particle, const Particle& origin) const {
    particle.life = 1;
    particle.aging = static_cast<float>(aging.Pick());
    if (shape == PS_SHAPE_RECTANGLE) {
        particle.x = static_cast<float>(origin.x + rect_x.Pick());
        particle.y = static_cast<float>(origin.y + rect_y.Pick());
    } else if (shape == PS_SHAPE_ELLIPSE) {
        const double angle = ellipse_angle.Pick();
        const double a = ellipse_a.Pick();
        const double b = ellipse_b.Pick();
        particle.x = static_cast<float>(origin.x + std::cos(angle) * a);
        particle.y = static_cast<float>(origin.y + std::sin(angle) * b);
    } else {
        particle.x = origin.x;
        particle.y = origin.y;
    }
    // Implicit velocities point away from the origin.
    const double angle = velocity_mode == PS_ORIENTATION_IMPLICIT
                             ? std::atan2(double{particle.y} - origin.y, double{particle.x} - origin.x)
                             : velocity_angle.Pick();
    const double a = velocity_a.Pick();
    const double b = velocity_b.Pick();
    particle.vel_x = static_cast<float>(std::cos(angle) * a);
    particle.vel_y = static_cast<float>(std::sin(angle) * b);
}

namespace {

// The truncated coordinate plus the offset; false when it is not a number
// or lies beyond every screen (the particle is then not drawn).
inline bool ScreenCoordinate(float value, int offset, int* out) {
    if (!(value > -1e9f && value < 1e9f)) return false;
    const long long coordinate = static_cast<long long>(value) + offset;
    if (coordinate < INT_MIN || coordinate > INT_MAX) return false;
    *out = static_cast<int>(coordinate);
    return true;
}

}  // namespace

void ParticleRenderer::Draw(const Particle& particle) const { DrawAll(&particle, 1); }

void ParticleRenderer::DrawAll(const Particle* particles, size_t count) const {
    if (disabled || texture == nullptr) return;
    auto* blit = GetVideoDriver().BlitImage;
    if (blit == nullptr) return;
    for (size_t i = 0; i < count; ++i) {
        int x, y;
        if (ScreenCoordinate(particles[i].x, offset_x, &x) && ScreenCoordinate(particles[i].y, offset_y, &y))
            blit(texture, x, y, blend_mode);
    }
}
