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

const ScriptClass kPersonBaseClass("base", 0, nullptr, 0);
const ScriptClass kPersonDataClass("person_data", 0, nullptr, 0);

// The person named by argument 0, after every other argument was converted.
CPerson* Person(CMapEngine* engine, const std::string& name) {
    return engine != nullptr ? engine->LookupPerson(name) : nullptr;
}

bool Name(ScriptCall& call, std::string* name) { return call.String(0, name); }

// --- The list ---------------------------------------------------------------------

bool NewStringArray(ScriptCall& call, const std::vector<std::string>& items, const char* failure) {
    JSContext* cx = call.cx;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (array == nullptr) {
        JS_ClearPendingException(cx);
        return call.FailText(failure);
    }
    JS::RootedString text(cx);
    for (size_t i = 0; i < items.size(); ++i) {
        text = NewScriptString(cx, items[i]);
        if (text == nullptr || !JS_DefineElement(cx, array, static_cast<uint32_t>(i), text, JSPROP_ENUMERATE)) {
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
    engine->GetPersonList(&names);
    return NewStringArray(call, names, "GetPersonList() failed object");
}

bool DoesPersonExist(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    if (name.empty()) return call.FailText("DoesPersonExist: empty person name given");
    CMapEngine* engine = RequireMapEngine(call);
    return engine != nullptr && call.ReturnBool(engine->FindPerson(name) >= 0);
}

bool CreatePerson(ScriptCall& call) {
    std::string name, spriteset;
    bool destroy_with_map = false;
    if (!Name(call, &name) || !call.String(1, &spriteset) || !call.Bool(2, &destroy_with_map)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->CreatePerson(name, spriteset, destroy_with_map)) return MapFailed(call);
    return call.Done();
}

bool DestroyPerson(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->DestroyPerson(name)) return MapFailed(call);
    return call.Done();
}

// --- Position ---------------------------------------------------------------------

bool SetCoordinate(ScriptCall& call, bool vertical) {
    std::string name;
    int value = 0;
    if (!Name(call, &name) || !call.Int(1, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const double v = value;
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
    if (engine == nullptr || !engine->SetPersonPosition(name, &x, &y)) return MapFailed(call);
    return call.Done();
}

// Getters of one field: read the person after the name was converted.
template <class Read>
bool GetField(ScriptCall& call, Read read) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    return read(*person);
}

bool GetPersonX(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) { return call.ReturnInt(static_cast<int>(std::trunc(p.x))); });
}
bool GetPersonY(ScriptCall& call) {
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
    return GetField(call, [&](CPerson& p) { return call.ReturnBool(p.commands.empty()); });
}
bool GetPersonMask(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) {
        JSObject* color = NewColorObject(call.cx, p.mask);
        return color != nullptr ? call.ReturnObject(color) : MapFailed(call);
    });
}
bool GetPersonIgnoreList(ScriptCall& call) {
    return GetField(call, [&](CPerson& p) {
        const std::vector<std::string> names = p.ignore_list;
        return NewStringArray(call, names, "Fatal Error!  JS_NewArrayObject() failed!");
    });
}

