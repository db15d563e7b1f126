/*
 * Turns script values into the text a console prints. FormatConsoleArguments expands a leading
 * format string and appends the remaining arguments, passing values to FormatConsoleValue, which
 * runs a fresh Formatter for each. The Formatter walks a value recursively and appends to one
 * output string, while a path of open objects catches cycles and limits on depth, entries, values
 * and characters bound the work. Script getters and proxy traps are not run, so printing does not
 * change what is printed; engine accessors are the exception, and their failures are swallowed.
 */
#include "engine/script/console_format_script.h"

#include <js/Array.h>
#include <js/ArrayBuffer.h>
#include <js/BigInt.h>
#include <js/Conversions.h>
#include <js/Date.h>
#include <js/MapAndSet.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Proxy.h>
#include <js/RegExp.h>
#include <js/RegExpFlags.h>
#include <js/Symbol.h>
#include <js/experimental/TypedData.h>
#include <jsfriendapi.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/script/binding_script.h"

namespace {

// The printed value is at depth 0, so objects nested four levels below it are shown as "[Object]"
// or "[Array]".
constexpr int kMaxDepth = 4;
// Applies to one array, typed array or object at a time; the rest is summed up as a count.
constexpr uint32_t kMaxEntries = 100;
constexpr int kMaxValues = 2000;          // values formatted for one argument
constexpr size_t kMaxNestedString = 10000;  // characters of a string inside an object
// Tested between entries, so the text may run past it for a moment; Top makes the final cut.
constexpr size_t kMaxText = 1 << 20;      // characters of one argument's text

// Decides whether a key can be printed without quotes: "a1" can, "1a" and the empty name cannot.
// Only ASCII letters count, so a name with other characters is quoted.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// The limit counts bytes of the source text and not of the escaped output, which can be longer.
// When text is cut, the dots are put inside the closing quote.
void AppendQuoted(std::string* out, const std::string& text, size_t limit) {
    static const char kHex[] = "0123456789abcdef";
    *out += '"';
    const size_t shown = std::min(text.size(), limit);
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative control characters; they
        // are copied through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': *out += "\\\""; break;
            case '\\': *out += "\\\\"; break;
            case '\n': *out += "\\n"; break;
            case '\r': *out += "\\r"; break;
            case '\t': *out += "\\t"; break;
            default:
                // Control characters without a short escape become two hexadecimal digits: 0x1b
                // gives 1 from the high half and b from the low half, printed as \x1b.
                if (c < 0x20 || c == 0x7f) {
                    *out += "\\x";
                    *out += kHex[c >> 4];
                    *out += kHex[c & 15];
                } else {
                    *out += static_cast<char>(c);
                }
        }
    }
    if (shown < text.size()) *out += "...";
    *out += '"';
}

// As scripts write numbers, and -0 as consoles show it.
std::string NumberText(JSContext* cx, double number) {
    // Zero and minus zero compare equal and the engine converts both to "0", so the sign bit has
    // to be looked at.
    if (number == 0 && std::signbit(number)) return "-0";
    JS::RootedValue value(cx, JS::NumberValue(number));
    JS::RootedString text(cx, JS::ToString(cx, value));
    if (text == nullptr) {
        JS_ClearPendingException(cx);
        return "NaN";
    }
    return ScriptStringToBytes(cx, text);
}

// One formatting run. The methods append to out_ and return nothing, so the order of the calls is
// the order of the text.
class Formatter {
public:
    explicit Formatter(JSContext* cx) : cx_(cx), path_(cx) {}

    std::string Top(JS::HandleValue value, bool quoted) {
        // Output and value count start afresh, so the limits hold for one call of Top.
        out_.clear();
        values_ = 0;
        // An unquoted string at the top is copied without escapes and without the limit for nested
        // strings; only kMaxText applies to it.
        if (value.isString() && !quoted) {
            out_ = ScriptStringToBytes(cx_, value.toString());
        } else {
            Value(value, 0);
        }
        // The dots come on top of the limit, so the result can be three characters longer than
        // kMaxText.
        if (out_.size() > kMaxText) {
            out_.resize(kMaxText);
            out_ += "...";
        }
        return out_;
    }

private:
    // Asked before an object is opened and before each further entry, so a wide or deep value
    // stops early while its brackets are still closed.
    bool Full() const { return values_ >= kMaxValues || out_.size() >= kMaxText; }

