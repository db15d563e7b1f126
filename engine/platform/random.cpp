#include "engine/platform/random.h"

#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

}  // namespace

void SeedRandom(uint32_t seed) { Generator().seed(seed); }

int RandomInt(int low, int high) {
    if (high <= low) return low;
    // uniform_int_distribution draws again instead of folding the range, so
    // every value is equally likely.
    return std::uniform_int_distribution<int>(low, high)(Generator());
}
