/*
 * Connects native functions and classes to SpiderMonkey: it converts script values, reports errors
 * to the host state and ties native records to script objects. A call enters through a trampoline,
 * which finds its row in the function's reserved slots, forbids collection, checks the argument
 * count and hands a ScriptCall to the row's work function. Records a call uses go on the host's
 * held_records list, so a release meanwhile only marks them and the last holder deletes them.
 * Conversions can run script, so ScriptCall checks its held records after each one. Rows, classes
 * and modules are kept as bare pointers and must outlive the script objects made from them.
 */
#include "engine/script/binding_script.h"

#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/MemoryFunctions.h>
#include <js/Proxy.h>
#include <js/SavedFrameAPI.h>
#include <js/Stack.h>
#include <js/friend/ErrorMessages.h>
#include <jsfriendapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/platform/developer_mode.h"

namespace {

// The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for a
// second pass. A text of 255 bytes still fits the small buffer with its terminator; one of 256
// takes the second pass into a string of 257, which is then cut back to 256. A formatting failure
// gives an empty text.
std::string FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < sizeof small) return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Engine messages come as UTF-8; the program's text is 8-bit, one byte per
// character, so every code point is narrowed to its low byte.
std::string Utf8ToBytes(const char* utf8) {
    std::string out;
    if (utf8 == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        unsigned code = *p;
        // The lead byte tells how many bytes follow, and the mask drops its marker bits. For C3
        // A9, extra is 1 and the mask 1F, so code starts as 3 and becomes (3 << 6) | 29 = E9. A
        // three-byte E2 82 AC gives 20AC, which is narrowed to AC.
        int extra = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        if (extra > 0) code &= 0x3fu >> extra;
        ++p;
        // Stops at the first byte that is not a continuation byte. The terminating zero is one of
        // those, so a sequence cut short never reads past the end of the text.
        for (; extra > 0 && (*p & 0xc0) == 0x80; --extra, ++p) code = (code << 6) | (*p & 0x3f);
        out.push_back(static_cast<char>(code & 0xff));
    }
    return out;
}

// Works per UTF-16 unit, not per code point: a character stored as a surrogate pair comes out as
// two bytes, and the result has exactly length bytes.
std::string TwoByteToBytes(const char16_t* chars, size_t length) {
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(chars[i] & 0xff);
    return out;
}

// Clears the collection-allowed flag while a script function runs and gives
// it back its earlier value on every way out: a function called by script
// that runs inside another function (a callback, a conversion, a map script)
// leaves collection forbidden for the outer one.
class CollectionGuard {
public:
    explicit CollectionGuard(ScriptHostState& host) : host_(host), previous_(host.collection_allowed) {
        host_.collection_allowed = false;
    }
    ~CollectionGuard() { host_.collection_allowed = previous_; }

private:
    ScriptHostState& host_;
    const bool previous_;
};

void ReportTooFewArguments(JSContext* cx, const char* name, unsigned min_args) {
    ReportError(cx, "%s called with less than %s parameters", name, std::to_string(min_args).c_str());
}

// The slot holds an untyped pointer, so Row must be the type that was stored there: a
// ScriptFunction, ScriptMethod or ScriptProperty in slot 0, a ScriptClass in slot 1. A wrong type
// is not detected.
template <class Row>
const Row* ReservedRow(const JS::CallArgs& args, size_t slot) {
    return static_cast<const Row*>(js::GetFunctionNativeReserved(&args.callee(), slot).toPrivate());
}

// Every global script function enters here; reserved slot 0 of the function
// object holds its ScriptFunction row.
bool FunctionTrampoline(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ScriptFunction* row = ReservedRow<ScriptFunction>(args, 0);
    // The return value shares its place with the callee, so the row has to be read from the callee
    // before this line overwrites it.
    args.rval().setUndefined();
    ScriptHostState& host = GetHostState(cx);
    // Declared before the ScriptCall, hence destroyed after it: collection stays forbidden until
    // the call object is gone.
    CollectionGuard guard(host);
    if (argc < row->min_args) {
        ReportTooFewArguments(cx, row->name, row->min_args);
        args.rval().setNull();
        return false;
    }
    ScriptCall call(cx, args, row->name, host);
    return row->work(call);
}

// Reserved slots of an object that carries a record: the record, and the
// message later calls report once a close released it (or undefined).
constexpr size_t kRecordSlot = 0;
constexpr size_t kClosedMessageSlot = 1;

// The record in an object's slot, released or not; nullptr when it has none.
ScriptRecord* RecordInSlot(JSObject* object) {
    // The slot is undefined when New was given no record or Delete has cleared it. The object must
    // belong to a record class, since others have no such slot; GetScriptRecord compares the class
    // operations first.
    JS::Value slot = JS::GetReservedSlot(object, kRecordSlot);
    return slot.isUndefined() ? nullptr : static_cast<ScriptRecord*>(slot.toPrivate());
}

