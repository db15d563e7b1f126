/*
 * Writes the log as whole lines, each built in memory, written and flushed at once. The stack of
 * open block names supplies the indentation, and Open and Close frame the entries with their own
 * time-stamped lines.
 */
#include "engine/services/log.h"

#include <ctime>

std::string LogTimeStamp() {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "%s %s %2d %02d:%02d:%02d %d",
                  kDays[(local.tm_wday % 7 + 7) % 7], kMonths[(local.tm_mon % 12 + 12) % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

CLog::~CLog() { Close(); }

bool CLog::Open(const char* path) {
    // Closing first keeps a second Open from losing the earlier file handle.
    Close();
    file_ = std::fopen(path, "a");
    if (file_ == nullptr) return false;
    std::fprintf(file_, "Log opened: %s\n", LogTimeStamp().c_str());
    std::fflush(file_);
    return true;
}

void CLog::Close() {
    if (file_ == nullptr) return;
    std::fprintf(file_, "Log closed: %s\n", LogTimeStamp().c_str());
    std::fclose(file_);
    file_ = nullptr;
}

// Needs an open file, which the callers check. A depth of 2 gives four blanks before the mark.
void CLog::WriteLine(size_t depth, const char* mark, const std::string& text) {
    std::string line = LogTimeStamp();
    line += " -- ";
    line.append(depth * 2, ' ');
    line += mark;
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void CLog::Write(const std::string& text) {
    if (file_ != nullptr) WriteLine(blocks_.size(), "", text);
}

void CLog::BeginBlock(const std::string& name) {
    if (file_ != nullptr) WriteLine(blocks_.size(), "+", name);
    // Pushed after writing, so "+" stands at the outer level; EndBlock pops first, so its "-"
    // lines up with it.
    blocks_.push_back(name);
}

void CLog::EndBlock() {
    if (file_ == nullptr || blocks_.empty()) return;
    // The name is moved out because pop_back destroys the element.
    std::string name = std::move(blocks_.back());
    blocks_.pop_back();
    WriteLine(blocks_.size(), "-", name);
}
