/*
 * Keeps settings as text in nested ordered maps and converts to and from numbers only at a typed
 * read or write. Load reads the bytes and hands them to Parse, while Save passes the output of
 * ToText to the file system in one call. Typed readers and writers go through ReadString and
 * WriteString, so even a read can add to the map that a later Save writes out. The index-based
 * methods walk that same map in its sorted order.
 */
#include "engine/storage/config_file.h"

#include <clocale>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <memory>
#include <sstream>

namespace {

bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool IsAtoiBlank(char c) { return IsLineBlank(c) || c == '\n' || c == '\r'; }

// atoi's reading of a number, saturated at the ends of the 32-bit range
// instead of running into undefined behaviour.
int TextToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsAtoiBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping once past 2147483648 keeps the 64-bit value from overflowing on long digit
        // strings, while -2147483648 still comes out exact. For "99999999999" the loop stops at
        // 9999999999 and the clamp below returns INT_MAX.
        if (value > static_cast<int64_t>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Numbers are always written and read with a full stop, whatever the
// program's locale.
locale_t ClassicLocale() {
    // Created on first use and kept for the life of the process, so all conversions share one
    // locale object.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

double TextToDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, ClassicLocale()); }

// The standard stream's form (6 significant digits) whenever it reads back as
// the same number; otherwise as many more digits as it takes, so that a value
// written to a save file comes back unchanged.
std::string DoubleToText(double value) {
    std::string text;
    // 1234567 at 6 digits prints as 1.23457e+06, which reads back as 1234570, so the loop goes on
    // to 7 digits and keeps 1234567. 17 digits are enough for any finite double to read back
    // equal.
    for (int digits = 6; digits <= 17; ++digits) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(digits);
        stream << value;
        text = stream.str();
        // NaN never equals itself; the second test ends the loop for it at the first precision.
        if (TextToDouble(text) == value || value != value) break;
    }
    return text;
}

}  // namespace

bool ConfigFile::Load(IFileSystem& file_system, const std::string& filename) {
    // Cleared before the open, so a failed load leaves nothing from an earlier file.
    sections_.clear();
    std::unique_ptr<IFile> file(file_system.Open(filename.c_str(), FILE_READ));
    if (!file) return false;
    std::string text;
    char buffer[4096];
    for (int count; (count = file->Read(buffer, sizeof(buffer))) > 0;) text.append(buffer, count);
    Parse(text);
    return true;
}

void ConfigFile::Parse(const std::string& text) {
    sections_.clear();
    std::string current;  // the unnamed section
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        line.reserve(end - start);
        for (size_t i = start; i < end; ++i) {
            // Carriage returns are dropped wherever they stand, so CRLF and LF text give the same
            // values.
            if (text[i] != '\r') line.push_back(text[i]);
        }
        start = end + 1;

        size_t first = 0;
        while (first < line.size() && IsLineBlank(line[first])) ++first;
        if (first == line.size()) continue;
        if (line[first] == '[') {
            size_t close = line.find(']', first + 1);
            // A header without its closing bracket takes the rest of the line as its name.
            if (close == std::string::npos) close = line.size();
            current = line.substr(first + 1, close - first - 1);
            // Creates the section even if no key follows, so ToText still writes its header. A
            // repeated header continues the section already there.
            sections_[current];
            continue;
        }
        size_t equals = line.find('=', first);
        if (equals == std::string::npos) continue;
        // The first equals sign splits the line, so "a=b=c" gives key "a" and value "b=c". Blanks
        // before the key are skipped but those around the sign stay, and a later duplicate
        // replaces the earlier value.
        sections_[current][line.substr(first, equals - first)] = line.substr(equals + 1);
    }
}

std::string ConfigFile::ToText() const {
    std::string text;
    for (const auto& [name, keys] : sections_) {
        if (!name.empty()) text += "[" + name + "]\n";
        for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
        text += "\n";
    }
    return text;
}

bool ConfigFile::Save(IFileSystem& file_system, const std::string& filename) const {
    std::string text = ToText();
    // ReplaceContents takes its length as an int, so a longer text is refused before the cast.
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return file_system.ReplaceContents(filename.c_str(), text.data(), static_cast<int>(text.size()));
}

std::string ConfigFile::ReadString(const std::string& section, const std::string& key,
                                   const std::string& default_value) {
    Section& keys = sections_[section];
    auto found = keys.find(key);
    if (found == keys.end()) found = keys.emplace(key, default_value).first;
    return found->second;
}

int ConfigFile::ReadInt(const std::string& section, const std::string& key, int default_value) {
    return TextToInt(ReadString(section, key, std::to_string(default_value)));
}

bool ConfigFile::ReadBool(const std::string& section, const std::string& key, bool default_value) {
    return ReadInt(section, key, default_value ? 1 : 0) != 0;
}

double ConfigFile::ReadDouble(const std::string& key, double default_value) {
    return TextToDouble(ReadString("", key, DoubleToText(default_value)));
}

void ConfigFile::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
    sections_[section][key] = value;
}

void ConfigFile::WriteInt(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void ConfigFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void ConfigFile::WriteDouble(const std::string& key, double value) {
    WriteString("", key, DoubleToText(value));
}

int ConfigFile::GetNumKeys() const {
    size_t count = 0;
    for (const auto& entry : sections_) count += entry.second.size();
    return count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

std::string ConfigFile::GetKeyName(int index) const {
    if (index < 0) return "";
    size_t remaining = static_cast<size_t>(index);
    for (const auto& entry : sections_) {
        // With sections of 2 and 3 keys, index 3 skips the first section, leaving 1, and picks the
        // second key of the next. Empty sections are passed over without using up an index.
        if (remaining < entry.second.size()) {
            auto key = entry.second.begin();
            std::advance(key, remaining);
            return key->first;
        }
        remaining -= entry.second.size();
    }
    return "";
}

// Keys after the removed one move down by one index, so a caller removing several should work from
// the highest index down.
void ConfigFile::RemoveKeyAt(int index) {
    if (index < 0) return;
    size_t remaining = static_cast<size_t>(index);
    for (auto& entry : sections_) {
        if (remaining < entry.second.size()) {
            auto key = entry.second.begin();
            std::advance(key, remaining);
            entry.second.erase(key);
            return;
        }
        remaining -= entry.second.size();
    }
}
