// The person functions of the script interface, and the person side of the
// input and camera functions. Every person is named by its name; the
// natives find it again after the arguments are converted (a conversion may
// run a script that destroys it).

#include <js/Array.h>

#include <cmath>

#include "engine/graphics/color_script.h"
#include "engine/map/map_engine_call_script.h"
#include "engine/map/spriteset_resource.h"
#include "engine/map/spriteset_script.h"

namespace {

// GetPersonBase makes its result object from this class. No constructor or prototype is set here,
// and the four corners are added afterwards as ordinary properties.
const ScriptClass kPersonBaseClass("base", 0, nullptr, 0);
// The class of the object that GetPersonData fills. It has no fixed fields, because its properties
// are the names the engine hands over for one person.
const ScriptClass kPersonDataClass("person_data", 0, nullptr, 0);

// The person named by argument 0, after every other argument was converted.
CPerson* Person(CMapEngine* engine, const std::string& name) {
    // Null means either no engine or no person of that name, and callers answer both in the same
    // way. Use the pointer at once and drop it: anything that may run a script can destroy the
    // person behind it. This is why the natives call this only after their last conversion.
    return engine != nullptr ? engine->LookupPerson(name) : nullptr;
}

// A false result means the conversion failed, and callers then return false without touching the
// engine. An empty name passes here; DoesPersonExist is the native that turns it down itself.
bool Name(ScriptCall& call, std::string* name) { return call.String(0, name); }

// --- The list ---------------------------------------------------------------------

bool NewStringArray(ScriptCall& call, const std::vector<std::string>& items, const char* failure) {
    // Shared by GetPersonList and GetPersonIgnoreList, each with its own failure text. An empty
    // vector gives an empty array, not a failure.
    JSContext* cx = call.cx;
    // The array is rooted because each string made in the loop may start a garbage collection,
    // which could otherwise free or move it. It starts at length 0 and grows as elements are
    // defined at 0, 1, 2 and so on.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (array == nullptr) {
        // The engine's own exception is dropped first, so that the failure text given by the
        // caller is what gets reported.
        JS_ClearPendingException(cx);
        return call.FailText(failure);
    }
    // One root is reused for all strings. It has to hold the current one, since defining the
    // element may allocate as well.
    JS::RootedString text(cx);
    for (size_t i = 0; i < items.size(); ++i) {
        text = NewScriptString(cx, items[i]);
        if (text == nullptr || !JS_DefineElement(cx, array, static_cast<uint32_t>(i), text, JSPROP_ENUMERATE)) {
            // A failure part of the way through gives up the whole array, so a script never
            // receives a shortened list.
            JS_ClearPendingException(cx);
            return call.FailText(failure);
        }
    }
    return call.ReturnObject(array);
}

bool GetPersonList(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    std::vector<std::string> names;
    // The names are copied into a local vector before any script object is made, so building the
    // array does not depend on the engine's list staying as it is.
    engine->GetPersonList(&names);
    return NewStringArray(call, names, "GetPersonList() failed object");
}

bool DoesPersonExist(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    // An empty name is an error here, not a plain "no". The test comes before the engine is asked
    // for, so it applies without a map engine too.
    if (name.empty()) return call.FailText("DoesPersonExist: empty person name given");
    CMapEngine* engine = RequireMapEngine(call);
    // A missing person is a normal answer, so this asks FindPerson for an index, where a negative
    // one means not found. Without an engine the left side ends the native with false, which is a
    // failed call and not the script value false.
    return engine != nullptr && call.ReturnBool(engine->FindPerson(name) >= 0);
}

bool CreatePerson(ScriptCall& call) {
    std::string name, spriteset;
    bool destroy_with_map = false;
    // The arguments are converted from left to right and the chain stops at the first that fails,
    // so nothing is created from a partly read call. The spriteset is passed on as a name; loading
    // it is left to the engine.
    if (!Name(call, &name) || !call.String(1, &spriteset) || !call.Bool(2, &destroy_with_map)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->CreatePerson(name, spriteset, destroy_with_map)) return MapFailed(call);
    return call.Done();
}

bool DestroyPerson(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The engine looks the name up itself and no CPerson pointer is held here, so nothing in this
    // native can be left pointing at the destroyed person.
    if (engine == nullptr || !engine->DestroyPerson(name)) return MapFailed(call);
    return call.Done();
}

// --- Position ---------------------------------------------------------------------

