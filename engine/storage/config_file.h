// A key/value settings file held in memory: sections of keys, each section and
// each key ordered by plain byte comparison. Names and values are byte strings
// kept exactly as read (nothing is trimmed or unescaped). The unnamed section
// has the empty name. Used for engine.ini, game.gdf, system.ini and the
// settings and save files of games.
//
// Text form: "[name]" starts a section; "key=value" sets a key in the current
// section; keys before the first header belong to the unnamed section; any
// other line is ignored. Saving writes every section sorted, the unnamed one
// first and without a header, each followed by an empty line.
#pragma once

#include "engine/storage/file_system.h"

#include <map>
#include <string>

class ConfigFile {
public:
    // Empties the object and reads the file; false (and empty) when it cannot
    // be opened, true whatever its content.
    bool Load(IFileSystem& file_system, const std::string& filename);

    // Writes the whole text through the file system's ReplaceContents, so that
    // a file system that can do so never leaves the file half written. False
    // when the file could not be written completely.
    bool Save(IFileSystem& file_system, const std::string& filename) const;

    // The text form Save writes.
    std::string ToText() const;

    // Reads a value; a missing key is first added with the default as its
    // value, so that a later Save writes every default that was read.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& default_value);
    // ReadString with the default written as "%d", then read like atoi (blanks,
    // a sign, digits up to the first other byte; none gives 0). Values beyond
    // the 32-bit range give its nearest end.
    int ReadInt(const std::string& section, const std::string& key, int default_value);
    // ReadInt with default 1 or 0; true when the result is not 0.
    bool ReadBool(const std::string& section, const std::string& key, bool default_value);
    // In the unnamed section; the default is written as a standard stream
    // writes a double (6 significant digits, more only where 6 would change the
    // number), the value read like atof.
    double ReadDouble(const std::string& key, double default_value);

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInt(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteDouble(const std::string& key, double value);

    // Keys over all sections; an index counts them section by section in order.
    int GetNumKeys() const;
    // The key (without its section) at index, or "" when out of range.
    std::string GetKeyName(int index) const;
    // Removes the key at index; out of range changes nothing. Its section stays.
    void RemoveKeyAt(int index);

    // Replaces the content with the text form (what Load does after reading).
    void Parse(const std::string& text);

private:
    using Section = std::map<std::string, std::string>;
    std::map<std::string, Section> sections_;
};