// The message is a borrowed pointer, not a copy, so the text given to ReleaseScriptRecord has to
// live as long as the object does, as a string literal does.
const char* ClosedMessageOf(JSObject* object) {
    JS::Value slot = JS::GetReservedSlot(object, kClosedMessageSlot);
    return slot.isUndefined() ? nullptr : static_cast<const char*>(slot.toPrivate());
}

}  // namespace

// How calls hold records: a use count per record and the deferred delete.
struct ScriptRecordUses {
    static void Add(ScriptRecord* record) { ++record->uses_; }
    static bool Released(const ScriptRecord* record) { return record->released_; }

    // The object's record goes now when no call holds it, else when the
    // last holder gives it back.
    static void Release(JSObject* object, ScriptRecord* record) {
        if (record->uses_ > 0) {
            // The slot keeps its pointer, so TraceRecord goes on tracing the record's values for
            // the calls still using it, while GetScriptRecord hides it from new ones.
            record->released_ = true;
            return;
        }
        Delete(object, record);
    }

    static void GiveBack(JSObject* object, ScriptRecord* record) {
        // With two holders and a release in between, the first return leaves the count at 1 and
        // the second brings it to 0 and deletes. A record that was not released survives a count
        // of 0 and lives on with its object.
        if (--record->uses_ > 0 || !record->released_) return;
        Delete(object, record);
    }

    // Tells the collector what the object holds now (see NativeBytes).
    static void Count(JSObject* object, ScriptRecord* record) {
        // The collector must be told to remove exactly what was added, so the last reported size
        // is remembered. Growing from 1000 to 1500 bytes removes 1000 and then adds 1500; an
        // unchanged size costs nothing.
        const size_t bytes = record->NativeBytes();
        if (bytes == record->counted_bytes_) return;
        if (record->counted_bytes_ > 0)
            JS::RemoveAssociatedMemory(object, record->counted_bytes_, JS::MemoryUse::Embedding1);
        record->counted_bytes_ = bytes;
        if (bytes > 0) JS::AddAssociatedMemory(object, bytes, JS::MemoryUse::Embedding1);
    }

    // Also from the finalizer, which leaves the slot alone.
    static void Delete(JSObject* object, ScriptRecord* record, bool clear_slot = true) {
        if (record->counted_bytes_ > 0)
            JS::RemoveAssociatedMemory(object, record->counted_bytes_, JS::MemoryUse::Embedding1);
        // Cleared before the delete, so that a lookup made from the record's destructor finds no
        // record instead of one half destroyed.
        if (clear_slot) JS::SetReservedSlot(object, kRecordSlot, JS::UndefinedValue());
        delete record;
    }
};

namespace {

// The ScriptClass object behind a record proxy; any other object as it is.
JSObject* UnwrapRecordProxy(JSObject* object);

// Methods and accessors: slot 0 holds the row, slot 1 its ScriptClass. The
// object must carry a record of the class (else "%s called on invalid
// object", or the message its close left, after the argument count check);
// the call holds that record while the work runs.
bool RunMethod(JSContext* cx, const JS::CallArgs& args, const ScriptClass& cls, const char* internal_name,
               unsigned min_args, ScriptWork work) {
    // Runs after the trampolines have read both reserved slots, because setting the return value
    // overwrites the callee they are read from.
    args.rval().setUndefined();
    ScriptHostState& host = GetHostState(cx);
    CollectionGuard guard(host);
    ScriptCall call(cx, args, internal_name, host);
    // A class without a kind has no record to check (the console).
    if (cls.tag() == 0) {
        if (args.length() >= min_args) return work(call);
        ReportTooFewArguments(cx, internal_name, min_args);
        args.rval().setNull();
        return false;
    }
    // A record proxy passed as this is replaced by its target, so methods work on either; a
    // primitive this gives no object and ends in the invalid object report.
    JSObject* object = args.thisv().isObject() ? UnwrapRecordProxy(&args.thisv().toObject()) : nullptr;
    ScriptRecord* record = object != nullptr ? cls.RecordOf(object) : nullptr;
    // The class is compared before the message slot is read, because an object of another class
    // may have no such slot. A record released without a message leaves this null and counts as an
    // invalid object.
    const char* closed_message =
        record == nullptr && object != nullptr && JS::GetClass(object) == cls.js_class() ? ClosedMessageOf(object)
                                                                                          : nullptr;
    if (record == nullptr && closed_message == nullptr) {
        ReportError(cx, "%s called on invalid object", internal_name);
        return false;
    }
    if (args.length() < min_args) {
        ReportTooFewArguments(cx, internal_name, min_args);
        args.rval().setNull();
        return false;
    }
    if (record == nullptr) {
        ReportError(cx, "%s", closed_message);
        return false;
    }
    // Held before the work starts: if script run by an argument's conversion closes this very
    // object, the record is only marked released and the work's pointer to it stays good. The self
    // flag makes StillValid report the message the close left.
    if (!call.Hold({object, record, true, -1, nullptr, nullptr})) return false;
    call.SetSelf(record);
    return work(call);
}

bool MethodTrampoline(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ScriptMethod* row = ReservedRow<ScriptMethod>(args, 0);
    return RunMethod(cx, args, *ReservedRow<ScriptClass>(args, 1), row->internal_name, row->min_args, row->work);
}

// Getter and setter share one row and differ only in the template argument. Prototype creates a
// setter function only where the row has a set, so that pointer is not null here.
template <bool kSetter>
bool AccessorTrampoline(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ScriptProperty* row = ReservedRow<ScriptProperty>(args, 0);
    return RunMethod(cx, args, *ReservedRow<ScriptClass>(args, 1), row->internal_name, 0,
                     kSetter ? row->set : row->get);
}

// No call holds the record of an object being finalized: the calls that
// hold records keep their objects alive.
void FinalizeRecord(JS::GCContext*, JSObject* object) {
    if (ScriptRecord* record = RecordInSlot(object)) ScriptRecordUses::Delete(object, record, false);
}

// A released record that calls still hold keeps its values alive too.
void TraceRecord(JSTracer* tracer, JSObject* object) {
    if (ScriptRecord* record = RecordInSlot(object)) record->Trace(tracer);
}

// Shared by every class whose objects carry a record; this pointer is how a
// record-carrying object is recognised.
const JSClassOps kRecordClassOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeRecord, nullptr, nullptr, TraceRecord,
};

