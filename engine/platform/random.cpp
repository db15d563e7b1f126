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
