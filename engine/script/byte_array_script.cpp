// Byte arrays and MD5 hashing of the script interface.
//
// A byte array is a proxy over an object of the "byte_array" class: the
// proxy answers integer indices from the bytes themselves (an index outside
// the array is an error, as a script expects from a fixed-size buffer) and
// hands every other property to the object behind it, which holds the
// record, the read-only `length` and, through its prototype, the methods.

#include "engine/script/byte_array_script.h"

#include <js/MemoryFunctions.h>
#include <js/Proxy.h>
#include <js/String.h>
#include <js/Wrapper.h>

#include <memory>

#include "engine/script/data_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/file_system.h"
#include "engine/storage/md5.h"
#include "engine/storage/resource_path.h"

namespace {

// The kind tag given to ScriptRecord is what lets Concat and BytesOf cast a plain record back to
// this type, so it must stay paired with the kind that kByteArrayClass is built with.
struct ByteArrayRecord : ScriptRecord {
    explicit ByteArrayRecord(ByteArray* owned) : ScriptRecord(kKindByteArray), bytes(owned) {}
    // Owner of the bytes. BytesOf and ArgByteArray only lend them out, so a borrower must not
    // delete what it gets.
    std::unique_ptr<ByteArray> bytes;
};

// Declared ahead because the method table needs their addresses, while the body of Concat needs
// kByteArrayClass, which is itself built from that table.
bool Concat(ScriptCall& call);
bool Slice(ScriptCall& call);

// The number in each row matches the parameters that cannot be left out, so slice, whose end is
// optional, says 1.
const ScriptMethod kMethods[] = {
    {"concat", "vqByteArrayConcat", 1, Concat,
     "(bytes: ByteArray): ByteArray - A new array of these bytes followed by the other's."},
    {"slice", "vqByteArraySlice", 1, Slice,
     "(start: number, end?: number): ByteArray - A new array of the bytes from start up to end (not "
     "included; the length by default, -1 the last byte). Fails with \"Invalid start position in "
     "bytearray.slice call\\n...\" unless 0 <= start < length, \"Invalid end position in bytearray.slice "
     "call\\n...\" unless 0 <= end <= length, or when end comes before start."},
};

const ScriptClass kByteArrayClass("byte_array", kKindByteArray, kMethods, "ByteArray", "Invalid byte_array object");

// Slot 0 of the proxy: the number of bytes reported to the collector as held
// by it, so that garbage arrays are collected before memory runs short. It
// stays on the proxy because the object behind it may be finalized first.
const JSClass kProxyClass = PROXY_CLASS_DEF("byte_array", JSCLASS_HAS_RESERVED_SLOTS(1));

// Goes from the proxy to its target and from there to the record. The proxy must be one made by
// NewByteArrayObject, whose target is a byte_array object with a ByteArrayRecord. The reference is
// borrowed, so take it again after anything that may run script.
ByteArray& BytesOf(JSObject* proxy) {
    auto* record = static_cast<ByteArrayRecord*>(kByteArrayClass.RecordOf(js::GetProxyTargetObject(proxy)));
    return *record->bytes;
}

// Whether id names an integer index: a non-negative integer key, or the
// text of a negative integer (which the language keeps as a name).
bool IndexOf(JSContext* cx, JS::HandleId id, int* index) {
    if (id.isInt()) {
        *index = id.toInt();
        return true;
    }
    if (!id.isString()) return false;
    JSString* name = id.toString();
    size_t length = JS_GetStringLength(name);
    char16_t first = 0;
    // Eleven characters is the length of "-2147483648", the lowest int, so a longer name cannot be
    // an index. A lone "-" is too short to be one.
    if (length < 2 || length > 11 || !JS_GetStringCharAt(cx, name, 0, &first) || first != '-') return false;
    // Ten digits can reach 9999999999, which needs more than 32 bits until the range check below.
    int64_t value = 0;
    for (size_t i = 1; i < length; ++i) {
        char16_t c = 0;
        // A leading zero is refused, so "-0" and "-07" remain ordinary property names.
        if (!JS_GetStringCharAt(cx, name, i, &c) || c < '0' || c > '9' || (i == 1 && c == '0')) return false;
        value = value * 10 + (c - '0');
    }
    // The limit is one above the largest int because the value is negated: "-2147483648" is still
    // an index, while "-2147483649" is treated as a name. For "-12" the loop builds 12 and the
    // index becomes -12.
    if (value > 2147483648LL) return false;
    *index = static_cast<int>(-value);
    return true;
}

// Returns false so that a trap can report and stop in one statement; a false result tells the
// engine that the operation failed with an error.
bool OutOfBounds(JSContext* cx, int index) {
    ReportError(cx, "Byte array access out of bounds (%d)", index);
    return false;
}

// The traps first ask IndexOf. For an index they answer from the bytes and leave the target's
// properties alone; for another key they forward. An index outside the array is an error in get,
// set and defineProperty, while has, hasOwn and getOwnPropertyDescriptor simply say that there is
// no such property.
class ByteArrayHandler : public js::ForwardingProxyHandler {
public:
    // The family marks these proxies as the engine's own. The console formatter compares it to
    // decide whether to print "Proxy " before an object.
    ByteArrayHandler() : js::ForwardingProxyHandler(&kScriptRecordProxyFamily) {}

    bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue vp) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::get(cx, proxy, receiver, id, vp);
        int value = 0;
        // Negative indices get here too, since IndexOf recognizes them: reading index -1 is an
        // error and not undefined.
        if (!BytesOf(proxy).Get(index, &value)) return OutOfBounds(cx, index);
        vp.setInt32(value);
        return true;
    }

    bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
             JS::ObjectOpResult& result) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result);
        // Checked before the conversion, so a bad index is reported without running script code
        // that belongs to the value, such as its valueOf.
        if (index < 0 || index >= BytesOf(proxy).Size()) return OutOfBounds(cx, index);
        int value = 0;
        if (!ConvertToInt(cx, v, &value)) return false;
        // The value's conversion may have run script; look the bytes up again.
        if (!BytesOf(proxy).Set(index, value)) return OutOfBounds(cx, index);
        return result.succeed();
    }

    bool getOwnPropertyDescriptor(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                  JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::getOwnPropertyDescriptor(cx, proxy, id, desc);
        int value = 0;
        // With only the enumerable flag given, the byte is described as writable and configurable
        // too.
        if (BytesOf(proxy).Get(index, &value))
            desc.set(mozilla::Some(JS::PropertyDescriptor::Data(JS::Int32Value(value), JSPROP_ENUMERATE)));
        else
            desc.set(mozilla::Nothing());
        return true;
    }

    bool defineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                        JS::Handle<JS::PropertyDescriptor> desc, JS::ObjectOpResult& result) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::defineProperty(cx, proxy, id, desc, result);
        // A byte cannot hold a getter or setter. The refusal is recorded in result, and the caller
        // decides whether it becomes an exception.
        if (desc.isAccessorDescriptor()) return result.failNotDataDescriptor();
        if (index < 0 || index >= BytesOf(proxy).Size()) return OutOfBounds(cx, index);
        // A descriptor that carries no value leaves the byte as it is and still counts as a
        // success.
        if (!desc.hasValue()) return result.succeed();
        JS::RootedValue value(cx, desc.value());
        int byte = 0;
        if (!ConvertToInt(cx, value, &byte)) return false;
        // The bytes are fetched anew here for the same reason as in set: converting the value may
        // have run script.
        if (!BytesOf(proxy).Set(index, byte)) return OutOfBounds(cx, index);
        return result.succeed();
    }

    bool has(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::has(cx, proxy, id, bp);
        *bp = index >= 0 && index < BytesOf(proxy).Size();
        return true;
    }

    bool hasOwn(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::hasOwn(cx, proxy, id, bp);
        *bp = index >= 0 && index < BytesOf(proxy).Size();
        return true;
    }

    bool delete_(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result) const override {
        int index = 0;
        if (!IndexOf(cx, id, &index)) return ForwardingProxyHandler::delete_(cx, proxy, id, result);
        // The refusal goes into result and is not an error of the trap itself: strict code gets a
        // TypeError, other code sees delete give false. It covers indices outside the array as
        // well.
        return result.failCantDelete();
    }

    // The memory held is given back to the collector's count on the main
    // thread, as it was added.
    bool finalizeInBackground(const JS::Value&) const override { return false; }

    void finalize(JS::GCContext*, JSObject* proxy) const override {
        // Must take off exactly what NewByteArrayObject added. For 1000 bytes the slot holds 1000
        // and 1000 is removed; for an empty array it holds 0, nothing was added and nothing is
        // removed. A slot that was not filled in is no number and is skipped.
        JS::Value held = js::GetProxyReservedSlot(proxy, 0);
        if (held.isNumber() && held.toNumber() > 0)
            JS::RemoveAssociatedMemory(proxy, static_cast<size_t>(held.toNumber()), JS::MemoryUse::Embedding1);
    }
};

