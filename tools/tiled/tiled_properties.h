// Tiled's custom properties of one map, layer, tile or object, read by what
// they hold: a number typed as text ("12") is a number, "true" is true,
// whatever type the author gave the property in Tiled.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

class TiledProperties {
public:
    // where names the owner in messages ("'town.tmx' layer 'ground'").
    TiledProperties(const nlohmann::json& owner, std::string where);

    // Each reader leaves *out alone when the property is absent and returns
    // false, with error() set, when its value cannot be read as asked.
    bool Text(const char* name, std::string* out);
    bool Int(const char* name, long long low, long long high, int* out);
    bool Float(const char* name, float* out);
    bool Bool(const char* name, bool* out);
    // A compass direction by name ("north", "northeast", ... "northwest",
    // any case) or as its number: north 0, then clockwise to northwest 7.
    bool Direction(const char* name, int* out);
    bool Has(const char* name) const { return values_.count(name) != 0; }
    // The value as it is (for readers of their own), marking it read.
    const nlohmann::json* Raw(const char* name);

    // Properties nothing read: the ones Tiled's automapping uses (listed in
    // *dropped), and the unknown ones (listed in *unknown).
    void Unread(std::set<std::string>* dropped, std::set<std::string>* unknown) const;
    const std::string& where() const { return where_; }
    const std::string& error() const { return error_; }

private:
    bool Wrong(const char* name, const std::string& what);

    std::string where_;
    std::map<std::string, nlohmann::json> values_;
    std::set<std::string> read_;
    std::string error_;
};

// The names of the eight directions, north first, clockwise.
extern const char* const kDirectionNames[8];