// Setters of one field with a converted argument of type T.
template <class T, class Convert, class Write>
bool SetField(ScriptCall& call, Convert convert, Write write) {
    std::string name;
    T value{};
    if (!Name(call, &name) || !convert(1, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    write(*person, value);
    return call.Done();
}

auto IntArg(ScriptCall& call) {
    return [&call](unsigned i, int* v) { return call.Int(i, v); };
}
auto BoolArg(ScriptCall& call) {
    return [&call](unsigned i, bool* v) { return call.Bool(i, v); };
}

bool SetPersonOffsetX(ScriptCall& call) {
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
    return SetField<bool>(call, BoolArg(call), [](CPerson& p, bool v) { p.ignore_person_obstructions = v; });
}
bool IgnoreTileObstructions(ScriptCall& call) {
    return SetField<bool>(call, BoolArg(call), [](CPerson& p, bool v) { p.ignore_tile_obstructions = v; });
}
bool SetPersonMask(ScriptCall& call) {
    return SetField<PixelRGBA>(
        call, [&call](unsigned i, PixelRGBA* c) { return ArgToColor(call, i, c); },
        [](CPerson& p, PixelRGBA c) { p.mask = c; });
}

bool SetPersonLayer(ScriptCall& call) {
    std::string name;
    int layer = 0;
    if (!Name(call, &name) || !call.Int(1, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonLayer(name, layer)) return MapFailed(call);
    return call.Done();
}

bool SetPersonDirection(ScriptCall& call) {
    std::string name, direction;
    if (!Name(call, &name) || !call.String(1, &direction)) return false;
    CMapEngine* engine = RequireMapEngine(call);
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
    if (engine == nullptr || !engine->SetPersonFrameNext(name, frames)) return MapFailed(call);
    return call.Done();
}

bool SetPersonSpeed(ScriptCall& call) {
    std::string name;
    double speed = 0;
    if (!Name(call, &name) || !call.Double(1, &speed)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonSpeed(name, speed, speed)) return MapFailed(call);
    return call.Done();
}

bool SetPersonSpeedXY(ScriptCall& call) {
    std::string name;
    double x = 0, y = 0;
    if (!Name(call, &name) || !call.Double(1, &x) || !call.Double(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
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
    return call.ReturnInt(last ? person->last_dx + 4 * person->last_dy : person->dx + 4 * person->dy);
}

bool SetPersonScaleFactor(ScriptCall& call) {
    std::string name;
    double x = 0, y = 0;
    if (!Name(call, &name) || !call.Double(1, &x) || !call.Double(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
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
    const int index = engine != nullptr ? engine->FindPerson(name) : -1;
    if (index < 0) return call.Fail("Could not find person '%s'", name.c_str());
    SpritesetResource* resource = engine->GetPerson(index).spriteset;
    if (resource == nullptr) return call.Fail("Could not find person '%s'", name.c_str());
    resource->AddRef();
    JSObject* object = NewSpritesetObject(call.cx, resource);
    if (object == nullptr) return call.Fail("Could not find person '%s'", name.c_str());
    return call.ReturnObject(object);
}

bool SetPersonSpriteset(ScriptCall& call) {
    std::string name;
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
    if (!Name(call, &name) || (call.Count() > 1 && !call.Bool(1, &unscaled))) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const int index = engine != nullptr ? engine->FindPerson(name) : -1;
    if (index < 0) return call.Fail("Could not find person '%s'", name.c_str());
    const CPerson& person = engine->GetPerson(index);
    SpriteBase base = person.base;
    if (unscaled && person.spriteset != nullptr) base = person.spriteset->GetSpriteset().GetUnscaledBase();
    JSContext* cx = call.cx;
    JS::RootedObject object(cx, kPersonBaseClass.New(cx, nullptr));
    const unsigned attributes = JSPROP_ENUMERATE;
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
    JS::RootedValue v(cx);
    switch (value.kind) {
        case PersonValueKind::Number: v.setNumber(value.number); break;
        case PersonValueKind::Integer: v.setInt32(value.integer); break;
        case PersonValueKind::Boolean: v.setBoolean(value.boolean); break;
        default: {
            JSString* text = NewScriptString(cx, value.text);
            if (text == nullptr) return false;
            v.setString(text);
        }
    }
    JS::RootedString key(cx, NewScriptString(cx, value.name));
    JS::RootedId id(cx);
    return key != nullptr && JS_StringToId(cx, key, &id) && JS_DefinePropertyById(cx, object, id, v, JSPROP_ENUMERATE);
}

// The kind a script value gives a named value: strings, integers, other
// numbers and booleans as they are, anything else as its text.
bool ToPersonValue(ScriptCall& call, JS::HandleValue v, PersonValue* out) {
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
        if (!ConvertToString(call.cx, v, &out->text)) return false;
    }
    return true;
}

bool GetPersonData(ScriptCall& call) {
    std::string name;
    if (!Name(call, &name)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    std::vector<PersonValue> values;
    if (engine == nullptr || !engine->GetPersonData(name, &values)) return MapFailed(call);
    JSContext* cx = call.cx;
    JS::RootedObject object(cx, kPersonDataClass.New(cx, nullptr));
    if (object == nullptr) return MapFailed(call);
    for (const PersonValue& value : values) {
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
    if (object != nullptr) {
        JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
        if (!JS_Enumerate(cx, object, &ids)) return ReportPendingException(cx), false;
        JS::RootedValue v(cx);
        JS::RootedValue key(cx);
        for (size_t i = 0; i < ids.length(); ++i) {
            PersonValue value;
            if (!JS_IdToValue(cx, ids[i], &key) || !ConvertToString(cx, key, &value.name) ||
                !JS_GetPropertyById(cx, object, ids[i], &v) || !ToPersonValue(call, v, &value)) {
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
    if (array != nullptr && !JS::GetArrayLength(cx, array, &length)) return ReportPendingException(cx), false;
    JS::RootedValue item(cx);
    for (uint32_t i = 0; i < length; ++i) {
        std::string text;
        if (!JS_GetElement(cx, array, i, &item) || !ConvertToString(cx, item, &text)) {
            if (JS_IsExceptionPending(cx)) ReportPendingException(cx);
            return false;
        }
        names.push_back(text);
    }
    CMapEngine* engine = RequireMapEngine(call);
    CPerson* person = Person(engine, name);
    if (person == nullptr) return MapFailed(call);
    person->ignore_list = names;
    return call.Done();
}

// --- Following, scripts, commands -------------------------------------------------------

bool FollowPerson(ScriptCall& call) {
    std::string name, leader;
    int distance = 0;
    if (!Name(call, &name) || !call.String(1, &leader) || !call.Int(2, &distance)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->FollowPerson(name, leader, distance)) return MapFailed(call);
    return call.Done();
}

bool SetPersonScript(ScriptCall& call) {
    std::string name, script;
    int which = 0;
    if (!Name(call, &name) || !call.Int(1, &which) || !call.String(2, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetPersonScript(name, which, script)) return MapFailed(call);
    return call.Done();
}

bool SetDefaultPersonScript(ScriptCall& call) {
    int which = 0;
    std::string script;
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
    if (engine == nullptr || !engine->CallPersonScript(name, which)) return MapFailed(call);
    return call.Done();
}

bool GetCurrentPerson(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    if (engine == nullptr || !engine->GetCurrentPerson(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

bool QueuePersonCommand(ScriptCall& call) {
    std::string name;
    int command = 0;
    bool immediate = false;
    if (!Name(call, &name) || !call.Int(1, &command) || !call.Bool(2, &immediate)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->QueuePersonCommand(name, command, immediate, nullptr)) return MapFailed(call);
    return call.Done();
}

bool QueuePersonScript(ScriptCall& call) {
    std::string name, script;
    bool immediate = false;
    if (!Name(call, &name)) return false;
    if (call.Arg(1).isNullOrUndefined()) return call.FailText("Null script.");
    if (!call.String(1, &script) || !call.Bool(2, &immediate)) return false;
    CMapEngine* engine = RequireMapEngine(call);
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

bool Obstruction(ScriptCall& call, char what) {
    std::string name;
    int x = 0, y = 0;
    if (!Name(call, &name) || !call.Int(1, &x) || !call.Int(2, &y)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    int result = -1;
    if (engine == nullptr || !engine->GetObstruction(name, x, y, what, &result)) return MapFailed(call);
    if (what == 't') return call.ReturnInt(result);
    if (what == 'o') return call.ReturnBool(result == 1);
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
    if (engine == nullptr || !engine->GetCameraPerson(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

const ScriptFunction kFunctions[] = {
    {"GetPersonList", 0, GetPersonList},
    {"DoesPersonExist", 1, DoesPersonExist},
    {"CreatePerson", 3, CreatePerson},
    {"DestroyPerson", 1, DestroyPerson},
    {"SetPersonX", 2, SetPersonX},
    {"SetPersonY", 2, SetPersonY},
    {"SetPersonXYFloat", 3, SetPersonXYFloat},
    {"GetPersonX", 1, GetPersonX},
    {"GetPersonY", 1, GetPersonY},
    {"GetPersonXFloat", 1, GetPersonXFloat},
    {"GetPersonYFloat", 1, GetPersonYFloat},
    {"SetPersonOffsetX", 2, SetPersonOffsetX},
    {"SetPersonOffsetY", 2, SetPersonOffsetY},
    {"GetPersonOffsetX", 1, GetPersonOffsetX},
    {"GetPersonOffsetY", 1, GetPersonOffsetY},
    {"SetPersonLayer", 2, SetPersonLayer},
    {"GetPersonLayer", 1, GetPersonLayer},
    {"SetPersonDirection", 2, SetPersonDirection},
    {"GetPersonDirection", 1, GetPersonDirection},
    {"SetPersonFrame", 2, SetPersonFrame},
    {"GetPersonFrame", 1, GetPersonFrame},
    {"SetPersonFrameNext", 2, SetPersonFrameNext},
    {"GetPersonFrameNext", 1, GetPersonFrameNext},
    {"SetPersonFrameRevert", 2, SetPersonFrameRevert},
    {"GetPersonFrameRevert", 1, GetPersonFrameRevert},
    {"SetPersonSpeed", 2, SetPersonSpeed},
    {"SetPersonSpeedXY", 3, SetPersonSpeedXY},
    {"GetPersonSpeedX", 1, GetPersonSpeedX},
    {"GetPersonSpeedY", 1, GetPersonSpeedY},
    {"GetPersonVector", 2, GetPersonVector},
    {"SetPersonScaleFactor", 3, SetPersonScaleFactor},
    {"SetPersonScaleAbsolute", 3, SetPersonScaleAbsolute},
    {"GetPersonSpriteset", 1, GetPersonSpriteset},
    {"SetPersonSpriteset", 2, SetPersonSpriteset},
    {"GetPersonBase", 1, GetPersonBase},
    {"SetPersonBase", 5, SetPersonBase},
    {"GetPersonAngle", 1, GetPersonAngle},
    {"SetPersonAngle", 2, SetPersonAngle},
    {"SetPersonMask", 2, SetPersonMask},
    {"GetPersonMask", 1, GetPersonMask},
    {"IsPersonVisible", 1, IsPersonVisible},
    {"SetPersonVisible", 2, SetPersonVisible},
    {"GetPersonData", 1, GetPersonData},
    {"SetPersonData", 2, SetPersonData},
    {"GetPersonValue", 2, GetPersonValue},
    {"SetPersonValue", 3, SetPersonValue},
    {"IgnorePersonObstructions", 2, IgnorePersonObstructions},
    {"IgnoreTileObstructions", 2, IgnoreTileObstructions},
    {"IsIgnoringPersonObstructions", 1, IsIgnoringPersonObstructions},
    {"IsIgnoringTileObstructions", 1, IsIgnoringTileObstructions},
    {"GetPersonIgnoreList", 1, GetPersonIgnoreList},
    {"SetPersonIgnoreList", 2, SetPersonIgnoreList},
    {"FollowPerson", 3, FollowPerson},
    {"SetPersonScript", 3, SetPersonScript},
    {"SetDefaultPersonScript", 2, SetDefaultPersonScript},
    {"CallPersonScript", 2, CallPersonScript},
    {"GetCurrentPerson", 0, GetCurrentPerson},
    {"QueuePersonCommand", 3, QueuePersonCommand},
    {"QueuePersonScript", 3, QueuePersonScript},
    {"ClearPersonCommands", 1, ClearPersonCommands},
    {"IsCommandQueueEmpty", 1, IsCommandQueueEmpty},
    {"GetObstructingTile", 3, GetObstructingTile},
    {"GetObstructingPerson", 3, GetObstructingPerson},
    {"IsPersonObstructed", 3, IsPersonObstructed},
    {"AttachInput", 1, AttachInput},
    {"AttachPlayerInput", 2, AttachPlayerInput},
    {"DetachInput", 0, DetachInput},
    {"DetachPlayerInput", 1, DetachPlayerInput},
    {"GetInputPerson", 0, GetInputPerson},
    {"AttachCamera", 1, AttachCamera},
    {"GetCameraPerson", 0, GetCameraPerson},
};

const ScriptModule kModule(kFunctions);

}  // namespace

void RegisterMapPersonFunctions() { RegisterScriptModule(&kModule); }