    void Value(JS::HandleValue value, int depth) {
        // Counts plain values as well as objects, so a large array of numbers uses up the same
        // budget.
        ++values_;
        if (value.isUndefined()) {
            out_ += "undefined";
        } else if (value.isNull()) {
            out_ += "null";
        } else if (value.isBoolean()) {
            out_ += value.toBoolean() ? "true" : "false";
        } else if (value.isNumber()) {
            out_ += NumberText(cx_, value.toNumber());
        } else if (value.isString()) {
            AppendQuoted(&out_, ScriptStringToBytes(cx_, value.toString()), kMaxNestedString);
        } else if (value.isSymbol()) {
            JS::RootedSymbol symbol(cx_, value.toSymbol());
            out_ += "Symbol(";
            out_ += ScriptStringToBytes(cx_, JS::GetSymbolDescription(symbol));
            out_ += ')';
        } else if (value.isBigInt()) {
            JS::RootedString text(cx_, JS::ToString(cx_, value));
            if (text == nullptr) JS_ClearPendingException(cx_);
            out_ += ScriptStringToBytes(cx_, text) + "n";
        } else if (value.isObject()) {
            JS::RootedObject object(cx_, &value.toObject());
            Object(object, depth);
        } else {
            out_ += "?";
        }
    }

    // Looks only at the objects now being printed, from the outermost inwards. An object that
    // appears twice side by side is therefore printed twice and not called circular.
    bool OnPath(JSObject* object) const {
        for (JSObject* entry : path_)
            if (entry == object) return true;
        return false;
    }

    void Object(JS::HandleObject given, int depth) {
        JS::RootedObject object(cx_, given);
        // A proxy is shown by its target, so that none of its traps runs.
        bool proxy = false;
        // A loop because the target of a proxy may be a proxy again. Proxies of the engine's own
        // family, such as byte arrays, are unwrapped without being marked.
        while (object != nullptr && js::IsProxy(object)) {
            proxy = proxy || js::GetProxyHandler(object)->family() != &kScriptRecordProxyFamily;
            object = js::GetProxyTargetObject(object);
        }
        // A revoked proxy has no target left to show.
        if (object == nullptr) {
            out_ += "[Proxy]";
            return;
        }
        // Compared after unwrapping, because path_ holds targets: a proxy reached again through
        // its own target is recognized. An object a with a.self = a prints as {self: [Circular]}.
        if (OnPath(object)) {
            out_ += "[Circular]";
            return;
        }
        if (proxy) out_ += "Proxy ";
        js::ESClass kind = js::ESClass::Other;
        if (!JS::GetBuiltinClass(cx_, object, &kind)) {
            JS_ClearPendingException(cx_);
            kind = js::ESClass::Other;
        }
        // Handled before the depth check: a function is printed as one short label, so it can be
        // named at any depth.
        if (kind == js::ESClass::Function) {
            Function(object);
            return;
        }
        if (depth >= kMaxDepth || Full()) {
            out_ += kind == js::ESClass::Array ? "[Array]" : "[Object]";
            return;
        }
        // Paired with popBack at the end. The cases in between must leave the switch by break,
        // since a return would keep the object on the path and make later uses of it look
        // circular.
        if (!path_.append(object)) {
            JS_ClearPendingException(cx_);
            out_ += "[Object]";
            return;
        }
        switch (kind) {
            case js::ESClass::Array: Array(object, depth); break;
            case js::ESClass::Error: Error(object); break;
            case js::ESClass::Date: Date(object); break;
            case js::ESClass::RegExp: RegExp(object); break;
            case js::ESClass::Map: out_ += "Map(" + std::to_string(JS::MapSize(cx_, object)) + ") {...}"; break;
            case js::ESClass::Set: out_ += "Set(" + std::to_string(JS::SetSize(cx_, object)) + ") {...}"; break;
            case js::ESClass::ArrayBuffer:
                out_ += "ArrayBuffer {byteLength: " + std::to_string(JS::GetArrayBufferByteLength(object)) + "}";
                break;
            default:
                // Typed arrays have no class kind of their own, so they are picked out here among
                // the remaining objects.
                if (JS_IsTypedArrayObject(object)) {
                    TypedArray(object);
                } else {
                    Plain(object, depth);
                }
        }
        path_.popBack();
    }

