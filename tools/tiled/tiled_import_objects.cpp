// The importer's objects (persons, triggers, zones, obstructions, with
// their templates resolved) and the map's own properties.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/tiled/tiled_document.h"
#include "tools/tiled/tiled_importer.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace tiled {

namespace {

// Positions of persons, triggers and zones: the files keep them in 16 bits.
bool InMapRange(int64_t value) { return value >= 0 && value <= 65535; }

// An object's position or size in whole pixels, moved by `by`: 0 moved when
// absent; false when it is no number within kMaxCoordinate.
bool Coordinate(const json& object, const char* name, double by, int* out) {
    // The move is added before rounding, so fractions combine: 10.4 moved by 0.4 becomes 11,
    // whereas rounding first would give 10. The negated comparison also refuses NaN, and it
    // precedes lround so that the result fits an int.
    double value = 0;
    if (object.contains(name)) {
        if (!object[name].is_number()) return false;
        value = object[name].get<double>();
    }
    value += by;
    if (!(std::fabs(value) <= kMaxCoordinate)) return false;
    *out = static_cast<int>(std::lround(value));
    return true;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // of UTF-8 text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Appends an object's outline to *out as segments in layer pixels, with dx and dy added to its
// position. Shapes without straight edges return true with *skipped set, leaving the caller to
// decide whether that is an error.
bool Importer::ShapeSegments(const json& object, double dx, double dy, std::vector<Segment>* out, const std::string& where,
                             bool* skipped) {
    *skipped = false;
    if (Flag(object, "ellipse", false) || Flag(object, "point", false) || object.contains("text") || object.contains("gid")) {
        *skipped = true;
        return true;
    }
    const double x = NumberField(object, "x") + dx, y = NumberField(object, "y") + dy;
    // Tiled turns a shape clockwise about its position.
    const double angle = NumberField(object, "rotation") * 3.14159265358979323846 / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<std::pair<double, double>> points;
    bool closed = false;
    // Turns a point about the object's position and then moves it there. As y grows downwards, a
    // positive angle turns clockwise: at 90 degrees the point (10, 0) lands at (0, 10), below the
    // position.
    auto add = [&](double px, double py) { points.emplace_back(x + px * c - py * s, y + px * s + py * c); };
    if (object.contains("polyline") || object.contains("polygon")) {
        closed = object.contains("polygon");
        for (const json& p : List(object, closed ? "polygon" : "polyline")) add(NumberField(p, "x"), NumberField(p, "y"));
    } else {
        // An object with neither point list is taken as a rectangle, its corners listed in order
        // around it. They are turned like other points, so a rotated rectangle keeps its shape.
        const double w = NumberField(object, "width"), h = NumberField(object, "height");
        add(0, 0), add(w, 0), add(w, h), add(0, h);
        closed = true;
    }
    // Two points are the least that make a segment; an empty or malformed point list ends up here
    // as well.
    if (points.size() < 2) return FailAt(where, "object " + Named(object) + " has fewer than two points");
    for (const auto& point : points)
        if (!(std::fabs(point.first) <= kMaxCoordinate && std::fabs(point.second) <= kMaxCoordinate))
            return FailAt(where, "object " + Named(object) + " has a point whose coordinates are not " + kCoordinateRange);
    auto at = [](double v) { return static_cast<int>(std::lround(v)); };
    // A closed shape has as many segments as points, the last one returning to the first point
    // through the modulo below. An open line of 3 points has 2 segments and does not wrap.
    const size_t count = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        // Each point is rounded on its own, so neighbouring segments round their shared corner
        // alike and leave no gap between them.
        out->push_back(Segment{at(a.first), at(a.second), at(b.first), at(b.second)});
    }
    return true;
}

// An object made from a template: the template's object with the fields and
// properties the object sets itself laid over it.
bool Importer::ResolveTemplate(const json& object, const std::string& where, json* resolved) {
    // Template paths are relative to the map's folder. Each template is loaded once and kept in
    // templates_ under its path, so many objects can share it.
    const std::string path = (fs::path(folder_) / Text(object, "template")).string();
    auto known = templates_.find(path);
    if (known == templates_.end()) {
        json document;
        if (!LoadTiledDocument(path, &document, error_)) return false;
        if (!document.is_object() || !document.contains("object") || !document["object"].is_object())
            return FailAt(where, "uses the template '" + path + "', which holds no object");
        known = templates_.emplace(path, document["object"]).first;
    }
    *resolved = known->second;
    // Fields the object sets replace the template's whole. Properties are left out here, since
    // copying that list over would lose the template's other properties.
    for (const auto& field : object.items())
        if (field.key() != "template" && field.key() != "properties") (*resolved)[field.key()] = field.value();
    json properties = List(known->second, "properties");
    for (const json& own : List(object, "properties")) {
        // Merges by name: if the template sets script and spriteset and the object only script,
        // the result has the object's script and the template's spriteset. Names that the template
        // lacks are appended.
        auto same = std::find_if(properties.begin(), properties.end(),
                                 [&](const json& p) { return p.is_object() && own.is_object() && p.value("name", json()) == own.value("name", json()); });
        if (same != properties.end()) *same = own;
        else properties.push_back(own);
    }
    (*resolved)["properties"] = properties;
    return true;
}

// Reads one object layer's objects onto map layer on_layer, which must exist already. Persons,
// triggers and zones are collected in entities_ and zones_ until ReadMapProperties puts them in
// order, while obstruction segments go straight to the layer.
bool Importer::ReadObjectLayer(const FlatLayer& flat, int on_layer) {
    TiledProperties layer_properties(*flat.layer, flat.where);
    if (!FinishProperties(layer_properties)) return false;
    // Object positions move with their layer's offset and with the area of
    // an infinite map.
    const double dx = flat.offset_x - static_cast<double>(origin_x_) * tile_width_, dy = flat.offset_y - static_cast<double>(origin_y_) * tile_height_;
    const char kRead[] = " (person, trigger, zone and obstruction are read)";
    for (const json& listed : List(*flat.layer, "objects")) {
        json resolved;
        if (listed.contains("template") && !ResolveTemplate(listed, flat.where + " object " + Named(listed), &resolved))
            return false;
        // Binds to resolved or to the listed object without a copy; resolved lives for one round
        // of the loop, so nothing may keep a reference to it.
        const json& object = listed.contains("template") ? resolved : listed;
        // Type is preferred and class is used only when type is absent or not text. Case does not
        // matter, so Person and person are the same.
        const std::string kind = Lower(Text(object, "type", Text(object, "class")));
        const std::string at = flat.where + " object " + Named(object);
        // Tile and text objects leave before their properties are looked at, so they cause one
        // skip and no further warnings about unknown properties.
        if (object.contains("gid")) {
            if (!Skip(at, "tile objects")) return false;
            continue;
        }
        if (object.contains("text")) {
            if (!Skip(at, "text objects")) return false;
            continue;
        }
        TiledProperties properties(object, at);
        const int id = IntField(object, "id");
        int x = 0, y = 0, width = 0, height = 0;
        // Only the position is moved by the layer's offset and the area's origin; the size is
        // passed with a move of 0.
        if (!Coordinate(object, "x", dx, &x) || !Coordinate(object, "y", dy, &y) || !Coordinate(object, "width", 0, &width) ||
            !Coordinate(object, "height", 0, &height))
            return FailAt(at, std::string("has a position or size that is not ") + kCoordinateRange);
        const bool placed = kind == "person" || kind == "trigger" || kind == "zone";
        // Zones must fit with their far edges too: one at x = 65000 that is 600 wide would end at
        // 65600 and is refused. Obstructions are not held to this range.
        if (placed && (!InMapRange(x) || !InMapRange(y) || (kind == "zone" && (!InMapRange(int64_t{x} + width) ||
                                                                               !InMapRange(int64_t{y} + height)))))
            return FailAt(at, "lies outside 0 to 65535 pixels, which a map cannot hold (at (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ")" + (kind == "zone" ? ", " + Size(width, height) + " pixels" : std::string()) + ")");
        if (kind == "person") {
            auto person = std::make_unique<PersonEntity>();
            person->name = Text(object, "name");
            const char* scripts[kNumPersonScripts] = {"on_create", "on_destroy", "on_activate_touch", "on_activate_talk",
                                                      "command_generator"};
            if (!properties.Text("spriteset", &person->spriteset)) return FailAt("", properties.error());
            for (int i = 0; i < kNumPersonScripts; ++i)
                if (!properties.Text(scripts[i], &person->scripts[static_cast<size_t>(i)])) return FailAt("", properties.error());
            person->x = x, person->y = y, person->layer = on_layer;
            // Kept with the object's id, because the order of the map's entities follows the ids
            // and not the order in which layers are read.
            entities_.emplace_back(id, std::move(person));
        } else if (kind == "trigger") {
            auto trigger = std::make_unique<TriggerEntity>();
            if (!properties.Text("script", &trigger->script)) return FailAt("", properties.error());
            trigger->x = x, trigger->y = y, trigger->layer = on_layer;
            entities_.emplace_back(id, std::move(trigger));
        } else if (kind == "zone") {
            Zone zone;
            zone.x1 = x, zone.y1 = y, zone.x2 = x + width, zone.y2 = y + height;
            zone.layer = on_layer;
            if (!properties.Text("script", &zone.script) || !properties.Int("reactivation_steps", 0, 65535, &zone.reactivation_steps))
                return FailAt("", properties.error());
            zones_.emplace_back(id, std::move(zone));
        } else if (kind == "obstruction") {
            std::vector<Segment> segments;
            bool skipped = false;
            // Gets the unrounded dx and dy instead of x and y, so that rounding happens once,
            // after the shape is turned.
            if (!ShapeSegments(object, dx, dy, &segments, at, &skipped)) return false;
            if (skipped && !Skip(at, "obstructions that are ellipses or points")) return false;
            // After a skipped shape the list is empty and this adds nothing; its properties are
            // still checked below.
            for (const Segment& s : segments) map_->layers[static_cast<size_t>(on_layer)].obstruction.AppendSegment(s);
        } else {
            if (!Skip(at, (kind.empty() ? std::string("objects of no type") : "objects of type '" + kind + "'") + kRead))
                return false;
            // Goes past FinishProperties, so the properties of an object of unknown type are not
            // reported one by one.
            continue;
        }
        if (!FinishProperties(properties)) return false;
    }
    return true;
}

