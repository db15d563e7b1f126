// OpenRawFile and the raw file object ("rawfile"): byte-level access to the
// files of a game's "other" folder, read and written as byte arrays.

#include <memory>

#include "engine/script/byte_array_script.h"
#include "engine/script/binding_script.h"
#include "engine/script/data_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// Open for as long as the object holds the record: close releases it, and
// later calls say the file is closed.
struct RawFileRecord : ScriptRecord {
    // Takes ownership of opened, which is deleted together with the record.
    RawFileRecord(IFile* opened, bool can_write) : ScriptRecord(kKindRawFile), file(opened), writeable(can_write) {}
    std::unique_ptr<IFile> file;
    bool writeable;
};

// The pointer is not tested because OpenRawFile makes no record for a null file and nothing here
// resets it; the file lives exactly as long as the record.
IFile& FileOf(ScriptCall& call) { return *call.Self<RawFileRecord>().file; }

bool SetPosition(ScriptCall& call) {
    int position = 0;
    if (!call.Int(0, &position)) return false;
    FileOf(call).Seek(position);
    return call.Done();
}

bool GetPosition(ScriptCall& call) { return call.ReturnInt(FileOf(call).Tell()); }

bool GetSize(ScriptCall& call) { return call.ReturnInt(FileOf(call).Size()); }

bool Read(ScriptCall& call) {
    int count = 0;
    if (!call.Int(0, &count)) return false;
    return ReturnByteArray(call, ByteArray::ReadFrom(FileOf(call), count));
}

bool Write(ScriptCall& call) {
    ByteArray* data = nullptr;
    if (!ArgByteArray(call, 0, &data)) return false;
    // The argument is converted first, so a wrong argument is reported before a file opened only
    // for reading is.
    if (!call.Self<RawFileRecord>().writeable) return call.Fail("rawfile is not writeable!");
    // An empty array skips the file and succeeds. A short write counts as failure: if 6 of 10
    // bytes are taken, the script gets the error.
    if (data->Size() > 0 && FileOf(call).Write(data->Data(), data->Size()) < data->Size())
        return call.Fail("rawfile.write() failed miserably!");
    return call.Done();
}

bool Close(ScriptCall& call) {
    // The file has no close call of its own: it closes when the record's unique_ptr deletes it.
    // The text given here is what later method calls on the object report.
    ReleaseScriptRecord(&call.This(), "rawfile is closed!");
    return call.Done();
}

// The script catalog parses these descriptions, so each must keep the form "(parameters): result -
// sentence", or its function is listed without types.
const ScriptMethod kMethods[] = {
    {"setPosition", "vqRawFileSetPosition", 1, SetPosition,
     "(position: number): void - Moves to a byte position. Every method of a closed raw file fails with "
     "\"rawfile is closed!\"."},
    {"getPosition", "vqRawFileGetPosition", 0, GetPosition,
     "(): number - The byte position."},
    {"getSize", "vqRawFileGetSize", 0, GetSize,
     "(): number - The file's size in bytes."},
    {"read", "vqRawFileRead", 1, Read,
     "(count: number): ByteArray | null - Up to count bytes from the position on (fewer at the end of the "
     "file, none past it); null when memory for count bytes cannot be had."},
    {"write", "vqRawFileWrite", 1, Write,
     "(bytes: ByteArray): void - Writes a byte array at the position. Fails with \"rawfile is not "
     "writeable!\" or \"rawfile.write() failed miserably!\"."},
    {"close", "vqRawFileClose", 0, Close,
     "(): void - Closes the file; what was written replaces the old file."},
};

const ScriptClass kRawFileClass("rawfile", kKindRawFile, kMethods);

bool OpenRawFile(ScriptCall& call) {
    std::string name;
    bool writeable = false;
    if (!call.String(0, &name)) return false;
    // The second argument is optional; without it the file is opened for reading only.
    if (call.Count() > 1 && !call.Bool(1, &writeable)) return false;
    // The path is checked before the engine gets the name, so an invalid one never reaches the
    // file system.
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    IFile* file = call.host.engine->OpenRawGameFile(name, writeable);
    if (file == nullptr) return call.Fail("Could not open raw file '%s'", name.c_str());
    // The record takes over the file at once, so no path after a successful open has to delete it
    // here.
    return call.ReturnObject(kRawFileClass.New(call.cx, new RawFileRecord(file, writeable)));
}

const ScriptFunction kFunctions[] = {
    {"OpenRawFile", 1, OpenRawFile, kMinimumArity,
     "(filename: string, writeable?: Flag): RawFile - Opens a file of the game's other folder for bytes. "
     "Fails with \"Invalid path: '...'\" or \"Could not open raw file '...'\"."},
};

// Registration keeps only the address of this module, so it has to be a static object that
// outlives the hosts.
const ScriptModule kRawFileModule(kFunctions);

}  // namespace

// A host defines the registered modules in its constructor, so this has to run before a host is
// made for its scripts to see OpenRawFile.
void RegisterRawFileScript() { RegisterScriptModule(&kRawFileModule); }
