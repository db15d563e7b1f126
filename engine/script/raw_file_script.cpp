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

// The file is open while `file` holds it; close leaves the record in place
// so that later calls say the file is closed.
struct RawFileRecord : ScriptRecord {
    RawFileRecord(IFile* opened, bool can_write) : ScriptRecord(kKindRawFile), file(opened), writeable(can_write) {}
    std::unique_ptr<IFile> file;
    bool writeable;
};

// The open file of the object, or nullptr after reporting that it is closed.
IFile* OpenFileOf(ScriptCall& call) {
    IFile* file = call.Self<RawFileRecord>().file.get();
    if (file == nullptr) call.Fail("rawfile is closed!");
    return file;
}

bool SetPosition(ScriptCall& call) {
    IFile* file = OpenFileOf(call);
    int position = 0;
    if (file == nullptr || !call.Int(0, &position)) return false;
    file->Seek(position);
    return call.Done();
}

bool GetPosition(ScriptCall& call) {
    IFile* file = OpenFileOf(call);
    return file != nullptr && call.ReturnInt(file->Tell());
}

bool GetSize(ScriptCall& call) {
    IFile* file = OpenFileOf(call);
    return file != nullptr && call.ReturnInt(file->Size());
}

bool Read(ScriptCall& call) {
    IFile* file = OpenFileOf(call);
    int count = 0;
    if (file == nullptr || !call.Int(0, &count)) return false;
    return ReturnByteArray(call, ByteArray::ReadFrom(*file, count));
}

bool Write(ScriptCall& call) {
    IFile* file = OpenFileOf(call);
    ByteArray* data = nullptr;
    if (file == nullptr || !ArgByteArray(call, 0, &data)) return false;
    if (!call.Self<RawFileRecord>().writeable) return call.Fail("rawfile is not writeable!");
    if (data->Size() > 0 && file->Write(data->Data(), data->Size()) < data->Size())
        return call.Fail("rawfile.write() failed miserably!");
    return call.Done();
}

bool Close(ScriptCall& call) {
    if (OpenFileOf(call) == nullptr) return false;
    call.Self<RawFileRecord>().file.reset();
    return call.Done();
}

const ScriptMethod kMethods[] = {
    {"setPosition", "vqRawFileSetPosition", 1, SetPosition},
    {"getPosition", "vqRawFileGetPosition", 0, GetPosition},
    {"getSize", "vqRawFileGetSize", 0, GetSize},
    {"read", "vqRawFileRead", 1, Read},
    {"write", "vqRawFileWrite", 1, Write},
    {"close", "vqRawFileClose", 0, Close},
};

const ScriptClass kRawFileClass("rawfile", kKindRawFile, kMethods);

bool OpenRawFile(ScriptCall& call) {
    std::string name;
    bool writeable = false;
    if (!call.String(0, &name)) return false;
    if (call.Count() > 1 && !call.Bool(1, &writeable)) return false;
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    IFile* file = call.host.engine->OpenRawGameFile(name, writeable);
    if (file == nullptr) return call.Fail("Could not open raw file '%s'", name.c_str());
    return call.ReturnObject(kRawFileClass.New(call.cx, new RawFileRecord(file, writeable)));
}

const ScriptFunction kFunctions[] = {
    {"OpenRawFile", 1, OpenRawFile},
};

const ScriptModule kRawFileModule(kFunctions);

}  // namespace

void RegisterRawFileScript() { RegisterScriptModule(&kRawFileModule); }