// Takes off one proxy layer, recognised by the family address of its handler. Null and ordinary
// objects come back unchanged, so callers need not test first.
JSObject* UnwrapRecordProxy(JSObject* object) {
    if (object != nullptr && js::IsProxy(object) && js::GetProxyHandler(object)->family() == &kScriptRecordProxyFamily)
        return js::GetProxyTargetObject(object);
    return object;
}

std::vector<const ScriptModule*>& RegisteredModules() {
    static std::vector<const ScriptModule*> modules;
    return modules;
}

// Filled by the constructors of the program's constant classes, which run
// before main: a function-local list exists before the first of them.
std::vector<const ScriptClass*>& ScriptClassList() {
    static std::vector<const ScriptClass*> classes;
    return classes;
}

// Both pointers are stored uncounted; a null slot1 leaves that slot unset, and then ReservedRow
// must not be used on it. The result is a bare pointer the collector does not know about, so
// callers root it before they allocate again.
JSObject* NewReservedFunction(JSContext* cx, JSNative native, unsigned nargs, const char* name, const void* slot0,
                              const void* slot1) {
    JSFunction* function = js::NewFunctionWithReserved(cx, native, nargs, 0, name);
    if (function == nullptr) return nullptr;
    JSObject* object = JS_GetFunctionObject(function);
    js::SetFunctionNativeReserved(object, 0, JS::PrivateValue(const_cast<void*>(slot0)));
    if (slot1 != nullptr) js::SetFunctionNativeReserved(object, 1, JS::PrivateValue(const_cast<void*>(slot1)));
    return object;
}

}  // namespace

// --- Errors -------------------------------------------------------------------

