/*
 * Runs the driver benchmark from start to finish and turns its counts into a table on screen and a
 * text file. RunDriverBenchmark keeps one row per test at the same index as the test, redraws the
 * table before each run and stores the returned count afterwards. Drawing and formatting only read
 * the rows, so the screen and the file show the same numbers. The resolution switch has to come
 * before the font copy, and the copy before any drawing.
 */
#include "engine/startup/benchmark.h"

#include <cstdio>

#include "engine/devices/input.h"
#include "engine/devices/video.h"
#include "engine/graphics/font.h"
#include "engine/platform/directories.h"
#include "engine/startup/system_objects.h"

namespace {

constexpr int kBenchmarkWidth = 320;
constexpr int kBenchmarkHeight = 240;
constexpr int kCountRightEdge = 180;
// Twenty tests fill rows 0 to 19, so row 21 leaves one blank line above the prompt.
constexpr int kPromptRow = 21;
constexpr PixelRGBA kBlack = {0, 0, 0, 255};
constexpr PixelRGBA kWhite = {255, 255, 255, 255};

}  // namespace

void DrawBenchmarkTable(const CFont& font, const std::vector<BenchmarkRow>& rows, size_t shown, size_t finished,
                        bool prompt) {
    const VideoDriverTable& driver = GetVideoDriver();
    driver.DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), kBlack);
    const int height = font.GetHeight();
    for (size_t i = 0; i < shown && i < rows.size(); ++i) {
        const int y = static_cast<int>(i) * height;
        font.DrawText(0, y, rows[i].name, kWhite, nullptr);
        font.DrawText(font.GetStringWidth(rows[i].name), y, "... ", kWhite, nullptr);
        // While test i runs, shown is i + 1 and finished is i, so its name stands there without a
        // count.
        if (i < finished) {
            const std::string count = std::to_string(rows[i].count);
            // Right-aligned: a count 30 pixels wide starts at x 150 and ends at 180.
            font.DrawText(kCountRightEdge - font.GetStringWidth(count), y, count, kWhite, nullptr);
        }
    }
    if (prompt) font.DrawText(0, kPromptRow * height, "Press any key to exit", kWhite, nullptr);
}

std::string FormatBenchmarkLine(const BenchmarkRow& row) {
    char line[128];
    // A name of up to 20 characters and a count of up to 10 give 34 characters; snprintf cuts off
    // a line that would overflow the buffer.
    std::snprintf(line, sizeof(line), "%-20s... %10d", row.name.c_str(), row.count);
    return line;
}

bool WriteBenchmarkResults(const std::string& path, const std::vector<BenchmarkRow>& rows) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    bool written = true;
    for (const BenchmarkRow& row : rows) {
        if (std::fprintf(file, "%s\n", FormatBenchmarkLine(row).c_str()) < 0) written = false;
    }
    // fclose comes first so that the file is closed even after a failed write; it also flushes
    // buffered text, so its own failure counts as a write failure.
    return std::fclose(file) == 0 && written;
}

void RunDriverBenchmark() {
    SwitchResolution(kBenchmarkWidth, kBenchmarkHeight);
    // Driver images cannot outlive a resolution switch: the font's are made
    // now and go with it.
    CFont font;
    if (!font.CopyFrom(GetSystemObjects().font)) return;

    const std::vector<BenchmarkTest>& tests = BenchmarkTests();
    std::vector<BenchmarkRow> rows;
    for (const BenchmarkTest& test : tests) rows.push_back({test.name, 0});
    for (size_t i = 0; i < tests.size(); ++i) {
        DrawBenchmarkTable(font, rows, i + 1, i, false);
        FlipFrame();
        rows[i].count = tests[i].run(kBenchmarkTestMs);
    }

    // A key pressed while the tests ran counts too; the frame flip pumps the
    // window messages that bring new ones.
    do {
        DrawBenchmarkTable(font, rows, rows.size(), rows.size(), true);
        FlipFrame();
    } while (!AreKeysLeft());
    // Takes the key that ended the wait out of the queue.
    PopKey();

    // Nothing is said when the file cannot be written.
    WriteBenchmarkResults(GetEngineDirectory() + "/results.txt", rows);
}
