// Word wrapping, measuring and drawing a paragraph of text into a surface
// with the system font: the work of every text box of a game's dialogue.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/graphics/font.h"
#include "engine/storage/default_file_system.h"

namespace {

// The literals join into one string without line breaks, so every break comes from wrapping.
const char kParagraph[] =
    "The old tower had stood at the edge of the marsh for longer than anyone in the village could remember. "
    "Its stones were black with moss, and on still nights a pale light moved behind the highest window. "
    "Nobody went there any more, not since the miller's son came back without a word to say.";

// Loads the font on the first call and hands the same one to every benchmark, so file reading
// stays outside the timed loops. A font that cannot be read ends the whole program.
const CFont& SystemFont() {
    static CFont font;
    static bool loaded = font.LoadCharacters(GetHostFileSystem(), TALVEK_SYSTEM_FONT);
    if (!loaded) {
        std::fprintf(stderr, "cannot read %s\n", TALVEK_SYSTEM_FONT);
        std::exit(1);
    }
    return font;
}

void BM_WordWrap(benchmark::State& state) {
    const CFont& font = SystemFont();
    // DoNotOptimize keeps the unused result alive, so the compiler cannot drop the call.
    for (auto _ : state) benchmark::DoNotOptimize(font.WordWrap(kParagraph, 300));
    // sizeof counts the terminating zero, hence the 1 taken off; this works only while kParagraph
    // is an array, not a pointer.
    state.SetBytesProcessed(state.iterations() * (sizeof(kParagraph) - 1));
}
BENCHMARK(BM_WordWrap);

void BM_StringHeight(benchmark::State& state) {
    const CFont& font = SystemFont();
    // Uses the same width of 300 as BM_WordWrap, so the two figures can be compared.
    for (auto _ : state) benchmark::DoNotOptimize(font.GetStringHeight(kParagraph, 300));
    state.SetBytesProcessed(state.iterations() * (sizeof(kParagraph) - 1));
}
BENCHMARK(BM_StringHeight);

void BM_DrawTextBoxIntoSurface(benchmark::State& state) {
    const CFont& font = SystemFont();
    // Created once and never cleared, so each pass draws over the last and only the drawing is
    // timed.
    CSurface surface(320, 240);
    for (auto _ : state) {
        font.DrawTextBox(10, 10, 300, 220, 0, kParagraph, PixelRGBA{255, 255, 255, 255}, &surface);
        // Makes the compiler treat the written pixels as used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (sizeof(kParagraph) - 1));
}
BENCHMARK(BM_DrawTextBoxIntoSurface);

}  // namespace

BENCHMARK_MAIN();