// One handler serves all byte array proxies. It keeps no state of its own, and it must outlive
// them because each proxy points to it.
const ByteArrayHandler kHandler;

// Another kind of argument is reported with the converter's message alone.
bool Concat(ScriptCall& call) {
    // The cast relies on the kind list: a record that comes back is of kind kKindByteArray and so
    // a ByteArrayRecord.
    auto* other = static_cast<ByteArrayRecord*>(
        ArgToRecord(call.cx, call.Arg(0), {kKindByteArray}, kByteArrayClass.invalid_message()));
    if (other == nullptr) return false;
    // The new array comes back as a bare pointer, and ReturnByteArray takes it over. Neither
    // source array is changed by this binding.
    return ReturnByteArray(call, call.Self<ByteArrayRecord>().bytes->Concat(*other->bytes));
}

bool Slice(ScriptCall& call) {
    const ByteArray& bytes = *call.Self<ByteArrayRecord>().bytes;
    int start = 0, end = 0;
    // The default end is the length, so slice(2) on five bytes asks for the range 2 to 5, which is
    // bytes 2, 3 and 4.
    if (!call.Int(0, &start) || !call.OptionalInt(1, bytes.Size(), &end)) return false;
    std::string error;
    ByteArray* slice = bytes.Slice(start, end, &error);
    // Two kinds of null are told apart here: with an error text the script call fails, without one
    // it goes on and the script receives null.
    if (slice == nullptr && !error.empty()) return call.FailText(error);
    return ReturnByteArray(call, slice);
}

bool CreateByteArray(ScriptCall& call) {
    int size = 0;
    if (!call.Int(0, &size)) return false;
    return ReturnByteArray(call, ByteArray::Create(size));
}

bool CreateByteArrayFromString(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    return ReturnByteArray(call, ByteArray::FromString(text));
}

bool CreateStringFromByteArray(ScriptCall& call) {
    ByteArray* bytes = nullptr;
    // The pointer is borrowed from the argument's record, so it is not freed here.
    if (!ArgByteArray(call, 0, &bytes)) return false;
    return call.ReturnString(bytes->ToString());
}

bool HashByteArray(ScriptCall& call) {
    ByteArray* bytes = nullptr;
    if (!ArgByteArray(call, 0, &bytes)) return false;
    std::string hex;
    if (!Md5Hex(bytes->Data(), static_cast<size_t>(bytes->Size()), &hex))
        return call.Fail("HashByteArray() failed: MD5 is not available");
    return call.ReturnString(hex);
}

bool HashFromFile(ScriptCall& call) {
    std::string name;
    if (!call.String(0, &name)) return false;
    // The name is checked before the file system is asked for it, so an invalid path and a file
    // that cannot be opened give different messages.
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    // The unique_ptr releases the file on each way out, including the failure of the hash.
    std::unique_ptr<IFile> file(call.host.engine->OpenRawGameFile(name, false));
    if (!file) return call.Fail("HashFromFile could not open '%s'", name.c_str());
    std::string hex;
    if (!Md5HexOfFile(*file, &hex)) return call.Fail("HashFromFile() failed: MD5 is not available");
    return call.ReturnString(hex);
}

