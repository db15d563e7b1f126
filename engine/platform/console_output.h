// Where the lines a game prints (console.log, print) go: standard output,
// the file logs/console.log of the game folder (the working directory during
// a game) when the engine may write there, and a short history that the
// developer console shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Result: what the developer console echoes and answers (not logged).
enum class ConsoleLevel : uint8_t { Log, Info, Warn, Error, Result };

struct ConsoleLine {
    ConsoleLevel level;
    std::string text;
};

// Prints one line (the text and a line feed) and, unless it is the console's
// own (level Result, or logged unset), appends it to the game's
// logs/console.log. A text holding line feeds stays one entry.
void WriteConsoleLine(ConsoleLevel level, const std::string& text, bool logged = true);

// Closes logs/console.log; the next line opens it again in the working
// directory of that moment. The game run calls it at its start and its end.
void CloseConsoleLog();

// The last lines written (at most kConsoleHistoryLines, each cut to
// kConsoleHistoryChars characters), oldest first.
constexpr size_t kConsoleHistoryLines = 200;
constexpr size_t kConsoleHistoryChars = 400;
const std::vector<ConsoleLine>& GetConsoleHistory();
// Counts every line ever added, so that a viewer can tell the history moved.
uint64_t GetConsoleLineCount();