void ScriptHostState::Report(const std::string& message, const char* filename, unsigned line,
                             const std::string& source_line) {
    // A run being ended from outside has nothing more to say.
    if (stop_requested) {
        // The run still counts as ended, but error keeps its earlier value and nothing is printed.
        ended = true;
        return;
    }
    std::string text;
    if (!message.empty() && message.back() != '\n') {
        text += "Script error in '";
        text += filename != nullptr && filename[0] != '\0' ? filename : "(no filename)";
        text += "', line: ";
        text += std::to_string(line);
        text += "\n\n";
    }
    text += message;
    text += '\n';
    if (!source_line.empty()) {
        text += source_line;
        text += '\n';
    }
    // Each report replaces the one before. A failed ScriptCall::Int reports twice, first the
    // converter's message and then the argument's; both reach standard output, but error ends up
    // with the second.
    error = text;
    ended = true;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ScriptHostState::KeepErrorStack(JS::HandleObject saved_frame) {
    // Keeps the stack of the first error only: once error_stack has text, later reports leave it
    // alone, so follow-up errors do not hide where the trouble began.
    if (!IsDeveloperMode() || !error_stack.empty() || stop_requested) return;
    JS::RootedObject frame(cx, saved_frame);
    // A null saved_frame means the error is raised by native code right now, so the current stack
    // is captured. If that fails the exception is dropped, for it would otherwise be mistaken for
    // the script's own.
    if (frame == nullptr && !JS::CaptureCurrentStack(cx, &frame)) JS_ClearPendingException(cx);
    std::string text;
    // The limit keeps a runaway recursion from filling the text with thousands of frames.
    for (int depth = 0; frame != nullptr && depth < 128; ++depth) {
        JS::RootedString source(cx), name(cx);
        uint32_t line = 0;
        JS::GetSavedFrameSource(cx, nullptr, frame, &source, JS::SavedFrameSelfHosted::Exclude);
        JS::GetSavedFrameLine(cx, nullptr, frame, &line, JS::SavedFrameSelfHosted::Exclude);
        JS::GetSavedFrameFunctionDisplayName(cx, nullptr, frame, &name, JS::SavedFrameSelfHosted::Exclude);
        std::string file = source != nullptr ? ScriptStringToBytes(cx, source) : std::string();
        if (file.empty()) file = "(no filename)";
        text += "  at ";
        if (name != nullptr) text += ScriptStringToBytes(cx, name) + " ";
        text += "(" + file + ":" + std::to_string(line) + ")\n";
        JS::RootedObject parent(cx);
        JS::GetSavedFrameParent(cx, nullptr, frame, &parent, JS::SavedFrameSelfHosted::Exclude);
        frame = parent;
    }
    // The placeholder also makes error_stack non-empty, so a later report does not put an
    // unrelated stack in its place.
    if (text.empty()) text = "  (no script frames)\n";
    error_stack = text;
}

// No exception is thrown. The text goes straight to the host, and a native function that then
// returns false with nothing pending stops the script in a way its own try/catch cannot intercept.
void ReportErrorText(JSContext* cx, const std::string& message) {
    GetHostState(cx).KeepErrorStack(nullptr);
    JS::AutoFilename file;
    unsigned line = 0;
    const char* filename = nullptr;
    // The name belongs to file, which has to stay in scope until Report has used it. When no
    // script is calling, the name stays null and Report writes "(no filename)".
    if (JS::DescribeScriptedCaller(cx, &file, &line)) filename = file.get();
    GetHostState(cx).Report(message, filename, line, std::string());
}

// The format goes to vsnprintf, so text from scripts or other sources must be passed as the
// argument of "%s"; a percent sign inside it would otherwise be read as a conversion.
void ReportError(JSContext* cx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    ReportErrorText(cx, message);
}

bool ReportPendingException(JSContext* cx) {
    // A native function that reported its error itself leaves no exception, so a failed script
    // call can be passed here without the error being reported twice.
    if (!JS_IsExceptionPending(cx)) return false;
    ScriptHostState& host = GetHostState(cx);
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) {
        JS_ClearPendingException(cx);
        host.Report("Unknown script error", nullptr, 0, std::string());
        return true;
    }
    JS::ErrorReportBuilder builder(cx);
    // WithSideEffects lets the builder call a thrown object's own toString. That can run script
    // and throw again, so a failure here clears the new exception and falls back to a fixed text.
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects)) {
        JS_ClearPendingException(cx);
        host.Report("Unknown script error", nullptr, 0, std::string());
        return true;
    }
    // Uses the stack saved at the throw; by now the script has unwound and the current stack would
    // show nothing of it.
    host.KeepErrorStack(stack.stack());
    JSErrorReport* report = builder.report();
    std::string message = Utf8ToBytes(builder.toStringResult().c_str());
    std::string source_line;
    const char* filename = nullptr;
    unsigned line = 0;
    if (report != nullptr) {
        filename = report->filename;
        line = report->lineno;
        if (report->linebuf() != nullptr) source_line = TwoByteToBytes(report->linebuf(), report->linebufLength());
        // Report adds its own newline after the source line.
        while (!source_line.empty() && (source_line.back() == '\n' || source_line.back() == '\r'))
            source_line.pop_back();
    }
    // Running out of memory unwinds the script before the report: the place
    // comes from the moment it happened.
    if ((filename == nullptr || filename[0] == '\0') && !host.memory.oom_file.empty()) {
        filename = host.memory.oom_file.c_str();
        line = host.memory.oom_line;
    }
    host.Report(message, filename, line, source_line);
    // Cleared only after the report, because filename may point into this string. It is cleared
    // even when it was not needed, so that the place of one memory failure does not attach itself
    // to a later error.
    host.memory.oom_file.clear();
    return true;
}

// --- Strings ------------------------------------------------------------------

std::string ScriptStringToBytes(JSContext* cx, JSString* string) {
    std::string out;
    if (string == nullptr) return out;
    // The character pointers lead into memory the collector may move or free, so the text is
    // copied out while collection is ruled out. A null string gives an empty text.
    JS::AutoCheckCannotGC nogc;
    size_t length = 0;
    if (JS::StringHasLatin1Chars(string)) {
        const JS::Latin1Char* chars = JS_GetLatin1StringCharsAndLength(cx, nogc, string, &length);
        if (chars != nullptr) out.assign(reinterpret_cast<const char*>(chars), length);
    } else {
        const char16_t* chars = JS_GetTwoByteStringCharsAndLength(cx, nogc, string, &length);
        if (chars != nullptr) out = TwoByteToBytes(chars, length);
    }
    return out;
}

JSString* NewScriptString(JSContext* cx, const std::string& bytes) {
    // Each byte becomes the character of the same number, 0 to 255, the reverse of
    // ScriptStringToBytes. The explicit size keeps zero bytes inside the text.
    return JS_NewStringCopyN(cx, bytes.data(), bytes.size());
}

// --- Converters ---------------------------------------------------------------