    // Prints the name the engine holds for the function and does not read its name property, which
    // script could have replaced with a getter.
    void Function(JS::HandleObject object) {
        JSFunction* function = JS_GetObjectFunction(object);
        JS::RootedString name(cx_, function != nullptr ? JS_GetFunctionDisplayId(function) : nullptr);
        std::string text = name != nullptr ? ScriptStringToBytes(cx_, name) : std::string();
        // Names the engine makes up for anonymous functions ("game/<") are
        // not the script's.
        if (text.find_first_of("/<") != std::string::npos) text.clear();
        out_ += text.empty() ? "[Function (anonymous)]" : "[Function: " + text + "]";
    }

    // An own data property, else undefined; getters are never called.
    bool OwnData(JS::HandleObject object, JS::HandleId id, JS::MutableHandleValue value, bool* accessor) {
        // Returns true when the property exists. For an accessor the flag is set and value stays
        // undefined; a missing property and a failed lookup both give false.
        JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx_);
        *accessor = false;
        value.setUndefined();
        if (!JS_GetOwnPropertyDescriptorById(cx_, object, id, &descriptor)) {
            JS_ClearPendingException(cx_);
            return false;
        }
        if (descriptor.isNothing()) return false;
        if (descriptor->isAccessorDescriptor()) {
            *accessor = true;
            return true;
        }
        value.set(descriptor->value());
        return true;
    }

    // A data property found along the prototype chain (not through proxies).
    std::string InheritedText(JS::HandleObject object, const char* name) {
        JS::RootedObject at(cx_, object);
        JS::RootedId id(cx_);
        if (!JS_StringToId(cx_, JS::RootedString(cx_, JS_NewStringCopyZ(cx_, name)), &id)) {
            JS_ClearPendingException(cx_);
            return std::string();
        }
        // The walk ends at a proxy, whose traps would otherwise run, and after 32 steps, which
        // bounds the work on a very long chain.
        for (int hops = 0; at != nullptr && hops < 32 && !js::IsProxy(at); ++hops) {
            JS::RootedValue value(cx_);
            bool accessor = false;
            // The nearest property decides, as in an ordinary lookup. If it is an accessor or of
            // an unsuitable type, the answer is an empty text and the search does not go further
            // up.
            if (OwnData(at, id, &value, &accessor)) {
                if (accessor) return std::string();
                if (value.isString()) return ScriptStringToBytes(cx_, value.toString());
                // Prefix relies on this: the value of "constructor" is a function, and its name is
                // the text wanted.
                if (value.isObject() && JS_ObjectIsFunction(&value.toObject())) {
                    JSFunction* function = JS_GetObjectFunction(&value.toObject());
                    JSString* display = function != nullptr ? JS_GetFunctionDisplayId(function) : nullptr;
                    return display != nullptr ? ScriptStringToBytes(cx_, display) : std::string();
                }
                return std::string();
            }
            if (!JS_GetPrototype(cx_, at, &at)) {
                JS_ClearPendingException(cx_);
                return std::string();
            }
        }
        return std::string();
    }

    void Error(JS::HandleObject object) {
        // The name normally sits on the prototype and the message on the error itself, so both are
        // searched along the chain. A TypeError with the message "bad" prints as "TypeError: bad",
        // and one without a message as "TypeError".
        std::string name = InheritedText(object, "name");
        std::string message = InheritedText(object, "message");
        out_ += name.empty() ? "Error" : name;
        if (!message.empty()) out_ += ": " + message;
    }

    void Date(JS::HandleObject object) {
        double ms = 0;
        // An invalid date has NaN as its time, which must not reach the conversion to time_t
        // below.
        if (!js::DateGetMsecSinceEpoch(cx_, object, &ms) || !std::isfinite(ms)) {
            JS_ClearPendingException(cx_);
            out_ += "Invalid Date";
            return;
        }
        // Rounded down and not towards zero, so that times before 1970 keep a positive millisecond
        // part: -1 ms gives second -1 and -1 + 1000 = 999, printed as 1969-12-31T23:59:59.999Z.
        const double seconds = std::floor(ms / 1000);
        const time_t whole = static_cast<time_t>(seconds);
        std::tm parts{};
        // Broken down in UTC, which the closing Z in the text promises.
        gmtime_r(&whole, &parts);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                      parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                      static_cast<int>(ms - seconds * 1000));
        out_ += text;
    }

    // Built from the stored source and flags, so that no toString or flags getter a script may
    // have replaced is called.
    void RegExp(JS::HandleObject object) {
        JS::RootedString source(cx_, JS::GetRegExpSource(cx_, object));
        if (source == nullptr) JS_ClearPendingException(cx_);
        const JS::RegExpFlags flags = JS::GetRegExpFlags(cx_, object);
        out_ += "/" + ScriptStringToBytes(cx_, source) + "/";
        if (flags.hasIndices()) out_ += 'd';
        if (flags.global()) out_ += 'g';
        if (flags.ignoreCase()) out_ += 'i';
        if (flags.multiline()) out_ += 'm';
        if (flags.dotAll()) out_ += 's';
        if (flags.unicode()) out_ += 'u';
        if (flags.sticky()) out_ += 'y';
    }

    void TypedArray(JS::HandleObject object) {
        const size_t length = JS_GetTypedArrayLength(object);
        out_ += JS::GetClass(object)->name;
        out_ += "(" + std::to_string(length) + ") [";
        const size_t shown = std::min<size_t>(length, kMaxEntries);
        for (size_t i = 0; i < shown && !Full(); ++i) {
            JS::RootedValue element(cx_);
            if (!JS_GetElement(cx_, object, static_cast<uint32_t>(i), &element)) JS_ClearPendingException(cx_);
            if (i > 0) out_ += ", ";
            // The elements are numbers or BigInts, for which the depth makes no difference.
            Value(element, kMaxDepth);
        }
        // With 250 elements the first 100 are listed, followed by ", ... 150 more items".
        if (shown < length) out_ += ", ... " + std::to_string(length - shown) + " more items";
        out_ += ']';
    }

    // Missing elements are gathered into runs and written when the next element or the end is
    // reached. For [1, , , 4] the 1 is written, holes grows to 2, and the 4 first flushes them:
    // [1, <2 empty items>, 4].
    void Array(JS::HandleObject object, int depth) {
        uint32_t length = 0;
        if (!JS::GetArrayLength(cx_, object, &length)) JS_ClearPendingException(cx_);
        out_ += '[';
        uint32_t holes = 0;
        bool first = true;
        auto separate = [&]() {
            if (!first) out_ += ", ";
            first = false;
        };
        auto flush_holes = [&]() {
            if (holes == 0) return;
            // A run of holes takes a place in the list like an element does, so it needs its own
            // separator.
            separate();
            out_ += "<" + std::to_string(holes) + (holes == 1 ? " empty item>" : " empty items>");
            holes = 0;
        };
        const uint32_t shown = std::min(length, kMaxEntries);
        for (uint32_t i = 0; i < shown && !Full(); ++i) {
            JS::RootedId id(cx_, JS::PropertyKey::Int(static_cast<int32_t>(i)));
            JS::RootedValue element(cx_);
            bool accessor = false;
            // Looks at own properties only: a gap counts as a hole even if the prototype has a
            // value at that index.
            if (!OwnData(object, id, &element, &accessor)) {
                ++holes;
                continue;
            }
            flush_holes();
            separate();
            if (accessor) {
                out_ += "[Getter]";
            } else {
                Value(element, depth + 1);
            }
        }
        // Writes holes that end the array, as no later element does it for them.
        flush_holes();
        if (shown < length) {
            separate();
            out_ += "... " + std::to_string(length - shown) + " more items";
        }
        out_ += ']';
    }

    // The class name shown before the braces of an object that is not a
    // plain Object: an engine object's class ("surface"), else the name of
    // the constructor its prototype names.
    std::string Prefix(JS::HandleObject object, const ScriptClass** engine_class) {
        *engine_class = nullptr;
        const JSClass* js_class = JS::GetClass(object);
        // The class is compared by address, so a script object cannot pass for an engine object by
        // its name. The class found is also handed back, for Plain to read its properties.
        for (const ScriptClass* script_class : GetScriptClasses()) {
            if (script_class->js_class() == js_class) {
                *engine_class = script_class;
                return script_class->name();
            }
        }
        JS::RootedObject prototype(cx_);
        if (!JS_GetPrototype(cx_, object, &prototype)) {
            JS_ClearPendingException(cx_);
            return std::string();
        }
        // An object made with Object.create(null) has no constructor to name.
        if (prototype == nullptr) return "[Object: null prototype]";
        // Starts at the prototype, so an own property called "constructor" does not affect the
        // label. An instance of class Foo prints as Foo {x: 1}, while a plain object gets no
        // prefix.
        std::string name = InheritedText(prototype, "constructor");
        return name == "Object" ? std::string() : name;
    }

    // Engine properties come first, then own keys in the engine's order, sharing one separator. An
    // object with a = 1 and "b c" = "x" prints as {a: 1, "b c": "x"}.
    void Plain(JS::HandleObject object, int depth) {
        const ScriptClass* engine_class = nullptr;
        const std::string prefix = Prefix(object, &engine_class);
        if (!prefix.empty()) out_ += prefix + " ";
        out_ += '{';
        bool first = true;
        auto separate = [&]() {
            out_ += first ? "" : ", ";
            first = false;
        };
        // The engine's own accessors are native: they are read (only while
        // the object still has its record, so that none of them reports).
        if (engine_class != nullptr && GetScriptRecord(object) != nullptr) {
            for (size_t i = 0; i < engine_class->property_count() && !Full(); ++i) {
                const ScriptProperty& property = engine_class->properties()[i];
                JS::RootedValue value(cx_);
                // A property that cannot be read is left out before the separator is written, so
                // no stray comma appears.
                if (!EngineProperty(object, *engine_class, property.name, &value)) continue;
                separate();
                out_ += property.name;
                out_ += ": ";
                Value(value, depth + 1);
            }
        }
        JS::RootedIdVector ids(cx_);
        // Without the flag for hidden keys, properties that are not enumerable are left out, such
        // as the length of a byte array.
        if (!js::GetPropertyKeys(cx_, object, JSITER_OWNONLY | JSITER_SYMBOLS, &ids)) {
            JS_ClearPendingException(cx_);
        }
        const size_t shown = std::min<size_t>(ids.length(), kMaxEntries);
        for (size_t i = 0; i < shown && !Full(); ++i) {
            JS::RootedId id(cx_, ids[i]);
            JS::RootedValue value(cx_);
            bool accessor = false;
            if (!OwnData(object, id, &value, &accessor)) continue;
            separate();
            Key(id);
            out_ += ": ";
            if (accessor) {
                // An accessor is shown by this label, because calling it would run script in the
                // middle of printing.
                out_ += "[Getter]";
            } else {
                Value(value, depth + 1);
            }
        }
        if (shown < ids.length()) {
            separate();
            out_ += "... " + std::to_string(ids.length() - shown) + " more";
        }
        out_ += '}';
    }

    // Reads an engine property through the class's own prototype, whose
    // accessors are permanent natives, whatever the object's prototype is.
    bool EngineProperty(JS::HandleObject object, const ScriptClass& engine_class, const char* name,
                        JS::MutableHandleValue value) {
        JS::RootedObject prototype(cx_, engine_class.Prototype(cx_));
        if (prototype == nullptr) return false;
        JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx_);
        if (!JS_GetOwnPropertyDescriptor(cx_, prototype, name, &descriptor) || descriptor.isNothing() ||
            !descriptor->isAccessorDescriptor() || descriptor->getter() == nullptr) {
            JS_ClearPendingException(cx_);
            return false;
        }
        // A getter that fails leaves the value out; it must not end the
        // script that prints.
        ScriptHostState& host = GetHostState(cx_);
        // Saved by value before the call, since a failing getter may change both, and they are put
        // back below.
        const bool ended = host.ended;
        const std::string error = host.error;
        JS::RootedValue getter(cx_, JS::ObjectValue(*descriptor->getter()));
        JS::RootedValue self(cx_, JS::ObjectValue(*object));
        // A getter can fail in two ways: by a false result, or by marking the script as ended.
        // Either one is undone, so printing has no effect on the state of the host.
        if (!JS::Call(cx_, self, getter, JS::HandleValueArray::empty(), value) || host.ended != ended) {
            JS_ClearPendingException(cx_);
            host.ended = ended;
            host.error = error;
            return false;
        }
        return true;
    }

    void Key(JS::HandleId id) {
        if (id.isSymbol()) {
            JS::RootedSymbol symbol(cx_, id.toSymbol());
            out_ += "[Symbol(" + ScriptStringToBytes(cx_, JS::GetSymbolDescription(symbol)) + ")]";
            return;
        }
        JS::RootedValue name(cx_);
        // Integer keys become numbers here and other names strings, which the next lines tell
        // apart.
        if (!JS_IdToValue(cx_, id, &name)) JS_ClearPendingException(cx_);
        std::string text;
        if (name.isString()) text = ScriptStringToBytes(cx_, name.toString());
        else if (name.isInt32()) text = std::to_string(name.toInt32());
        // An integer key is printed bare although it is no identifier, so 7 appears as 7. A
        // negative index is a string key and appears quoted, as "-5".
        if (IsIdentifier(text) || (!text.empty() && name.isInt32())) {
            out_ += text;
        } else {
            AppendQuoted(&out_, text, kMaxNestedString);
        }
    }

    JSContext* cx_;
    // The objects being printed, outermost first. Rooted because formatting can allocate, and a
    // collection may move objects that are compared by address.
    JS::RootedVector<JSObject*> path_;
    std::string out_;
    int values_ = 0;
};

