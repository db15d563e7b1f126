/*
 * Reads the custom properties of one Tiled object by their content instead of their declared type.
 * The constructor copies them into a map by name, and the typed readers fetch values through Raw,
 * which also records the name as read. A reader succeeds without touching its output when the
 * property is absent, and on a bad value stores a message through Wrong. Unread compares the map
 * with the recorded names, so it has to be called after all the readers; Has does not count as
 * reading.
 */
#include "tools/tiled/tiled_properties.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

using nlohmann::json;

// The position in this table is the number Direction returns, so the order must not change: "east"
// is 2.
const char* const kDirectionNames[8] = {"north", "northeast", "east", "southeast",
                                        "south", "southwest", "west", "northwest"};

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast for characters above
    // 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // The last position is certain to exist once a first one was found. For " 12 " they are 1 and
    // 2, giving length 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A number in the value, from a JSON number or from text that is a number
// and nothing else.
bool NumberOf(const json& value, double* out) {
    if (value.is_number()) {
        *out = value.get<double>();
        return true;
    }
    if (!value.is_string()) return false;
    const std::string text = Trimmed(value.get<std::string>());
    // Without this test an empty text would pass as 0, since strtod consumes nothing and leaves
    // end on the terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    // Refuses "12px", where end stops at the p. strtod also takes "inf" and "nan", so callers
    // check the range themselves.
    return *end == '\0';
}

// Properties Tiled's automapping reads from rule maps, their layers and
// tiles; a map never needs them.
bool IsAutomappingProperty(const std::string& name) {
    // Entries must be in lower case, as the name is lowered before it is compared.
    static const char* const kNames[] = {"automappingradius", "deletetiles", "matchoutsidemap", "nooverlappingoutput",
                                         "overflowborder", "wrapborder", "matchinorder", "strictempty", "autoempty",
                                         "probability", "modindex", "matchtype", "disabled", "ignorehorizontalflip",
                                         "ignoreverticalflip", "ignorediagonalflip"};
    const std::string lower = Lower(name);
    for (const char* known : kNames)
        if (lower == known) return true;
    return false;
}

}  // namespace

TiledProperties::TiledProperties(const json& owner, std::string where) : where_(std::move(where)) {
    if (!owner.is_object() || !owner.contains("properties") || !owner["properties"].is_array()) return;
    // When a name occurs twice the last value wins. A property without a value is kept as null,
    // which counts as present and is refused by the typed readers.
    for (const json& p : owner["properties"])
        if (p.is_object() && p.contains("name") && p["name"].is_string())
            values_[p["name"].get<std::string>()] = p.contains("value") ? p["value"] : json();
}

bool TiledProperties::Wrong(const char* name, const std::string& what) {
    error_ = where_ + ": property '" + std::string(name) + "' must be " + what;
    return false;
}

const json* TiledProperties::Raw(const char* name) {
    // Recorded even when the property is absent, which does no harm because Unread walks only the
    // properties that exist.
    read_.insert(name);
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

bool TiledProperties::Text(const char* name, std::string* out) {
    const json* value = Raw(name);
    if (value == nullptr) return true;
    // Booleans and numbers are spelled out, so 12 becomes "12"; null, arrays and objects are
    // refused.
    if (value->is_string()) *out = value->get<std::string>();
    else if (value->is_boolean()) *out = value->get<bool>() ? "true" : "false";
    else if (value->is_number()) *out = value->dump();
    else return Wrong(name, "a text");
    return true;
}

bool TiledProperties::Int(const char* name, long long low, long long high, int* out) {
    const json* value = Raw(name);
    if (value == nullptr) return true;
    double number = 0;
    // "12.0" passes as 12, while 12.5 differs from its floor. NaN fails that comparison and
    // infinity fails the range. The cast below relies on low and high fitting an int.
    if (!NumberOf(*value, &number) || number != std::floor(number) || number < low || number > high)
        return Wrong(name, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    *out = static_cast<int>(number);
    return true;
}

bool TiledProperties::Float(const char* name, float* out) {
    const json* value = Raw(name);
    if (value == nullptr) return true;
    double number = 0;
    // 1e39 is a finite double but lies beyond float's largest value, about 3.4e38, and must be
    // refused before narrowing.
    if (!NumberOf(*value, &number) || !std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return Wrong(name, "a finite number");
    *out = static_cast<float>(number);
    return true;
}

bool TiledProperties::Bool(const char* name, bool* out) {
    const json* value = Raw(name);
    if (value == nullptr) return true;
    if (value->is_boolean()) {
        *out = value->get<bool>();
        return true;
    }
    // Values that are not strings are compared by their JSON spelling, so the number 1 is true but
    // 1.0 is refused.
    const std::string text = value->is_string() ? Lower(Trimmed(value->get<std::string>())) : value->dump();
    if (text == "true" || text == "1") *out = true;
    else if (text == "false" || text == "0") *out = false;
    else return Wrong(name, "true or false");
    return true;
}

bool TiledProperties::Direction(const char* name, int* out) {
    const json* value = Raw(name);
    if (value == nullptr) return true;
    if (value->is_string()) {
        const std::string text = Lower(Trimmed(value->get<std::string>()));
        for (int i = 0; i < 8; ++i)
            if (text == kDirectionNames[i]) {
                *out = i;
                return true;
            }
    }
    // Text that is no direction name gets a second chance as a number, so "2" means east. Numbers
    // from 8 to 255 are passed on unchanged.
    double number = 0;
    if (!NumberOf(*value, &number) || number != std::floor(number) || number < 0 || number > 255)
        return Wrong(name, "a direction (north, northeast, east, southeast, south, southwest, west, northwest) "
                           "or a whole number from 0 to 255");
    *out = static_cast<int>(number);
    return true;
}

void TiledProperties::Unread(std::set<std::string>* dropped, std::set<std::string>* unknown) const {
    for (const auto& entry : values_) {
        // Names are added without clearing the sets, so one pair can gather them from several
        // owners.
        if (read_.count(entry.first)) continue;
        (IsAutomappingProperty(entry.first) ? dropped : unknown)->insert(entry.first);
    }
}