bool SetCoordinate(ScriptCall& call, bool vertical) {
    // Does the work for SetPersonX and SetPersonY. The value is read as an integer, so fractions
    // can be set only through SetPersonXYFloat.
    std::string name;
    int value = 0;
    if (!Name(call, &name) || !call.Int(1, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // SetPersonPosition takes pointers to doubles, so the integer needs a double with an address
    // that lasts through the call.
    const double v = value;
    // The axis that is not being set is passed as null. SetPersonX(name, 40) therefore becomes
    // SetPersonPosition(name, &40.0, nullptr), and SetPersonY swaps the two.
    if (engine == nullptr || !engine->SetPersonPosition(name, vertical ? nullptr : &v, vertical ? &v : nullptr))
        return MapFailed(call);
    return call.Done();
}
bool SetPersonX(ScriptCall& call) { return SetCoordinate(call, false); }
bool SetPersonY(ScriptCall& call) { return SetCoordinate(call, true); }

bool SetPersonXYFloat(ScriptCall& call) {
    std::string name;
    double x = 0, y = 0;
    if (!Name(call, &name) || !call.Double(1, &x) || !call.Double(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Both axes go over in one call, so the person is never placed at the new x with the old y in
    // between.
    if (engine == nullptr || !engine->SetPersonPosition(name, &x, &y)) return MapFailed(call);
    return call.Done();
}

// Getters of one field: read the person after the name was converted.
template <class Read>
bool GetField(ScriptCall& call, Read read) {
    // The shared path of the one-field getters: convert the name, find the person, then let the
    // callback turn a field into the script result. The callback's return value is the native's,
    // so a callback that builds objects can still report a failure.
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    // The reference is good only for the length of this call. A callback that creates script
    // objects should take what it needs from the person first, as GetPersonIgnoreList does.
    return read(*person);
}

bool GetPersonX(ScriptCall& call) {
    // The fraction is cut off towards zero, not rounded down: 10.9 gives 10 and -3.7 gives -3.
    // Scripts that need the exact place use GetPersonXFloat.
    return GetField(call, [&](CPerson& p) { return call.ReturnInt(static_cast<int>(std::trunc(p.x))); });
}
bool GetPersonY(ScriptCall& call) {
    // Cut towards zero in the same way as x, so -0.5 gives 0.
    return GetField(call, [&](CPerson& p) { return call.ReturnInt(static_cast<int>(std::trunc(p.y))); });
}
bool GetPersonXFloat(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnDouble(p.x); }); }
bool GetPersonYFloat(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnDouble(p.y); }); }
bool GetPersonOffsetX(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.offset_x); }); }
bool GetPersonOffsetY(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.offset_y); }); }
bool GetPersonLayer(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.layer); }); }
bool GetPersonDirection(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) { return call.ReturnString(p.direction); });
}
bool GetPersonFrame(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.frame); }); }
bool GetPersonFrameNext(ScriptCall& call) {
    // Reads the running countdown, not a fixed delay, so the answer can differ from the number
    // last given to SetPersonFrameNext.
    return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.frame_countdown); });
}
bool GetPersonFrameRevert(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) { return call.ReturnInt(p.frame_revert); });
}
bool GetPersonSpeedX(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnDouble(p.speed_x); }); }
bool GetPersonSpeedY(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnDouble(p.speed_y); }); }
bool IsPersonVisible(ScriptCall& call) { return GetField(call, [&](CPerson& p) { return call.ReturnBool(p.visible); }); }
bool IsIgnoringPersonObstructions(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) { return call.ReturnBool(p.ignore_person_obstructions); });
}
bool IsIgnoringTileObstructions(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) { return call.ReturnBool(p.ignore_tile_obstructions); });
}
bool IsCommandQueueEmpty(ScriptCall& call) {
    // Looks only at commands still in the queue. It says nothing about who put them there or
    // whether they are moves or scripts.
    return GetField(call, [&](CPerson& p) { return call.ReturnBool(p.commands.empty()); });
}
bool GetPersonMask(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) {
        // The script gets a new colour object made from the mask. To change the tint it has to
        // hand a colour back through SetPersonMask.
        JSObject* color = NewColorObject(call.cx, p.mask);
        return color != nullptr ? call.ReturnObject(color) : MapFailed(call);
    });
}
bool GetPersonIgnoreList(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) {
        // The list is copied before the array is built. Creating script values can do work outside
        // this function, and the loop in NewStringArray must not walk a vector that belongs to the
        // person meanwhile.
        const std::vector<std::string> names = p.ignore_list;
        return NewStringArray(call, names, "Fatal Error!  JS_NewArrayObject() failed!");
    });
}