// A number for %d, %i and %f without running script: objects are NaN.
double NumberOf(JSContext* cx, JS::HandleValue value) {
    // Converting an object could call its valueOf, and symbols and BigInts would throw, so none of
    // them reaches ToNumber. Strings are converted as usual: "12" gives 12.
    if (value.isObject() || value.isSymbol() || value.isBigInt()) return std::nan("");
    double number = std::nan("");
    if (!JS::ToNumber(cx, value, &number)) JS_ClearPendingException(cx);
    return number;
}

}  // namespace

std::string FormatConsoleValue(JSContext* cx, JS::HandleValue value, bool quoted) {
    // A new Formatter per value gives each argument its own limits.
    Formatter formatter(cx);
    return formatter.Top(value, quoted);
}

// A placeholder takes the next argument, and arguments left over follow after spaces. For ("%d%%
// of %s", 41.7, "x", 5) the text grows from "41" to "41%", then "41% of x", and the unused 5 makes
// it "41% of x 5".
std::string FormatConsoleArguments(JSContext* cx, const JS::CallArgs& args) {
    std::string line;
    unsigned next = 0;
    // Only a string in first place is a format. Otherwise next stays 0 and the arguments are all
    // printed by the last loop.
    if (args.length() > 0 && args[0].isString()) {
        const std::string format = ScriptStringToBytes(cx, args[0].toString());
        next = 1;
        for (size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            // A percent sign at the very end has no letter after it and is printed as it is.
            if (c != '%' || i + 1 >= format.size()) {
                line += c;
                continue;
            }
            const char kind = format[i + 1];
            if (kind == '%') {
                line += '%';
                ++i;
                continue;
            }
            // For an unknown letter, or when the arguments have run out, only the percent sign is
            // written. The letter follows as an ordinary character in the next round, so "%d"
            // without an argument prints as %d.
            if (std::string("sdifoOjc").find(kind) == std::string::npos || next >= args.length()) {
                line += c;
                continue;
            }
            ++i;
            JS::HandleValue value = args[next++];
            if (kind == 'c') continue;  // styles have no meaning in text
            if (kind == 'd' || kind == 'i') {
                const double number = NumberOf(cx, value);
                // Digits after the point are dropped towards zero: 41.7 gives 41 and -41.7 gives
                // -41. NaN and infinities go on unchanged.
                line += NumberText(cx, std::isfinite(number) ? std::trunc(number) : number);
            } else if (kind == 'f') {
                line += NumberText(cx, NumberOf(cx, value));
            } else {
                // Quoting matters for strings: %s prints x bare, while %o, %O and %j print it in
                // quotes. Objects look the same either way.
                line += FormatConsoleValue(cx, value, kind != 's');
            }
        }
    }
    for (unsigned i = next; i < args.length(); ++i) {
        // The test on i keeps the space after an empty format string, so ("", 1) gives a space and
        // then 1, while a first argument that is no format gets none.
        if (!line.empty() || i > 0) line += ' ';
        line += FormatConsoleValue(cx, args[i], false);
    }
    return line;
}
