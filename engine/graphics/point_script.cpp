/*
 * Converts between script objects and DriverPoint records. ArrayToPoints walks an array and passes
 * each element to ArgToPoint, which reads x and y through DefinedProperty before converting
 * either; NewPointObject goes the other way. Engine exceptions from property, length and element
 * reads are cleared here, so callers learn of them only from the return value.
 */
#include "engine/graphics/point_script.h"

namespace {

// Points carry no native record: x and y are plain properties.
const ScriptClass kPointClass("point", 0, nullptr, 0);

// The property, or false when it cannot be read or is undefined.
bool DefinedProperty(JSContext* cx, JS::HandleObject object, const char* name, JS::MutableHandleValue value) {
    if (!JS_GetProperty(cx, object, name, value)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return !value.isUndefined();
}

}  // namespace

bool ArgToPoint(JSContext* cx, JS::HandleValue value, DriverPoint* point) {
    if (!value.isObject()) return false;
    // Rooted because reading a property can run a script getter, and with it a garbage collection.
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue x(cx), y(cx);
    if (!DefinedProperty(cx, object, "x", &x) || !DefinedProperty(cx, object, "y", &y)) return false;
    int px, py;
    if (!ConvertToInt(cx, x, &px) || !ConvertToInt(cx, y, &py)) return false;
    *point = DriverPoint{px, py};
    return true;
}

uint32_t ArrayLength(JSContext* cx, JS::HandleObject array) {
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, array, &length)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return length;
}

int ArrayToPoints(JSContext* cx, JS::HandleObject array, std::vector<DriverPoint>* points) {
    const uint32_t length = ArrayLength(cx, array);
    points->clear();
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        DriverPoint point;
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            // An element that throws when read counts as bad; points then holds the i elements
            // before it.
            return static_cast<int>(i);
        }
        if (!ArgToPoint(cx, element, &point)) return static_cast<int>(i);
        points->push_back(point);
    }
    return -1;
}

JSObject* NewPointObject(JSContext* cx, int x, int y) {
    JS::RootedObject point(cx, kPointClass.New(cx, nullptr));
    const unsigned attributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
    // A failure of the object or of either property ends in the same nullptr, so no half-built
    // point is handed out.
    if (point == nullptr || !JS_DefineProperty(cx, point, "x", x, attributes) ||
        !JS_DefineProperty(cx, point, "y", y, attributes)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return point;
}