bool ConvertToInt(JSContext* cx, JS::HandleValue value, int* out) {
    // Follows the script language's ToInt32: 3.7 gives 3, NaN and null give 0, "12" gives 12 and
    // 4294967297 wraps to 1. It fails only where that conversion throws, as for a symbol or a
    // throwing valueOf.
    if (value.isInt32()) {
        *out = value.toInt32();
        return true;
    }
    int32_t result = 0;
    if (JS::ToInt32(cx, value, &result)) {
        *out = result;
        return true;
    }
    JS_ClearPendingException(cx);
    *out = 0;
    ReportError(cx, "Invalid integer.");
    return false;
}

bool ConvertToDouble(JSContext* cx, JS::HandleValue value, double* out) {
    // Stricter than ConvertToInt: only actual numbers pass, so the string "1.5", null and
    // undefined are all refused.
    if (value.isNumber()) {
        *out = value.toNumber();
        return true;
    }
    *out = 0;
    ReportError(cx, "Invalid double.");
    return false;
}

bool ConvertToBool(JSContext* cx, JS::HandleValue value, bool* out) {
    // Objects and null are refused, but undefined is accepted and gives false. Strings follow the
    // script language: the empty one is false, "0" is true.
    if (value.isObject() || value.isNull()) {
        *out = false;
        ReportError(cx, "Invalid boolean (parameter is an object)");
        return false;
    }
    *out = JS::ToBoolean(value);
    return true;
}

bool ConvertToString(JSContext* cx, JS::HandleValue value, std::string* out) {
    if (value.isString()) {
        *out = ScriptStringToBytes(cx, value.toString());
        return true;
    }
    // Converting an object calls its toString, so script may run here and close records;
    // ScriptCall::String therefore checks the held records afterwards.
    JS::RootedString string(cx, JS::ToString(cx, value));
    if (string == nullptr) {
        // A value without a string form (a symbol, a throwing toString)
        // becomes the empty text.
        JS_ClearPendingException(cx);
        out->clear();
        return true;
    }
    *out = ScriptStringToBytes(cx, string);
    return true;
}

bool ConvertToObject(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out) {
    if (value.isObject()) {
        out.set(&value.toObject());
        return true;
    }
    out.set(nullptr);
    // Null counts as success with an empty result, so a caller that needs an object must test for
    // it; undefined is an error.
    if (value.isNull()) return true;
    ReportError(cx, "Invalid object (parameter is not an object)");
    return false;
}

bool ConvertToArray(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out) {
    if (!ConvertToObject(cx, value, out)) return false;
    bool is_array = false;
    // Null passes ConvertToObject but is no array, so it skips this test and is reported below. A
    // test that throws, as on a revoked proxy, counts as not an array.
    if (out && !JS::IsArrayObject(cx, out, &is_array)) JS_ClearPendingException(cx);
    if (is_array) return true;
    out.set(nullptr);
    ReportError(cx, "Invalid array (parameter is not an array)");
    return false;
}

bool ConvertToFunction(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out) {
    // Unlike ConvertToObject, null is an error here, so success means out holds a callable
    // function object.
    out.set(nullptr);
    if (!value.isObject()) {
        ReportError(cx, "Invalid function (parameter is not an object - or null)");
        return false;
    }
    if (!JS_ObjectIsFunction(&value.toObject())) {
        ReportError(cx, "Invalid function (parameter is not a function)");
        return false;
    }
    out.set(&value.toObject());
    return true;
}

// The ArgTo functions drop the converter's verdict: a bad value is reported and comes back as 0,
// false, an empty text or null. Code that must stop at a bad value uses the ConvertTo form or the
// ScriptCall methods.
int ArgToInt(JSContext* cx, JS::HandleValue value) {
    int out = 0;
    ConvertToInt(cx, value, &out);
    return out;
}

double ArgToDouble(JSContext* cx, JS::HandleValue value) {
    double out = 0;
    ConvertToDouble(cx, value, &out);
    return out;
}

bool ArgToBool(JSContext* cx, JS::HandleValue value) {
    bool out = false;
    ConvertToBool(cx, value, &out);
    return out;
}

std::string ArgToString(JSContext* cx, JS::HandleValue value) {
    std::string out;
    ConvertToString(cx, value, &out);
    return out;
}

// The rooting ends with this function, so the caller must root the returned object before anything
// that can collect; the same holds for ArgToArray and ArgToFunction.
JSObject* ArgToObject(JSContext* cx, JS::HandleValue value) {
    JS::RootedObject out(cx);
    ConvertToObject(cx, value, &out);
    return out;
}

JSObject* ArgToArray(JSContext* cx, JS::HandleValue value) {
    JS::RootedObject out(cx);
    ConvertToArray(cx, value, &out);
    return out;
}

JSObject* ArgToFunction(JSContext* cx, JS::HandleValue value) {
    JS::RootedObject out(cx);
    ConvertToFunction(cx, value, &out);
    return out;
}

