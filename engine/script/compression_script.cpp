// zlib compression of byte arrays (DeflateByteArray, InflateByteArray) and
// of files in a game's "other" folder (DeflateFile, InflateFile).

#include <js/GCAPI.h>

#include <memory>

#include "engine/script/byte_array_script.h"
#include "engine/script/binding_script.h"
#include "engine/script/data_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/compression.h"
#include "engine/storage/file_system.h"

namespace {

// A failed allocation is the one failure with a message; zlib failures and
// too small maximum sizes give null.
bool ReturnCompressed(ScriptCall& call, ByteArray* result, const std::string& error) {
    // The text counts only when there is no result. A null with an empty text goes on to
    // ReturnByteArray and becomes null in the script.
    if (result == nullptr && !error.empty()) return call.FailText(error);
    return ReturnByteArray(call, result);
}

bool DeflateByteArray(ScriptCall& call) {
    ByteArray* input = nullptr;
    int level = 0, max_size = 0;
    // The arguments are converted from left to right and the first failure ends the call, so a
    // script with several bad arguments hears about the first one.
    if (!ArgByteArray(call, 0, &input) || !call.OptionalInt(1, kDefaultCompressionLevel, &level) ||
        !call.OptionalInt(2, 0, &max_size))
        return false;
    std::string error;
    // A max_size of 0, also the default when it is left out, selects zlib's bound and does not
    // mean an empty result. The input stays owned by its script object; the output is a bare
    // pointer that ReturnCompressed passes on to its new owner.
    ByteArray* output = DeflateBytes(*input, level, max_size, &error);
    return ReturnCompressed(call, output, error);
}

bool InflateByteArray(ScriptCall& call) {
    ByteArray* input = nullptr;
    int max_size = 0;
    // As in DeflateByteArray, 0 stands for a limit that was left out.
    if (!ArgByteArray(call, 0, &input) || !call.OptionalInt(1, 0, &max_size)) return false;
    std::string error;
    ByteArray* output = InflateBytes(*input, max_size, &error);
    return ReturnCompressed(call, output, error);
}

// Proves that a raw game file of that name can be written, as the file
// compression asks before it streams; the file itself is left as it was.
CreateRawGameFile RawFileCreator(IEngine* engine) {
    // The lambda keeps the bare engine pointer, so the function must not be used after the engine
    // is gone. Both callers pass it as a temporary for the length of one call.
    return [engine](const std::string& name) {
        std::unique_ptr<IFile> file(engine->OpenRawGameFile(name, true));
        // Has to come before the unique_ptr lets go of the file, so that opening it for writing
        // leaves no trace in the destination.
        if (file) file->Abandon();
        // Abandon does not reset the unique_ptr, so this still tells whether the open succeeded.
        return file != nullptr;
    };
}

// Separates two ways to go wrong: a failed result raises a script error with its text, while a
// code is handed to the script as a number for it to check, 0 being success.
bool ReturnFileResult(ScriptCall& call, const GameFileResult& result) {
    if (result.failed) return call.FailText(result.error);
    // A chance for the collector to run after the file work. No script object is held here, only
    // an integer code, so nothing needs rooting.
    JS_MaybeGC(call.cx);
    return call.ReturnInt(result.code);
}

bool DeflateFile(ScriptCall& call) {
    std::string source, destination;
    int level = 0;
    if (!call.String(0, &source) || !call.String(1, &destination) ||
        !call.OptionalInt(2, kDefaultCompressionLevel, &level))
        return false;
    // Both names go on as the script gave them; the checks on them come back in the result as a
    // failure with a text.
    return ReturnFileResult(call, DeflateGameFile(source, destination, level,
                                                  RawFileCreator(call.host.engine)));
}

bool InflateFile(ScriptCall& call) {
    std::string source, destination;
    if (!call.String(0, &source) || !call.String(1, &destination)) return false;
    // The same path as DeflateFile without a level, since a zlib stream can be decompressed
    // without knowing the level it was made with.
    return ReturnFileResult(call, InflateGameFile(source, destination, RawFileCreator(call.host.engine)));
}

// The number in each row matches the parameters that cannot be left out: DeflateFile takes three,
// the level being optional, and says 2.
const ScriptFunction kFunctions[] = {
    {"DeflateByteArray", 1, DeflateByteArray, kMinimumArity,
     "(bytes: ByteArray, level?: number, maxSize?: number): ByteArray | null - The bytes compressed as one "
     "zlib stream. level 0 (none) to 9 (smallest), 6 by default, clamped to that range; maxSize limits the "
     "result (0 or left out: zlib's bound for the length), and a maxSize below that bound gives null, as a "
     "zlib error does. Fails with \"Failed to allocate ... bytes for ByteArray deflation\" when memory for "
     "the result cannot be had."},
    {"InflateByteArray", 1, InflateByteArray, kMinimumArity,
     "(bytes: ByteArray, maxSize?: number): ByteArray | null - One zlib stream decompressed, into at most "
     "maxSize bytes (0 or left out: zlib's bound for the input's length). Null for corrupt data, output "
     "larger than maxSize, or a maxSize below that bound. Fails with \"Failed to allocate ... bytes for "
     "ByteArray inflation\" when memory cannot be had."},
    {"DeflateFile", 2, DeflateFile, kMinimumArity,
     "(source: string, target: string, level?: number): number - Compresses a file of the game's other "
     "folder into another there (zlib, level 0 to 9, 6 by default, clamped). 0 on success, -1 when writing "
     "fell short, else zlib's negative error code. Fails with \"Cannot copy file onto itself: '...'\", "
     "\"Invalid source path: '...'\", \"Source file not found: '...'\", \"Invalid destination path: '...'\" "
     "or \"Could not write to deflated file '...'\"."},
    {"InflateFile", 2, InflateFile, kMinimumArity,
     "(source: string, target: string): number - Decompresses a zlib file of the game's other folder into "
     "another there. 0 on success, -1 when writing fell short, else zlib's negative error code (corrupt "
     "data). Fails with \"Cannot copy file onto itself: '...'\", \"Invalid source path: '...'\", \"Source "
     "file not found: '...'\", \"Invalid destination path: '...'\" or \"Could not write to inflated file "
     "'...'\"."},
};

const ScriptModule kCompressionModule(kFunctions);

}  // namespace

void RegisterCompressionScript() { RegisterScriptModule(&kCompressionModule); }