// Completes the map after all object layers are read: hands over the collected entities and zones
// in id order, then reads the map's own properties. The start position and layer are converted
// with the origin and tiled_layers_, which must be final by now.
bool Importer::ReadMapProperties(const json& document) {
    // Stable, so objects with equal ids, such as those without one, which all read as 0, keep the
    // order in which they were read.
    std::stable_sort(entities_.begin(), entities_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entity : entities_) map_->AddEntity(std::move(entity.second));
    std::stable_sort(zones_.begin(), zones_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& zone : zones_) map_->zones.push_back(std::move(zone.second));
    TiledProperties properties(document, "'" + path_ + "'");
    // The tileset file written beside the map; "" embeds the tileset.
    map_->tileset_name = (options_.tileset_stem.empty() ? fs::path(path_).stem().string() : options_.tileset_stem) + ".rts";
    if (!properties.Text("tileset", &map_->tileset_name)) return FailAt("", properties.error());
    const std::string& name = map_->tileset_name;
    // The added slashes make a parent step match wherever it stands: .. alone, at the start, in
    // the middle or at the end. A name such as a..b is still accepted, and so is a subfolder.
    if (!name.empty() && (name[0] == '/' || name.find('\\') != std::string::npos ||
                          ("/" + name + "/").find("/../") != std::string::npos || name.size() > 255))
        return Fail("names the tileset '" + name + "', which would lie outside the map's folder");
    // The file would be written under the name up to the zero byte, while
    // the map kept the whole name.
    if (name.find('\0') != std::string::npos) return Fail("names a tileset file with a zero byte in its name");
    // The start moves with the area of an infinite map.
    const int64_t shift_x = int64_t{origin_x_} * tile_width_, shift_y = int64_t{origin_y_} * tile_height_;
    int start_x = 0, start_y = 0;
    const int far = 1000000000;
    // The chain stops at the first property that cannot be read, and the loop below is then not
    // entered, so properties.error() tells of that one.
    bool ok = properties.Text("music", &map_->music) && properties.Int("start_x", -far, far, &start_x) &&
              properties.Int("start_y", -far, far, &start_y) && properties.Direction("start_direction", &map_->start_direction) &&
              properties.Bool("repeat", &map_->repeat_map) && properties.Text("on_enter", &map_->entry_script) &&
              properties.Text("on_leave", &map_->exit_script);
    const char* edges[4] = {"on_leave_north", "on_leave_east", "on_leave_south", "on_leave_west"};
    for (int edge = 0; ok && edge < 4; ++edge) ok = properties.Text(edges[edge], &map_->edge_scripts[static_cast<size_t>(edge)]);
    if (!ok) return FailAt("", properties.error());
    // Absent, the start is the area's top-left corner.
    if (!properties.Has("start_x")) start_x = static_cast<int>(std::clamp<int64_t>(shift_x, -far, far));
    // Clamped only so that the value fits an int. If the clamp changes it, the start no longer
    // equals the shift and the range test below refuses the map.
    if (!properties.Has("start_y")) start_y = static_cast<int>(std::clamp<int64_t>(shift_y, -far, far));
    for (const auto& [field, value, shift] : {std::make_tuple("start_x", start_x, shift_x), std::make_tuple("start_y", start_y, shift_y)}) {
        // Tested relative to the area's corner. With an origin of -16 tiles of 16 pixels the shift
        // is -256, so start_x = -200 becomes 56, while -300 would lie at -44 and is refused.
        if (!InMapRange(int64_t{value} - shift))
            return Fail(std::string("has its ") + field + " at " + std::to_string(value) + " pixels, " +
                        (shift ? "which lies outside 0 to 65535 pixels from the map's top-left corner at " + std::to_string(shift)
                               : std::string("outside 0 to 65535")));
    }
    map_->start_x = static_cast<int>(start_x - shift_x);
    map_->start_y = static_cast<int>(start_y - shift_y);
    // The start layer counts Tiled's tile layers (layers made for large
    // tiles do not count), or names one.
    if (const json* layer = properties.Raw("start_layer")) {
        // With no tile layers the range is still 0 to 0, which suits the single layer Run makes
        // for objects.
        const int last = std::max(0, static_cast<int>(tiled_layers_.size()) - 1);
        int index = -1;
        // A name is tried first and the lowest layer bearing it wins. Only entries of
        // tiled_layers_ are compared, so layers made for large tiles cannot match. Text that names
        // no layer falls through to being read as a number.
        if (layer->is_string())
            for (size_t i = 0; i < tiled_layers_.size() && index < 0; ++i)
                if (map_->layers[static_cast<size_t>(tiled_layers_[i])].name == layer->get<std::string>()) index = static_cast<int>(i);
        if (index < 0 && !properties.Int("start_layer", 0, last, &index))
            return FailAt("", properties.error() + " or the name of a tile layer");
        // Turns a position among Tiled's tile layers into one of the map: if these start at map
        // layers 0 and 3, start_layer 1 means 3.
        map_->start_layer = tiled_layers_.empty() ? 0 : tiled_layers_[static_cast<size_t>(index)];
    }
    // Has to stay last, once each known property has been asked for; read earlier, the remaining
    // ones would be reported as unknown.
    return FinishProperties(properties);
}

}  // namespace tiled