ScriptRecord* ArgToHeldRecord(JSContext* cx, JS::HandleValue value, std::initializer_list<uint32_t> tags,
                              const char* invalid_message, const char* magic_message, int index,
                              const char* type_word) {
    if (invalid_message == nullptr) invalid_message = "Invalid object";
    JSObject* object = value.isObject() ? UnwrapRecordProxy(&value.toObject()) : nullptr;
    ScriptRecord* record = object != nullptr ? GetScriptRecord(object) : nullptr;
    if (record == nullptr || std::find(tags.begin(), tags.end(), record->tag) == tags.end()) {
        // The magic message is for a live record of the wrong kind; a value with no record, or one
        // already released, gets the invalid message.
        const char* message = record != nullptr && magic_message != nullptr ? magic_message : invalid_message;
        ReportError(cx, "%s", message);
        return nullptr;
    }
    ScriptCall* call = GetHostState(cx).current_call;
    // Outside a call there is nothing to give the record back later, so it is returned without
    // being held and a release may delete it at once.
    if (call == nullptr) return record;
    if (index < 0) {
        // Found by value: the argument it was passed as, when it was one.
        for (unsigned i = 0; i < call->Count(); ++i) {
            // The first match wins, so an object passed twice is named by its first position. A
            // value that is none of the arguments leaves index at -1, and StillValid then leaves
            // out the argument report.
            if (call->Arg(i).get() == value.get()) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    return call->Hold({object, record, false, index, invalid_message, type_word}) ? record : nullptr;
}

ScriptRecord* ArgToRecord(JSContext* cx, JS::HandleValue value, std::initializer_list<uint32_t> tags,
                          const char* invalid_message, const char* magic_message) {
    return ArgToHeldRecord(cx, value, tags, invalid_message, magic_message, -1, nullptr);
}

// --- ScriptCall ---------------------------------------------------------------

void TraceHeldScriptRecords(JSTracer* tracer, void* host_state) {
    // By reference, because the collector may move an object and writes its new address back into
    // the list. Keeping the object alive also keeps its finalizer from deleting the record.
    for (HeldScriptRecord& held : static_cast<ScriptHostState*>(host_state)->held_records)
        JS::TraceRoot(tracer, &held.object, "record held by a call");
}

void ScriptCall::GiveBackHeld() {
    // The list is a stack shared by nested calls. Entries below first_held_ belong to calls
    // further out and must stay.
    std::vector<HeldScriptRecord>& held = host.held_records;
    while (held.size() > first_held_) {
        // Copied and taken off the list first: GiveBack may delete the record and run its
        // destructor, and by then the list must not name it.
        const HeldScriptRecord last = held.back();
        held.pop_back();
        ScriptRecordUses::GiveBack(last.object, last.record);
    }
}

bool ScriptCall::Hold(const HeldScriptRecord& held) {
    try {
        // The entry is added before the use count rises, so running out of memory leaves the count
        // as it was. A record held twice has two entries and two uses, each given back separately.
        host.held_records.push_back(held);
    } catch (const std::bad_alloc&) {
        ReportError(cx, "%s: out of memory", name);
        return false;
    }
    ScriptRecordUses::Add(held.record);
    return true;
}

// Runs after each successful conversion, since a valueOf or toString may have closed a record this
// call relies on. Its memory is still there, but the work must not go on with it; the first
// released one is reported.
bool ScriptCall::StillValid() {
    for (size_t i = first_held_; i < host.held_records.size(); ++i) {
        const HeldScriptRecord held = host.held_records[i];  // a copy: reporting may run script
        if (!ScriptRecordUses::Released(held.record)) continue;
        if (held.self) {
            const char* closed_message = ClosedMessageOf(held.object);
            if (closed_message != nullptr) {
                ReportError(cx, "%s", closed_message);
            } else {
                ReportError(cx, "%s called on invalid object", name);
            }
            return false;
        }
        ReportError(cx, "%s", held.invalid_message);
        if (held.index >= 0 && held.type_word != nullptr)
            ArgumentError(static_cast<unsigned>(held.index), held.type_word);
        return false;
    }
    return true;
}

bool ScriptCall::ArgumentError(unsigned index, const char* type_word) {
    // The conversion cannot fail; a value without a string form shows as "". Positions count from
    // 0, so a bad first argument reads "Argument 0". The result is always false, so callers can
    // return it directly.
    std::string text = ArgToString(cx, Arg(index));
    ReportError(cx, "%s - Argument %d, invalid %s...\n\"%s\"", name, static_cast<int>(index), type_word,
                text.c_str());
    return false;
}

// The typed readers below share this pattern: false means an error has been reported and the work
// should return at once. The output may have been written even then.
bool ScriptCall::Int(unsigned index, int* out) {
    return ConvertToInt(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "integer");
}

bool ScriptCall::Double(unsigned index, double* out) {
    return ConvertToDouble(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "double");
}

bool ScriptCall::Bool(unsigned index, bool* out) {
    return ConvertToBool(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "boolean");
}

bool ScriptCall::String(unsigned index, std::string* out) {
    return ConvertToString(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "string");
}

bool ScriptCall::Object(unsigned index, JS::MutableHandleObject out) {
    return ConvertToObject(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "Object");
}

bool ScriptCall::Array(unsigned index, JS::MutableHandleObject out) {
    return ConvertToArray(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "Array");
}

bool ScriptCall::Function(unsigned index, JS::MutableHandleObject out) {
    return ConvertToFunction(cx, Arg(index), out) ? StillValid() : ArgumentError(index, "FunctionObject");
}

bool ScriptCall::ReturnInt(int value) {
    args.rval().setInt32(value);
    return Done();
}

bool ScriptCall::ReturnDouble(double value) {
    args.rval().setDouble(value);
    return Done();
}

bool ScriptCall::ReturnNumber(double value) {
    // Stores a whole number that fits 32 bits as an integer value, where ReturnDouble keeps the
    // double form; script sees the same number either way.
    args.rval().setNumber(value);
    return Done();
}

bool ScriptCall::ReturnBool(bool value) {
    args.rval().setBoolean(value);
    return Done();
}

bool ScriptCall::ReturnString(const std::string& bytes) {
    JSString* string = NewScriptString(cx, bytes);
    if (string == nullptr) {
        JS_ClearPendingException(cx);
        return false;
    }
    args.rval().setString(string);
    return Done();
}

bool ScriptCall::ReturnValue(JS::HandleValue value) {
    args.rval().set(value);
    return Done();
}

bool ScriptCall::ReturnObject(JSObject* object) {
    // A null pointer becomes script null.
    args.rval().setObjectOrNull(object);
    return Done();
}

bool ScriptCall::ReturnNull() {
    args.rval().setNull();
    return Done();
}

bool ScriptCall::Fail(const char* format, ...) {
    va_list list;
    va_start(list, format);
    std::string message = FormatV(format, list);
    va_end(list);
    return FailText(message);
}

// Takes the text as it is, so percent signs in it are harmless, unlike in Fail's format.
bool ScriptCall::FailText(const std::string& message) {
    ReportErrorText(cx, message);
    return false;
}

// --- Classes --------------------------------------------------------------------

ScriptClass::ScriptClass(const char* class_name, uint32_t kind_tag, const ScriptMethod* methods,
                         size_t method_count, const ScriptProperty* properties, size_t property_count,
                         const char* type_word, const char* invalid_message)
    : js_class_{class_name, kind_tag != 0 ? JSCLASS_HAS_RESERVED_SLOTS(2) | JSCLASS_FOREGROUND_FINALIZE : 0u,
                kind_tag != 0 ? &kRecordClassOps : nullptr, nullptr, nullptr, nullptr},
      tag_(kind_tag),
      methods_(methods),
      method_count_(method_count),
      properties_(properties),
      property_count_(property_count),
      type_word_(type_word != nullptr ? type_word : class_name),
      invalid_message_(invalid_message) {
    // The address is what gets registered, and objects point to js_class_ inside it, so a
    // ScriptClass must not be moved or destroyed while scripts run. A tag of 0 gives a class
    // without reserved slots, whose objects cannot carry a record.
    ScriptClassList().push_back(this);
}

const std::vector<const ScriptClass*>& GetScriptClasses() { return ScriptClassList(); }

JSObject* ScriptClass::Prototype(JSContext* cx) const {
    // Classes are numbered on first use, so a host finds its prototype by
    // index; creating objects is hot.
    static size_t next_number = 0;
    if (number_ == kUnnumbered) number_ = next_number++;
    ScriptHostState& host = GetHostState(cx);
    // The list can have gaps, because the numbers are shared by all hosts while each host builds
    // only the prototypes it uses.
    if (number_ < host.prototypes.size() && host.prototypes[number_]) return *host.prototypes[number_];

    JS::RootedObject prototype(cx, JS_NewPlainObject(cx));
    if (prototype == nullptr) return nullptr;
    for (size_t i = 0; i < method_count_; ++i) {
        const ScriptMethod& method = methods_[i];
        JS::RootedObject function(
            cx, NewReservedFunction(cx, MethodTrampoline, method.min_args, method.name, &method, this));
        // Attributes of 0 leave a method out of for-in loops and let script replace it; the
        // accessors below are listed by such loops and cannot be removed.
        if (function == nullptr || !JS_DefineProperty(cx, prototype, method.name, function, 0)) return nullptr;
    }
    for (size_t i = 0; i < property_count_; ++i) {
        const ScriptProperty& property = properties_[i];
        JS::RootedObject getter(
            cx, NewReservedFunction(cx, AccessorTrampoline<false>, 0, property.name, &property, this));
        JS::RootedObject setter(cx);
        if (property.set != nullptr)
            setter = NewReservedFunction(cx, AccessorTrampoline<true>, 1, property.name, &property, this);
        if (getter == nullptr || (property.set != nullptr && setter == nullptr)) return nullptr;
        if (!JS_DefineProperty(cx, prototype, property.name, getter, setter, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return nullptr;
    }
    // A class numbered 5 in a host with two entries grows the list to six and leaves 2 to 4 empty.
    // Stored only once complete, so a build that failed halfway is started afresh by the next
    // call.
    if (host.prototypes.size() <= number_) host.prototypes.resize(number_ + 1);
    host.prototypes[number_] = std::make_unique<JS::PersistentRootedObject>(cx, prototype);
    return prototype;
}

JSObject* ScriptClass::New(JSContext* cx, ScriptRecord* record) const {
    JS::RootedObject prototype(cx, Prototype(cx));
    JSObject* object = prototype != nullptr ? JS_NewObjectWithGivenProto(cx, &js_class_, prototype) : nullptr;
    if (object == nullptr) {
        JS_ClearPendingException(cx);
        // New owns the record from the moment it is called, so the caller must not touch it after
        // a failure. On success the object owns it, until a release or the finalizer deletes it.
        delete record;
        return nullptr;
    }
    if (record != nullptr) {
        JS::SetReservedSlot(object, kRecordSlot, JS::PrivateValue(record));
        ScriptRecordUses::Count(object, record);
    }
    return object;
}

ScriptRecord* ScriptClass::RecordOf(JSObject* object) const {
    // The object must not be null, since its class is read right away; RunMethod tests for that
    // first.
    object = UnwrapRecordProxy(object);
    if (JS::GetClass(object) != &js_class_) return nullptr;
    ScriptRecord* record = GetScriptRecord(object);
    return record != nullptr && record->tag == tag_ ? record : nullptr;
}

// Only its address matters: proxy handlers give it as their family, and UnwrapRecordProxy compares
// against it.
const char kScriptRecordProxyFamily = 0;

ScriptRecord* GetScriptRecord(JSObject* object) {
    object = UnwrapRecordProxy(object);
    if (object == nullptr || JS::GetClass(object)->cOps != &kRecordClassOps) return nullptr;
    ScriptRecord* record = RecordInSlot(object);
    return record != nullptr && !ScriptRecordUses::Released(record) ? record : nullptr;
}

void ReleaseScriptRecord(JSObject* object, const char* closed_message) {
    object = UnwrapRecordProxy(object);
    ScriptRecord* record = GetScriptRecord(object);
    // A second release ends here, because GetScriptRecord no longer returns a released record; the
    // first closed message therefore stays.
    if (record == nullptr) return;
    if (closed_message != nullptr)
        JS::SetReservedSlot(object, kClosedMessageSlot, JS::PrivateValue(const_cast<char*>(closed_message)));
    ScriptRecordUses::Release(object, record);
}

void RecountScriptRecordMemory(JSObject* object) {
    object = UnwrapRecordProxy(object);
    // Must be called again whenever the record's native size changes, or the collector goes on
    // working with the old figure.
    if (ScriptRecord* record = GetScriptRecord(object)) ScriptRecordUses::Count(object, record);
}

// --- Modules ----------------------------------------------------------------------

void RegisterScriptModule(const ScriptModule* module) {
    auto& modules = RegisteredModules();
    // Registering the same module twice has no effect, and modules keep the order in which they
    // were first registered.
    if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
}

const std::vector<const ScriptModule*>& GetRegisteredScriptModules() { return RegisteredModules(); }

bool DefineScriptModule(JSContext* cx, JS::HandleObject global, const ScriptModule& module) {
    for (size_t i = 0; i < module.function_count; ++i) {
        const ScriptFunction& function = module.functions[i];
        // The arity is only the length property script sees. The trampoline enforces min_args, so
        // a function may declare 3 and still accept 1.
        const unsigned arity = function.declared_arity >= 0 ? static_cast<unsigned>(function.declared_arity)
                                                             : function.min_args;
        JSFunction* defined = js::DefineFunctionWithReserved(cx, global, function.name, FunctionTrampoline, arity, 0);
        // A failure leaves the names defined so far on the global and the engine's exception
        // pending for the caller.
        if (defined == nullptr) return false;
        js::SetFunctionNativeReserved(JS_GetFunctionObject(defined), 0,
                                      JS::PrivateValue(const_cast<ScriptFunction*>(&function)));
    }
    for (size_t i = 0; i < module.constant_count; ++i) {
        const ScriptConstant& constant = module.constants[i];
        if (!JS_DefineProperty(cx, global, constant.name, constant.value, JSPROP_READONLY | JSPROP_PERMANENT))
            return false;
    }
    return true;
}

// --- Helpers ------------------------------------------------------------------------

bool DefineStringProperty(JSContext* cx, JS::HandleObject object, const char* name, const std::string& value,
                          unsigned attributes) {
    JS::RootedString string(cx, NewScriptString(cx, value));
    return string != nullptr && JS_DefineProperty(cx, object, name, string, attributes);
}

bool CallScriptValue(JSContext* cx, JS::HandleValue function, const JS::HandleValueArray& arguments,
                     JS::MutableHandleValue result) {
    // The function runs with this undefined. On failure a pending exception is reported here, so
    // callers only need to stop and not report again.
    if (JS::Call(cx, JS::UndefinedHandleValue, function, arguments, result)) return true;
    ReportPendingException(cx);
    return false;
}
