#include "engine/platform/random.h"

namespace {

// PCG32 (O'Neill): small, fast and the same on every platform, unlike the C
// library's rand (whose range differs between systems).
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    static constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + kIncrement;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
    }
};

Pcg32& Generator() {
    static Pcg32 generator;
    return generator;
}

}  // namespace

void SeedEngineRandom(uint64_t seed) {
    Pcg32& generator = Generator();
    generator.state = 0;
    generator.Next();
    generator.state += seed;
    generator.Next();
}

uint32_t EngineRandomBits() { return Generator().Next(); }

double EngineRandomUnit() { return EngineRandomBits() * (1.0 / 4294967295.0); }

int RandomInt(int low, int high) {
    if (high <= low) return low;
    // Draws again instead of folding the range onto a remainder, so every
    // value is equally likely.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t bits;
    do {
        bits = EngineRandomBits();
    } while (bits >= limit);
    return static_cast<int>(low + static_cast<int64_t>(bits % span));
}