// Setters of one field with a converted argument of type T.
template <class T, class Convert, class Write>
bool SetField(ScriptCall& call, Convert convert, Write write) {
    // The shared path of setters that only store a value. T must be written out by the caller, as
    // in SetField<int>, because it appears in no parameter and cannot be deduced. Setters whose
    // change needs more than an assignment call an engine method instead.
    std::string name;
    T value{};
    // The value is always argument 1, since argument 0 is the name. Both are converted before the
    // person is looked up, because converting the value may run a script that removes the person.
    if (!Name(call, &name) || !convert(1, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    // Nothing that could run a script stands between the lookup and this write, which is what
    // keeps the pointer usable. Keep it so when adding steps.
    write(*person, value);
    return call.Done();
}

auto IntArg(ScriptCall& call) {
    // The callable refers to the caller's ScriptCall and must not outlive it. SetField uses it
    // before the native returns, so that holds here.
    return [&call](unsigned i, int* v) { return call.Int(i, v); };
}
auto BoolArg(ScriptCall& call) {
    return [&call](unsigned i, bool* v) { return call.Bool(i, v); };
}

bool SetPersonOffsetX(ScriptCall& call) {
    // The offset is stored as given, with no range check; it is kept apart from the map position,
    // so SetPersonX and GetPersonX are not affected by it.
    return SetField<int>(call, IntArg(call), [](CPerson& p, int v) { p.offset_x = v; });
}
bool SetPersonOffsetY(ScriptCall& call) {
    return SetField<int>(call, IntArg(call), [](CPerson& p, int v) { p.offset_y = v; });
}
bool SetPersonFrameRevert(ScriptCall& call) {
    return SetField<int>(call, IntArg(call), [](CPerson& p, int v) { p.frame_revert = v; });
}
bool SetPersonVisible(ScriptCall& call) {
    return SetField<bool>(call, BoolArg(call), [](CPerson& p, bool v) { p.visible = v; });
}
bool IgnorePersonObstructions(ScriptCall& call) {
    std::string name;
    bool ignore = false;
    if (!Name(call, &name) || !call.Bool(1, &ignore)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // This goes through the engine, while IgnoreTileObstructions below writes its flag straight
    // into the person. Do not fold the two into one helper without looking at what the engine
    // method does besides.
    if (engine == nullptr || !engine->IgnorePersonObstructions(name, ignore)) return MapFailed(call);
    return call.Done();
}
bool IgnoreTileObstructions(ScriptCall& call) {
    return SetField<bool>(call, BoolArg(call), [](CPerson& p, bool v) { p.ignore_tile_obstructions = v; });
}
bool SetPersonMask(ScriptCall& call) {
    // ArgToColor is a free function with the call as its first parameter, so a small lambda fits
    // it to the (index, pointer) form that SetField expects.
    return SetField<PixelRGBA>(
        call, [&call](unsigned i, PixelRGBA* c) { return ArgToColor(call, i, c); },
        [](CPerson& p, PixelRGBA c) { p.mask = c; });
}

bool SetPersonLayer(ScriptCall& call) {
    std::string name;
    int layer = 0;
    if (!Name(call, &name) || !call.Int(1, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Any integer is passed on. Whether the layer exists is for the engine to decide, and its
    // refusal reaches the script through MapFailed. The direction, frame and speed setters below
    // work in the same way.
    if (engine == nullptr || !engine->SetPersonLayer(name, layer)) return MapFailed(call);
    return call.Done();
}

bool SetPersonDirection(ScriptCall& call) {
    std::string name, direction;
    if (!Name(call, &name) || !call.String(1, &direction)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The direction stays free text up to the engine, so there is no list of allowed names to
    // extend here when a spriteset has others.
    if (engine == nullptr || !engine->SetPersonDirection(name, direction)) return MapFailed(call);
    return call.Done();
}

bool SetPersonFrame(ScriptCall& call) {
    std::string name;
    int frame = 0;
    if (!Name(call, &name) || !call.Int(1, &frame)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonFrame(name, frame)) return MapFailed(call);
    return call.Done();
}

bool SetPersonFrameNext(ScriptCall& call) {
    std::string name;
    int frames = 0;
    if (!Name(call, &name) || !call.Int(1, &frames)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The getter of the same name reads frame_countdown directly, but setting it goes through the
    // engine, so the engine can refuse the value.
    if (engine == nullptr || !engine->SetPersonFrameNext(name, frames)) return MapFailed(call);
    return call.Done();
}

bool SetPersonSpeed(ScriptCall& call) {
    std::string name;
    double speed = 0;
    if (!Name(call, &name) || !call.Double(1, &speed)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // One number serves both axes: a speed of 2 is the same engine call as SetPersonSpeedXY(name,
    // 2, 2). GetPersonSpeedX and GetPersonSpeedY then read the axes separately.
    if (engine == nullptr || !engine->SetPersonSpeed(name, speed, speed)) return MapFailed(call);
    return call.Done();
}

bool SetPersonSpeedXY(ScriptCall& call) {
    std::string name;
    double x = 0, y = 0;
    if (!Name(call, &name) || !call.Double(1, &x) || !call.Double(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The two speeds are passed in one call, so a refusal by the engine is reported once for the
    // pair.
    if (engine == nullptr || !engine->SetPersonSpeed(name, x, y)) return MapFailed(call);
    return call.Done();
}

bool GetPersonVector(ScriptCall& call) {
    std::string name;
    bool last = false;
    if (!Name(call, &name) || !call.Bool(1, &last)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailedWith(call, "GetPersonVectorXY() failed");
    // Packs two steps into one integer. A move of dx 1, dy -1 gives 1 + 4 * -1 = -3, and dx -1, dy
    // 1 gives 3. As long as both parts are -1, 0 or 1, each of the nine pairs has its own number,
    // and 0 means no movement.
    return call.ReturnInt(last ? person->last_dx + 4 * person->last_dy : person->dx + 4 * person->dy);
}

bool SetPersonScaleFactor(ScriptCall& call) {
    std::string name;
    double x = 0, y = 0;
    if (!Name(call, &name) || !call.Double(1, &x) || !call.Double(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Takes factors as doubles, whereas SetPersonScaleAbsolute takes a width and height as
    // integers. Both leave it to the engine to turn the input into a drawn size and to reject bad
    // values.
    if (engine == nullptr || !engine->SetPersonScaleFactor(name, x, y)) return MapFailed(call);
    return call.Done();
}

bool SetPersonScaleAbsolute(ScriptCall& call) {
    std::string name;
    int width = 0, height = 0;
    if (!Name(call, &name) || !call.Int(1, &width) || !call.Int(2, &height)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonScaleAbsolute(name, width, height)) return MapFailed(call);
    return call.Done();
}

// --- Spriteset, base, angle ---------------------------------------------------------

bool GetPersonSpriteset(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // An index is used instead of Person() because this native reports its own text. With no
    // engine the index becomes -1, so the one test below also guards the later use of engine.
    const int index = engine != nullptr ? engine->FindPerson(name) : -1;
    if (index < 0) return call.Fail("Could not find person '%s'", name.c_str());
    SpritesetResource* resource = engine->GetPerson(index).spriteset;
    // A person without a spriteset gives the same text as a missing person, so a script cannot
    // tell the two apart from the message.
    if (resource == nullptr) return call.Fail("Could not find person '%s'", name.c_str());
    // The script object needs a reference of its own, because it may live on after the person is
    // destroyed or given another spriteset. The count is raised before the pointer is handed over.
    resource->AddRef();
    JSObject* object = NewSpritesetObject(call.cx, resource);
    if (object == nullptr) return call.Fail("Could not find person '%s'", name.c_str());
    return call.ReturnObject(object);
}

bool SetPersonSpriteset(ScriptCall& call) {
    std::string name;
    // The argument arrives as a spriteset owned by this function. It is moved into the engine
    // below, so the pointer must not be used after that call.
    std::unique_ptr<CSpriteset> spriteset;
    if (!Name(call, &name) || !ArgToSpriteset(call, 1, &spriteset)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonSpriteset(name, std::move(spriteset)))
        return engine != nullptr ? call.FailText(engine->GetLastError()) : false;
    return call.Done();
}

bool GetPersonBase(ScriptCall& call) {
    std::string name;
    bool unscaled = false;
    // The second argument is optional and is read only when it was given, so GetPersonBase(name)
    // means unscaled = false. That is why the table asks for just one argument.
    if (!Name(call, &name) || (call.Count() > 1 && !call.Bool(1, &unscaled))) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const int index = engine != nullptr ? engine->FindPerson(name) : -1;
    if (index < 0) return call.Fail("Could not find person '%s'", name.c_str());
    const CPerson& person = engine->GetPerson(index);
    // The rectangle is copied out before any script object is made, so the property definitions
    // below no longer depend on the person.
    SpriteBase base = person.base;
    // The unscaled rectangle comes from the spriteset, not from the person. If the person has no
    // spriteset, the person's own base stays in place, even when the unscaled one was asked for.
    if (unscaled && person.spriteset != nullptr) base = person.spriteset->GetSpriteset().GetUnscaledBase();
    JSContext* cx = call.cx;
    JS::RootedObject object(cx, kPersonBaseClass.New(cx, nullptr));
    const unsigned attributes = JSPROP_ENUMERATE;
    // The chain stops at the first failure. A partly filled object is then dropped and the call
    // fails, so a script sees all four corners or none.
    if (object == nullptr || !JS_DefineProperty(cx, object, "x1", base.x1, attributes) ||
        !JS_DefineProperty(cx, object, "y1", base.y1, attributes) ||
        !JS_DefineProperty(cx, object, "x2", base.x2, attributes) ||
        !JS_DefineProperty(cx, object, "y2", base.y2, attributes)) {
        JS_ClearPendingException(cx);
        return call.Fail("Could not find person '%s'", name.c_str());
    }
    return call.ReturnObject(object);
}

bool SetPersonBase(ScriptCall& call) {
    std::string name;
    SpriteBase base;
    // The corners are read in the order x1, y1, x2, y2, the same order the getter defines them in.
    // They are not sorted or compared here, so a rectangle with x1 greater than x2 reaches the
    // engine as given.
    if (!Name(call, &name) || !call.Int(1, &base.x1) || !call.Int(2, &base.y1) || !call.Int(3, &base.x2) ||
        !call.Int(4, &base.y2))
        return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonBase(name, base))
        return call.Fail("Could not set the personbase for person '%s'", name.c_str());
    return call.Done();
}

bool GetPersonAngle(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Uses the index lookup for the same reason as GetPersonSpriteset: the failure text names the
    // person instead of going through MapFailed.
    const int index = engine != nullptr ? engine->FindPerson(name) : -1;
    if (index < 0) return call.Fail("Could not find person '%s'", name.c_str());
    return call.ReturnDouble(engine->GetPerson(index).angle);
}

bool SetPersonAngle(ScriptCall& call) {
    std::string name;
    double angle = 0;
    if (!Name(call, &name) || !call.Double(1, &angle)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonAngle(name, angle))
        return engine != nullptr ? call.FailText(engine->GetLastError()) : false;
    return call.Done();
}

// --- Data -------------------------------------------------------------------------------

bool DefineValue(JSContext* cx, JS::HandleObject object, const PersonValue& value) {
    // Turns one named value into a property, the reverse of ToPersonValue. It returns false with
    // the exception possibly still pending; GetPersonData, its caller, clears it.
    JS::RootedValue v(cx);
    switch (value.kind) {
        case PersonValueKind::Number: v.setNumber(value.number); break;
        case PersonValueKind::Integer: v.setInt32(value.integer); break;
        case PersonValueKind::Boolean: v.setBoolean(value.boolean); break;
        // Strings take this branch, and so would any kind added later without a case of its own.
        // The new string goes into the rooted v at once, because making the key below allocates
        // again and could collect it.
        default: {
            JSString* text = NewScriptString(cx, value.text);
            if (text == nullptr) return false;
            v.setString(text);
        }
    }
    JS::RootedString key(cx, NewScriptString(cx, value.name));
    // Going through an id lets any text serve as a name. A name made of digits, such as "12",
    // becomes an index key, just as it would in a script.
    JS::RootedId id(cx);
    return key != nullptr && JS_StringToId(cx, key, &id) && JS_DefinePropertyById(cx, object, id, v, JSPROP_ENUMERATE);
}

// The kind a script value gives a named value: strings, integers, other
// numbers and booleans as they are, anything else as its text.
bool ToPersonValue(ScriptCall& call, JS::HandleValue v, PersonValue* out) {
    // The integer test must come first, because isNumber is also true for integers. So 5 is kept
    // as Integer, 2.5 as Number, and 3000000000, which does not fit in 32 bits, as Number too.
    if (v.isInt32()) {
        out->kind = PersonValueKind::Integer;
        out->integer = v.toInt32();
    } else if (v.isNumber()) {
        out->kind = PersonValueKind::Number;
        out->number = v.toNumber();
    } else if (v.isBoolean()) {
        out->kind = PersonValueKind::Boolean;
        out->boolean = v.toBoolean();
    } else {
        out->kind = PersonValueKind::String;
        // Turning an object into text can run its toString, so callers must finish this before
        // they look up a person. On failure out already has its kind set and should not be used.
        if (!ConvertToString(call.cx, v, &out->text)) return false;
    }
    return true;
}

bool GetPersonData(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    std::vector<PersonValue> values;
    // The engine fills a list of its own making first, and only then is the object built from it.
    // An engine that refuses gives no object at all.
    if (engine == nullptr || !engine->GetPersonData(name, &values)) return MapFailed(call);
    JSContext* cx = call.cx;
    JS::RootedObject object(cx, kPersonDataClass.New(cx, nullptr));
    if (object == nullptr) return MapFailed(call);
    for (const PersonValue& value : values) {
        // One value that cannot be defined fails the whole call, so a script does not mistake an
        // incomplete object for all of a person's values.
        if (!DefineValue(cx, object, value)) {
            JS_ClearPendingException(cx);
            return MapFailed(call);
        }
    }
    return call.ReturnObject(object);
}

bool SetPersonData(ScriptCall& call) {
    std::string name;
    JS::RootedObject object(call.cx);
    if (!Name(call, &name) || !call.Object(1, &object)) return false;
    JSContext* cx = call.cx;
    std::vector<PersonValue> values;
    // With a null object the list stays empty, and the engine is then called with no values at
    // all.
    if (object != nullptr) {
        JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
        // Only the names are gathered here; the values are read one by one below. The vector is
        // rooted because reading a property may run a getter and with it a garbage collection.
        if (!JS_Enumerate(cx, object, &ids)) return ReportPendingException(cx), false;
        JS::RootedValue v(cx);
        JS::RootedValue key(cx);
        for (size_t i = 0; i < ids.length(); ++i) {
            PersonValue value;
            // Each step depends on the one before: id to name, id to value, value to its kind.
            // Everything is gathered before the engine is called, so a getter that throws at the
            // third property leaves the person's values untouched.
            if (!JS_IdToValue(cx, ids[i], &key) || !ConvertToString(cx, key, &value.name) ||
                !JS_GetPropertyById(cx, object, ids[i], &v) || !ToPersonValue(call, v, &value)) {
                // A step may fail without leaving an exception behind, so the report is made only
                // when one is pending.
                if (JS_IsExceptionPending(cx)) ReportPendingException(cx);
                return false;
            }
            values.push_back(value);
        }
    }
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonData(name, values)) return MapFailed(call);
    return call.Done();
}

bool GetPersonValue(ScriptCall& call) {
    std::string name, key;
    if (!Name(call, &name) || !call.String(1, &key)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    PersonValue value;
    if (engine == nullptr || !engine->GetPersonValue(name, key, &value)) return MapFailed(call);
    // The result has the same script type that ToPersonValue would store: a value set as true
    // comes back as a boolean and not as the text "true".
    switch (value.kind) {
        case PersonValueKind::Number: return call.ReturnDouble(value.number);
        case PersonValueKind::Integer: return call.ReturnInt(value.integer);
        case PersonValueKind::Boolean: return call.ReturnBool(value.boolean);
        default: return call.ReturnString(value.text);
    }
}

bool SetPersonValue(ScriptCall& call) {
    std::string name;
    PersonValue value;
    if (!Name(call, &name) || !call.String(1, &value.name)) return false;
    // A failed conversion is reported as a wrong argument 2 of type string, since text is the
    // fallback for whatever is not a number or boolean, and the only branch that can fail.
    if (!ToPersonValue(call, call.Arg(2), &value)) return call.ArgumentError(2, "string");
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonValue(name, value)) return MapFailed(call);
    return call.Done();
}

bool SetPersonIgnoreList(ScriptCall& call) {
    std::string name;
    JS::RootedObject array(call.cx);
    if (!Name(call, &name) || !call.Array(1, &array)) return false;
    JSContext* cx = call.cx;
    std::vector<std::string> names;
    uint32_t length = 0;
    // A null array leaves length at 0, so the loop is skipped and the person ends up with an empty
    // list.
    if (array != nullptr && !JS::GetArrayLength(cx, array, &length)) return ReportPendingException(cx), false;
    JS::RootedValue item(cx);
    // The length is taken once, before the loop. Converting an item may run a script that changes
    // the array; if it gets shorter, the missing places read as undefined and are converted to
    // text like the rest.
    for (uint32_t i = 0; i < length; ++i) {
        std::string text;
        if (!JS_GetElement(cx, array, i, &item) || !ConvertToString(cx, item, &text)) {
            if (JS_IsExceptionPending(cx)) ReportPendingException(cx);
            return false;
        }
        // Names are kept in order, with duplicates, and are not checked against existing persons.
        names.push_back(text);
    }
    CMapEngine* engine = RequireMapEngine(call);
    // The person is looked up only now, since each conversion above could have run a script that
    // removed it.
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    // The old list is replaced, not added to. To add one name, a script reads the list with
    // GetPersonIgnoreList, extends it and sets it again.
    person->ignore_list = names;
    return call.Done();
}

// --- Following, scripts, commands -------------------------------------------------------

bool FollowPerson(ScriptCall& call) {
    std::string name, leader;
    int distance = 0;
    if (!Name(call, &name) || !call.String(1, &leader) || !call.Int(2, &distance)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Both names and the distance are passed on unchecked, including an empty leader, which the
    // table describes as the way to stop following.
    if (engine == nullptr || !engine->FollowPerson(name, leader, distance)) return MapFailed(call);
    return call.Done();
}

bool SetPersonScript(ScriptCall& call) {
    std::string name, script;
    int which = 0;
    // The script number comes before the script text, so the string is argument 2 here and
    // argument 1 in SetDefaultPersonScript.
    if (!Name(call, &name) || !call.Int(1, &which) || !call.String(2, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonScript(name, which, script)) return MapFailed(call);
    return call.Done();
}

bool SetDefaultPersonScript(ScriptCall& call) {
    int which = 0;
    std::string script;
    // There is no person here, so the arguments start at 0 instead of 1.
    if (!call.Int(0, &which) || !call.String(1, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetDefaultPersonScript(which, script)) return MapFailed(call);
    return call.Done();
}

bool CallPersonScript(ScriptCall& call) {
    std::string name;
    int which = 0;
    if (!Name(call, &name) || !call.Int(1, &which)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The script may do anything to the persons, even remove this one. Only the name is held
    // across the call, and nothing is read from the person afterwards.
    if (engine == nullptr || !engine->CallPersonScript(name, which)) return MapFailed(call);
    return call.Done();
}

bool GetCurrentPerson(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    // The engine answers with a success flag and the name apart, so having no current person is a
    // failed call and not an empty string.
    if (engine == nullptr || !engine->GetCurrentPerson(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

bool QueuePersonCommand(ScriptCall& call) {
    std::string name;
    int command = 0;
    bool immediate = false;
    if (!Name(call, &name) || !call.Int(1, &command) || !call.Bool(2, &immediate)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The last argument is the script text, which a plain command does not have, hence null. The
    // command number is not checked here.
    if (engine == nullptr || !engine->QueuePersonCommand(name, command, immediate, nullptr)) return MapFailed(call);
    return call.Done();
}

bool QueuePersonScript(ScriptCall& call) {
    std::string name, script;
    bool immediate = false;
    if (!Name(call, &name)) return false;
    // The raw argument is tested before it is converted, so that null or undefined gives this
    // error instead of being handed to the string conversion. An empty string is not caught by
    // this test.
    if (call.Arg(1).isNullOrUndefined()) return call.FailText("Null script.");
    if (!call.String(1, &script) || !call.Bool(2, &immediate)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // A queued script is an ordinary queue entry with a fixed command number and its text
    // attached. It therefore shares the queue, and the immediate flag, with QueuePersonCommand.
    if (engine == nullptr || !engine->QueuePersonCommand(name, COMMAND_RUN_SCRIPT, immediate, &script))
        return MapFailed(call);
    return call.Done();
}

bool ClearPersonCommands(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->ClearPersonCommands(name)) return MapFailed(call);
    return call.Done();
}

// One query serves three natives. The letter goes to the engine and also picks how the result is
// read: 't' for a tile number, 'o' for a yes or no, and 'p' for the index of a person.
bool Obstruction(ScriptCall& call, char what) {
    std::string name;
    int x = 0, y = 0;
    if (!Name(call, &name) || !call.Int(1, &x) || !call.Int(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Starts at -1, the value that stands for no tile and no person in the answers below.
    int result = -1;
    // False from the engine means that the question could not be answered. A free position is a
    // success, told through result.
    if (engine == nullptr || !engine->GetObstruction(name, x, y, what, &result)) return MapFailed(call);
    if (what == 't') return call.ReturnInt(result);
    // Only exactly 1 counts as obstructed, so the starting value of -1 reads as not obstructed.
    if (what == 'o') return call.ReturnBool(result == 1);
    // The index is turned into a name at once, as scripts know persons by name and an index may
    // not stay the same. A result of 3 gives the name of person 3; -1 gives "".
    return call.ReturnString(result >= 0 ? engine->GetPerson(result).name : std::string());
}
bool GetObstructingTile(ScriptCall& call) { return Obstruction(call, 't'); }
bool GetObstructingPerson(ScriptCall& call) { return Obstruction(call, 'p'); }
bool IsPersonObstructed(ScriptCall& call) { return Obstruction(call, 'o'); }

// --- Input and camera ---------------------------------------------------------------------

bool AttachInput(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The same engine call as AttachPlayerInput with player 0, so the first player is number 0 and
    // not 1.
    if (engine == nullptr || !engine->AttachPlayerInput(name, 0)) return MapFailed(call);
    return call.Done();
}

bool AttachPlayerInput(ScriptCall& call) {
    std::string name;
    int player = 0;
    if (!Name(call, &name) || !call.Int(1, &player)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->AttachPlayerInput(name, player)) return MapFailed(call);
    return call.Done();
}

bool DetachInput(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    // The engine method takes no name and its result is not looked at, so having no map engine is
    // the only failure here. DetachPlayerInput, in contrast, names the person and can be refused.
    engine->DetachInput();
    return call.Done();
}

bool DetachPlayerInput(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->DetachPlayerInput(name)) return MapFailed(call);
    return call.Done();
}

bool GetInputPerson(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    // When the engine has no person to name, the call fails. Scripts cannot test for this by
    // comparing the result with "".
    if (engine == nullptr || !engine->GetInputPerson(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

bool AttachCamera(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->AttachCamera(name)) return MapFailed(call);
    return call.Done();
}

bool GetCameraPerson(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    // Follows the same rule as GetInputPerson: no answer from the engine is a failed call.
    if (engine == nullptr || !engine->GetCameraPerson(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

// Each row ties a script name to its native, with the number of arguments and a help text that
// opens with the signature. The number must cover every argument the native reads without asking:
// GetPersonBase says 1 because it checks Count() before reading its second. A native added above
// needs a row here to become part of kModule.
const ScriptFunction kFunctions[] = {
    {"GetPersonList", 0, GetPersonList, kMinimumArity,
     "(): string[] - The names of all persons."},
    {"DoesPersonExist", 1, DoesPersonExist, kMinimumArity,
     "(person: string): boolean - Whether a person of that name exists."},
    {"CreatePerson", 3, CreatePerson, kMinimumArity,
     "(name: string, spriteset: string, destroyWithMap: Flag): void - A person at the map's start; false "
     "keeps it across maps."},
    {"DestroyPerson", 1, DestroyPerson, kMinimumArity,
     "(person: string): void - Removes a person."},
    {"SetPersonX", 2, SetPersonX, kMinimumArity,
     "(person: string, x: number): void - Places a person at a map x."},
    {"SetPersonY", 2, SetPersonY, kMinimumArity,
     "(person: string, y: number): void - Places a person at a map y."},
    {"SetPersonXYFloat", 3, SetPersonXYFloat, kMinimumArity,
     "(person: string, x: number, y: number): void - Places a person at a map position with fractions."},
    {"GetPersonX", 1, GetPersonX, kMinimumArity,
     "(person: string): number - A person's map x."},
    {"GetPersonY", 1, GetPersonY, kMinimumArity,
     "(person: string): number - A person's map y."},
    {"GetPersonXFloat", 1, GetPersonXFloat, kMinimumArity,
     "(person: string): number - A person's map x with its fraction."},
    {"GetPersonYFloat", 1, GetPersonYFloat, kMinimumArity,
     "(person: string): number - A person's map y with its fraction."},
    {"SetPersonOffsetX", 2, SetPersonOffsetX, kMinimumArity,
     "(person: string, x: number): void - Draws a person this many pixels to the side."},
    {"SetPersonOffsetY", 2, SetPersonOffsetY, kMinimumArity,
     "(person: string, y: number): void - Draws a person this many pixels up or down."},
    {"GetPersonOffsetX", 1, GetPersonOffsetX, kMinimumArity,
     "(person: string): number - A person's drawing offset across."},
    {"GetPersonOffsetY", 1, GetPersonOffsetY, kMinimumArity,
     "(person: string): number - A person's drawing offset down."},
    {"SetPersonLayer", 2, SetPersonLayer, kMinimumArity,
     "(person: string, layer: number): void - Moves a person to another layer."},
    {"GetPersonLayer", 1, GetPersonLayer, kMinimumArity,
     "(person: string): number - A person's layer."},
    {"SetPersonDirection", 2, SetPersonDirection, kMinimumArity,
     "(person: string, direction: Direction): void - Turns a person to a direction of its spriteset "
     "(\"north\" ...)."},
    {"GetPersonDirection", 1, GetPersonDirection, kMinimumArity,
     "(person: string): Direction - A person's direction."},
    {"SetPersonFrame", 2, SetPersonFrame, kMinimumArity,
     "(person: string, frame: number): void - Shows a frame of a person's direction."},
    {"GetPersonFrame", 1, GetPersonFrame, kMinimumArity,
     "(person: string): number - The frame a person shows."},
    {"SetPersonFrameNext", 2, SetPersonFrameNext, kMinimumArity,
     "(person: string, updates: number): void - Updates until a person's next frame."},
    {"GetPersonFrameNext", 1, GetPersonFrameNext, kMinimumArity,
     "(person: string): number - Updates until a person's next frame."},
    {"SetPersonFrameRevert", 2, SetPersonFrameRevert, kMinimumArity,
     "(person: string, updates: number): void - Updates of standing still after which a person shows frame "
     "0."},
    {"GetPersonFrameRevert", 1, GetPersonFrameRevert, kMinimumArity,
     "(person: string): number - Updates of standing still before frame 0 comes back."},
    {"SetPersonSpeed", 2, SetPersonSpeed, kMinimumArity,
     "(person: string, speed: number): void - Pixels a person moves per step."},
    {"SetPersonSpeedXY", 3, SetPersonSpeedXY, kMinimumArity,
     "(person: string, xSpeed: number, ySpeed: number): void - Pixels a person moves per step across and "
     "down."},
    {"GetPersonSpeedX", 1, GetPersonSpeedX, kMinimumArity,
     "(person: string): number - Pixels a person moves per step across."},
    {"GetPersonSpeedY", 1, GetPersonSpeedY, kMinimumArity,
     "(person: string): number - Pixels a person moves per step down."},
    {"GetPersonVector", 2, GetPersonVector, kMinimumArity,
     "(person: string, last: Flag): number - A person's movement as x + 4 * y: this update's, or the last "
     "one's."},
    {"SetPersonScaleFactor", 3, SetPersonScaleFactor, kMinimumArity,
     "(person: string, xFactor: number, yFactor: number): void - Draws a person bigger or smaller."},
    {"SetPersonScaleAbsolute", 3, SetPersonScaleAbsolute, kMinimumArity,
     "(person: string, width: number, height: number): void - Draws a person at a size in pixels."},
    {"GetPersonSpriteset", 1, GetPersonSpriteset, kMinimumArity,
     "(person: string): Spriteset - A person's spriteset. Fails with \"Could not find person '...'\"."},
    {"SetPersonSpriteset", 2, SetPersonSpriteset, kMinimumArity,
     "(person: string, spriteset: Spriteset): void - Gives a person another spriteset."},
    {"GetPersonBase", 1, GetPersonBase, kMinimumArity,
     "(person: string, unscaled?: Flag): { x1: number; y1: number; x2: number; y2: number } - The "
     "obstructing rectangle of a person's frames: x1, y1, x2, y2. Fails with \"Could not find person "
     "'...'\"."},
    {"SetPersonBase", 5, SetPersonBase, kMinimumArity,
     "(person: string, x1: number, y1: number, x2: number, y2: number): void - Sets the obstructing "
     "rectangle of a person's frames. Fails with \"Could not set the personbase for person '...'\"."},
    {"GetPersonAngle", 1, GetPersonAngle, kMinimumArity,
     "(person: string): number - A person's rotation in radians. Fails with \"Could not find person '...'\"."},
    {"SetPersonAngle", 2, SetPersonAngle, kMinimumArity,
     "(person: string, angle: number): void - Draws a person turned."},
    {"SetPersonMask", 2, SetPersonMask, kMinimumArity,
     "(person: string, color: Color): void - Tints a person with a colour."},
    {"GetPersonMask", 1, GetPersonMask, kMinimumArity,
     "(person: string): Color - A person's tint colour."},
    {"IsPersonVisible", 1, IsPersonVisible, kMinimumArity,
     "(person: string): boolean - Whether a person is drawn."},
    {"SetPersonVisible", 2, SetPersonVisible, kMinimumArity,
     "(person: string, visible: Flag): void - Shows or hides a person."},
    {"GetPersonData", 1, GetPersonData, kMinimumArity,
     "(person: string): { [name: string]: number | boolean | string } - A person's values, with width, "
     "height, leader and others, as an object."},
    {"SetPersonData", 2, SetPersonData, kMinimumArity,
     "(person: string, data: { [name: string]: number | boolean | string }): void - Replaces a person's "
     "values with an object's properties."},
    {"GetPersonValue", 2, GetPersonValue, kMinimumArity,
     "(person: string, key: string): number | boolean | string - One of a person's values."},
    {"SetPersonValue", 3, SetPersonValue, kMinimumArity,
     "(person: string, key: string, value: number | boolean | string): void - Sets one of a person's values."},
    {"IgnorePersonObstructions", 2, IgnorePersonObstructions, kMinimumArity,
     "(person: string, ignore: Flag): void - Lets a person walk through other persons, or not."},
    {"IgnoreTileObstructions", 2, IgnoreTileObstructions, kMinimumArity,
     "(person: string, ignore: Flag): void - Lets a person walk through obstructing tiles and lines, or "
     "not."},
    {"IsIgnoringPersonObstructions", 1, IsIgnoringPersonObstructions, kMinimumArity,
     "(person: string): boolean - Whether a person walks through other persons."},
    {"IsIgnoringTileObstructions", 1, IsIgnoringTileObstructions, kMinimumArity,
     "(person: string): boolean - Whether a person walks through obstructions of the map."},
    {"GetPersonIgnoreList", 1, GetPersonIgnoreList, kMinimumArity,
     "(person: string): string[] - The persons a person walks through."},
    {"SetPersonIgnoreList", 2, SetPersonIgnoreList, kMinimumArity,
     "(person: string, names: string[]): void - The persons a person walks through."},
    {"FollowPerson", 3, FollowPerson, kMinimumArity,
     "(person: string, leader: string, distance: number): void - A person walks a leader's path that many "
     "steps behind; \"\" stops."},
    {"SetPersonScript", 3, SetPersonScript, kMinimumArity,
     "(person: string, which: number, script: string): void - One of a person's scripts: SCRIPT_ON_CREATE, "
     "SCRIPT_ON_ACTIVATE_TALK ..."},
    {"SetDefaultPersonScript", 2, SetDefaultPersonScript, kMinimumArity,
     "(which: number, script: string): void - A script for every person; SCRIPT_ON_CREATE runs for each new "
     "one."},
    {"CallPersonScript", 2, CallPersonScript, kMinimumArity,
     "(person: string, which: number): void - Runs one of a person's scripts."},
    {"GetCurrentPerson", 0, GetCurrentPerson, kMinimumArity,
     "(): string - The person whose script runs now."},
    {"QueuePersonCommand", 3, QueuePersonCommand, kMinimumArity,
     "(person: string, command: number, immediate: Flag): void - Adds a COMMAND_ (move, face, wait) to a "
     "person's queue."},
    {"QueuePersonScript", 3, QueuePersonScript, kMinimumArity,
     "(person: string, script: string, immediate: Flag): void - Adds a script to a person's queue."},
    {"ClearPersonCommands", 1, ClearPersonCommands, kMinimumArity,
     "(person: string): void - Empties a person's queue."},
    {"IsCommandQueueEmpty", 1, IsCommandQueueEmpty, kMinimumArity,
     "(person: string): boolean - Whether a person's queue is empty."},
    {"GetObstructingTile", 3, GetObstructingTile, kMinimumArity,
     "(person: string, x: number, y: number): number - The tile that would stop a person at a position, or "
     "-1."},
    {"GetObstructingPerson", 3, GetObstructingPerson, kMinimumArity,
     "(person: string, x: number, y: number): string - The person that would stop a person at a position, or "
     "\"\"."},
    {"IsPersonObstructed", 3, IsPersonObstructed, kMinimumArity,
     "(person: string, x: number, y: number): boolean - Whether something would stop a person at a position."},
    {"AttachInput", 1, AttachInput, kMinimumArity,
     "(person: string): void - The first player's keys and gamepad move a person."},
    {"AttachPlayerInput", 2, AttachPlayerInput, kMinimumArity,
     "(person: string, player: number): void - A player's keys move a person."},
    {"DetachInput", 0, DetachInput, kMinimumArity,
     "(): void - The first player's person no longer follows the keys."},
    {"DetachPlayerInput", 1, DetachPlayerInput, kMinimumArity,
     "(person: string): void - A person no longer follows its player's keys."},
    {"GetInputPerson", 0, GetInputPerson, kMinimumArity,
     "(): string - The person the first player moves."},
    {"AttachCamera", 1, AttachCamera, kMinimumArity,
     "(person: string): void - The view follows a person."},
    {"GetCameraPerson", 0, GetCameraPerson, kMinimumArity,
     "(): string - The person the view follows."},
};

// Defined after the table it is built from. It has static storage because its address is
// registered and not a copy.
const ScriptModule kModule(kFunctions);

}  // namespace

// The one function here that is visible outside, since everything else sits in the unnamed
// namespace. It has to be called from elsewhere; defining the table and the module does not
// register them.
void RegisterMapPersonFunctions() { RegisterScriptModule(&kModule); }
