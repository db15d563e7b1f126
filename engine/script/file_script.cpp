// OpenFile and the file object ("file"): a game's key/value save files in its
// "save" folder. Objects opened with one name share one file held by the
// engine services, which write it (atomically) when it is flushed and when
// its last object closes.

#include <cmath>

#include "engine/script/binding_script.h"
#include "engine/script/data_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/config_file.h"
#include "engine/storage/resource_path.h"

namespace {

// Holds one share of an open save file; closing or finalizing the object
// gives the share back.
struct FileRecord : ScriptRecord {
    // Takes over a share that OpenFile has already obtained; nothing is opened here. The file must
    // not be null, since FileOf dereferences it unchecked, and owner must be the engine that
    // opened it, because the destructor hands the share back there.
    FileRecord(IEngine* owner, ConfigFile* opened) : ScriptRecord(kKindFile), engine(owner), file(opened) {}
    ~FileRecord() override { engine->CloseKeyValueFile(file); }

    // Not owned. It has to outlive every record, including those that are only destroyed when the
    // garbage collector finalizes their object.
    IEngine* engine;
    // Shared with other records opened under the same name, so it is never deleted here, only
    // given back through the engine.
    ConfigFile* file;
};

// Selects which typed reader or writer of ConfigFile is used. kText is the catch-all: besides
// strings it takes null, undefined and objects.
enum class ValueKind { kInteger, kBoolean, kDouble, kText };

// Numbers with an integer value count as integers whichever way the engine
// happens to store them, so 10 / 2 reads and writes like 5.
ValueKind KindOf(const JS::Value& value) {
    if (value.isInt32() || value.isBoolean()) return value.isInt32() ? ValueKind::kInteger : ValueKind::kBoolean;
    if (!value.isDouble()) return ValueKind::kText;
    double number = value.toDouble();
    // The bounds are those of a 32-bit int: 5.0 becomes an integer, while 0.5 and 2147483648 stay
    // doubles. NaN fails the comparison with its own truncation, and the infinities fail the
    // range. Negative zero equals 0, so only signbit can tell it apart; it stays a double because
    // an int would lose the sign.
    bool integral = number == std::trunc(number) && number >= -2147483648.0 && number <= 2147483647.0 &&
                    !(number == 0 && std::signbit(number));
    return integral ? ValueKind::kInteger : ValueKind::kDouble;
}

ConfigFile& FileOf(ScriptCall& call) { return *call.Self<FileRecord>().file; }

// The kind of the new value alone picks the writer, whatever the key held before: 3 goes to
// WriteInt, 3.5 to WriteDouble and "3" to WriteString.
bool Write(ScriptCall& call) {
    std::string key;
    if (!call.String(0, &key)) return false;
    ConfigFile& file = FileOf(call);
    switch (KindOf(call.Arg(1))) {
        case ValueKind::kInteger: {
            int value = 0;
            if (!call.Int(1, &value)) return false;
            file.WriteInt("", key, value);
            break;
        }
        case ValueKind::kBoolean: file.WriteBool("", key, call.Arg(1).toBoolean()); break;
        case ValueKind::kDouble: file.WriteDouble(key, call.Arg(1).toDouble()); break;
        case ValueKind::kText: {
            std::string text;
            // Converted before anything is stored, so a value that cannot become text leaves the
            // key as it was.
            if (!call.String(1, &text)) return false;
            file.WriteString("", key, text);
            break;
        }
    }
    return call.Done();
}

bool Read(ScriptCall& call) {
    std::string key;
    if (!call.String(0, &key)) return false;
    ConfigFile& file = FileOf(call);
    switch (KindOf(call.Arg(1))) {
        case ValueKind::kInteger: {
            int fallback = 0;
            if (!call.Int(1, &fallback)) return false;
            return call.ReturnInt(file.ReadInt("", key, fallback));
        }
        case ValueKind::kBoolean: return call.ReturnBool(file.ReadBool("", key, call.Arg(1).toBoolean()));
        case ValueKind::kDouble: return call.ReturnDouble(file.ReadDouble(key, call.Arg(1).toDouble()));
        // The one case that leaves the switch; the text default is converted and read below.
        case ValueKind::kText: break;
    }
    std::string fallback;
    if (!call.String(1, &fallback)) return false;
    return call.ReturnString(file.ReadString("", key, fallback));
}

bool Flush(ScriptCall& call) {
    FileRecord& record = call.Self<FileRecord>();
    // Writes the shared file, so changes made through other objects of the same name go with it.
    // The record keeps its share and the object stays usable.
    record.engine->FlushKeyValueFile(record.file);
    return call.Done();
}

bool Close(ScriptCall& call) {
    // Releasing the record gives back just this object's share; other objects open on the same
    // name keep theirs.
    ReleaseScriptRecord(&call.This());
    return call.Done();
}

bool GetNumKeys(ScriptCall& call) { return call.ReturnInt(FileOf(call).GetNumKeys()); }

// Shared by GetKey and RemoveKey. Index 0 is accepted as the first key, and no upper bound is
// tested, so an index past the end is passed on to ConfigFile.
bool KeyIndex(ScriptCall& call, int* index) {
    if (!call.Int(0, index)) return false;
    if (*index < 0) return call.Fail("Index must be greater than zero... %d", *index);
    return true;
}

bool GetKey(ScriptCall& call) {
    int index = 0;
    if (!KeyIndex(call, &index)) return false;
    return call.ReturnString(FileOf(call).GetKeyName(index));
}

bool RemoveKey(ScriptCall& call) {
    int index = 0;
    if (!KeyIndex(call, &index)) return false;
    FileOf(call).RemoveKeyAt(index);
    return call.ReturnBool(true);
}

const ScriptMethod kMethods[] = {
    {"write", "vqFileWrite", 2, Write,
     "(key: string, value: number | boolean | string): void - Stores a value under a key: an integer, a "
     "boolean or a real number as such, anything else as its text."},
    {"read", "vqFileRead", 2, Read,
     "(key: string, defaultValue: number | boolean | string): any - The value of a key as the default's kind "
     "(integer, boolean, real number, else text); a missing key is added with the default, which is "
     "returned."},
    {"flush", "vqFileFlush", 0, Flush,
     "(): void - Writes the file now (the whole file: a game stopped while saving keeps the old one)."},
    {"close", "vqFileClose", 0, Close,
     "(): void - Writes and closes the file; later calls on the object fail with \"vqFile... called on "
     "invalid object\"."},
    {"getNumKeys", "vqFileGetNumKeys", 0, GetNumKeys,
     "(): number - How many keys the file holds."},
    {"getKey", "vqFileGetKey", 1, GetKey,
     "(index: number): string - The name of the key at an index (from 0), or \"\" past the last. Fails with "
     "\"Index must be greater than zero... ...\" for a negative index."},
    {"removeKey", "vqFileRemoveKey", 1, RemoveKey,
     "(index: number): boolean - Removes the key at an index and its value; true. Fails with \"Index must be "
     "greater than zero... ...\" for a negative index."},
};

const ScriptClass kFileClass("file", kKindFile, kMethods);

bool OpenFile(ScriptCall& call) {
    std::string name;
    if (!call.String(0, &name)) return false;
    // The false asks for the looser form of the path check; the folder functions that change the
    // folder structure pass true.
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    IEngine* engine = call.host.engine;
    ConfigFile* file = engine->OpenKeyValueFile(name);
    if (file == nullptr) return call.Fail("Could not open file '%s'", name.c_str());
    // The record is created only after the open has succeeded, so its destructor has a share to
    // give back.
    return call.ReturnObject(kFileClass.New(call.cx, new FileRecord(engine, file)));
}

const ScriptFunction kFunctions[] = {
    {"OpenFile", 1, OpenFile, kMinimumArity,
     "(filename: string): File - Opens or creates a key/value save file in the game's save folder. Fails "
     "with \"Invalid path: '...'\" or \"Could not open file '...'\"."},
};

const ScriptModule kFileModule(kFunctions);

}  // namespace

// Registration keeps to a pointer, which stays valid because kFileModule has static storage.
void RegisterFileScript() { RegisterScriptModule(&kFileModule); }