const ScriptFunction kFunctions[] = {
    {"CreateByteArray", 1, CreateByteArray, kMinimumArity,
     "(size: number): ByteArray | null - A byte array of that many zero bytes; null when that much memory "
     "cannot be had (a negative size included)."},
    {"CreateByteArrayFromString", 1, CreateByteArrayFromString, kMinimumArity,
     "(text: string): ByteArray - A byte array of the text's bytes (each character's low byte), up to its "
     "first zero byte."},
    {"CreateStringFromByteArray", 1, CreateStringFromByteArray, kMinimumArity,
     "(bytes: ByteArray): string - A string with one character per byte (codes 0 to 255, zero bytes "
     "included)."},
    {"HashByteArray", 1, HashByteArray, kMinimumArity,
     "(bytes: ByteArray): string - The MD5 digest of the bytes, as 32 lower-case hexadecimal digits. Fails "
     "with \"HashByteArray() failed: MD5 is not available\"."},
    {"HashFromFile", 1, HashFromFile, kMinimumArity,
     "(filename: string): string - The MD5 digest of a file of the game's other folder, as 32 lower-case "
     "hexadecimal digits. Fails with \"Invalid path: '...'\" or \"HashFromFile could not open '...'\" or "
     "\"HashFromFile() failed: MD5 is not available\"."},
};

const ScriptModule kByteArrayModule(kFunctions);

}  // namespace

// On success out points into the argument's record, which keeps ownership, so the pointer is good
// only while that script object is alive. On failure out is left untouched and the caller should
// return false at once.
bool ArgByteArray(ScriptCall& call, unsigned index, ByteArray** out) {
    ByteArrayRecord* record = nullptr;
    if (!call.Record(index, kByteArrayClass, &record)) return false;
    *out = record->bytes.get();
    return true;
}

JSObject* NewByteArrayObject(JSContext* cx, ByteArray* array) {
    // Read first, because from the next statement on the array belongs to the record.
    int size = array->Size();
    // Rooted because defining the property and creating the proxy can both allocate, and so
    // collect or move the object.
    JS::RootedObject target(cx, kByteArrayClass.New(cx, new ByteArrayRecord(array)));
    if (target == nullptr) return nullptr;
    // Defined on the target, where the proxy's forwarding get finds it. Read-only and permanent
    // keeps script from making it disagree with the size of the array.
    if (!JS_DefineProperty(cx, target, "length", size, JSPROP_READONLY | JSPROP_PERMANENT)) {
        // The caller is promised that nothing is reported, so the engine's pending exception must
        // not be left behind.
        JS_ClearPendingException(cx);
        return nullptr;
    }
    js::ProxyOptions options;
    options.setClass(&kProxyClass);
    // With a lazy prototype the engine asks the handler, which forwards to the target. That is how
    // concat and slice are found although no prototype is given to NewProxyObject.
    options.setLazyProto(true);
    JS::RootedValue priv(cx, JS::ObjectValue(*target));
    JSObject* proxy = js::NewProxyObject(cx, &kHandler, priv, nullptr, options);
    if (proxy == nullptr) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    // The slot and the memory count have to carry the same number, since finalize subtracts what
    // it reads from the slot.
    js::SetProxyReservedSlot(proxy, 0, JS::Int32Value(size));
    if (size > 0) JS::AddAssociatedMemory(proxy, static_cast<size_t>(size), JS::MemoryUse::Embedding1);
    return proxy;
}

bool ReturnByteArray(ScriptCall& call, ByteArray* array) {
    if (array == nullptr) return call.ReturnNull();
    return call.ReturnObject(NewByteArrayObject(call.cx, array));
}

void RegisterByteArrayScript() { RegisterScriptModule(&kByteArrayModule); }
