// The driver benchmark ("-benchmark"): twenty tests, each repeating one video
// driver operation for a second, shown as a table in the system font while
// they run and written to results.txt in the engine directory. No game and no
// script take part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFont;

// How long each test repeats its operation.
constexpr uint64_t kBenchmarkTestMs = 1000;

// Repeats the test's operation until duration_ms have passed on the video
// clock and returns how often it completed. Images and buffers are made
// before the timing starts and released after it.
using BenchmarkRoutine = int (*)(uint64_t duration_ms);

struct BenchmarkTest {
    const char* name;
    BenchmarkRoutine run;
};

// The twenty tests in table order.
const std::vector<BenchmarkTest>& BenchmarkTests();

struct BenchmarkRow {
    std::string name;
    int count = 0;
};

// Clears the screen to opaque black and draws rows [0, shown) in white, row i
// at y = i × font height: the name at x 0, "... " after it and, for rows
// below finished, the count ending at x 180. With prompt, "Press any key to
// exit" stands in row 21. Draws only; the caller flips the frame.
void DrawBenchmarkTable(const CFont& font, const std::vector<BenchmarkRow>& rows, size_t shown, size_t finished,
                        bool prompt);

// "%-20s... %10d" with the name and the count.
std::string FormatBenchmarkLine(const BenchmarkRow& row);

// Creates or truncates path and writes one line per row; false when the file
// cannot be created or written.
bool WriteBenchmarkResults(const std::string& path, const std::vector<BenchmarkRow>& rows);

// The whole benchmark: switches to 320 × 240, runs the tests with the table
// on screen, waits for a key and writes results.txt. Without a usable system
// font it returns at once and draws nothing.
void RunDriverBenchmark();
