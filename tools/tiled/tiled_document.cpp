/*
 * Reads a map, tileset or template file into one JSON value, from either the XML or the JSON form.
 * LoadTiledDocument picks the reader by the path's ending and reads the bytes. XML goes to
 * LoadXml, which walks the tree with a function for each kind of element; Layer and Layers call
 * each other for nested groups. JSON goes to ParseCompactly, which packs top-level tile ids into
 * binary values while it parses. Failures come back as false with a reason in *error, and
 * *document is to be used only after true.
 */
#include "tools/tiled/tiled_document.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/common/tool_files.h"

using nlohmann::json;

namespace {

// The root counts as depth 0 and a container is refused at depth 64, so 64 nested levels pass and
// the 65th fails the load.
constexpr int kMaxJsonDepth = 64;

bool EndsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    // The comparison is case-sensitive. The size test comes first because text.size() - length
    // would wrap round for a text shorter than the suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// An XML attribute as the JSON value Tiled would have written: a number when
// it reads as one, else text.
json AttributeValue(const char* text) {
    // A parse counts only if it used up the whole text: "32" gives the integer 32, "0.5" stops
    // strtoll at the point and gives 0.5, "10px" stops both and stays text. An empty text ends at
    // once too, hence the test of its first character. Flags come out as numbers, so visible="0"
    // is 0, not false.
    char* end = nullptr;
    long long integer = std::strtoll(text, &end, 10);
    if (*text != '\0' && *end == '\0') return integer;
    double number = std::strtod(text, &end);
    if (*text != '\0' && *end == '\0') return number;
    return std::string(text);
}

// Attributes that are text whatever they hold: a layer named "2" keeps its
// name, a transparent colour "000000" stays a colour.
bool IsTextAttribute(const char* name) {
    static const char* const kText[] = {"name", "type", "class", "source", "template", "tintcolor", "trans",
                                        "encoding", "compression", "orientation", "renderorder", "version",
                                        "tiledversion", "backgroundcolor", "color", "draworder", "tilerendersize",
                                        "fillmode", "objectalignment", "staggeraxis", "staggerindex"};
    for (const char* text : kText)
        if (std::strcmp(name, text) == 0) return true;
    return false;
}

// Takes the element's own attributes and none of its children. Callers set "type", "properties"
// and the like after this call, so their values replace an attribute of the same name.
json Attributes(const tinyxml2::XMLElement& element) {
    json out = json::object();
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
        out[a->Name()] = IsTextAttribute(a->Name()) ? json(std::string(a->Value())) : AttributeValue(a->Value());
    return out;
}

json Properties(const tinyxml2::XMLElement& element) {
    json list = json::array();
    const tinyxml2::XMLElement* properties = element.FirstChildElement("properties");
    if (properties == nullptr) return list;
    for (const tinyxml2::XMLElement* p = properties->FirstChildElement("property"); p != nullptr;
         p = p->NextSiblingElement("property")) {
        std::string type = p->Attribute("type") ? p->Attribute("type") : "string";
        const char* raw = p->Attribute("value");
        if (raw == nullptr) raw = p->GetText() ? p->GetText() : "";  // multi-line texts
        // The value stays text: the importer reads a property by what it
        // holds, whatever type it was declared with. A class value is an
        // object of its members.
        json value = std::string(raw);
        if (type == "class") {
            value = json::object();
            // Members of a class sit in a properties element inside the property, so the same
            // function reads them, classes within classes included. Only names and values are
            // kept: a member hp of type int with value 3 becomes {"hp": "3"}. Of two members with
            // one name the last stays.
            for (const json& member : Properties(*p)) value[member["name"].get<std::string>()] = member["value"];
        }
        list.push_back({{"name", p->Attribute("name") ? p->Attribute("name") : ""}, {"type", type}, {"value", value}});
    }
    return list;
}

json Points(const char* text) {
    json points = json::array();
    // "0,0 32,0 32,16" gives three points. White space separates the pairs, a piece without a
    // comma is skipped, and a missing attribute gives an empty list. A coordinate that is no
    // number reads as 0.
    std::istringstream pairs(text ? text : "");
    for (std::string pair; pairs >> pair;) {
        size_t comma = pair.find(',');
        if (comma == std::string::npos) continue;
        points.push_back({{"x", std::strtod(pair.substr(0, comma).c_str(), nullptr)},
                          {"y", std::strtod(pair.substr(comma + 1).c_str(), nullptr)}});
    }
    return points;
}

json Object(const tinyxml2::XMLElement& element) {
    json object = Attributes(element);
    // Tiled 1.9 calls an object's type its class in XML.
    if (object.contains("class") && !object.contains("type")) object["type"] = object["class"];
    object["properties"] = Properties(element);
    if (const tinyxml2::XMLElement* line = element.FirstChildElement("polyline")) object["polyline"] = Points(line->Attribute("points"));
    if (const tinyxml2::XMLElement* shape = element.FirstChildElement("polygon")) object["polygon"] = Points(shape->Attribute("points"));
    if (element.FirstChildElement("ellipse")) object["ellipse"] = true;
    if (element.FirstChildElement("point")) object["point"] = true;
    if (element.FirstChildElement("text")) object["text"] = json::object();
    return object;
}

json ObjectGroup(const tinyxml2::XMLElement& element) {
    json group = Attributes(element);
    group["type"] = "objectgroup";
    group["properties"] = Properties(element);
    group["objects"] = json::array();
    for (const tinyxml2::XMLElement* o = element.FirstChildElement("object"); o != nullptr; o = o->NextSiblingElement("object"))
        group["objects"].push_back(Object(*o));
    return group;
}

// An <image> element as the JSON fields Tiled writes beside "image".
void ImageFields(const tinyxml2::XMLElement* image, json* owner) {
    if (image == nullptr) return;
    json attributes = Attributes(*image);
    if (attributes.contains("source")) (*owner)["image"] = attributes["source"];
    if (attributes.contains("width")) (*owner)["imagewidth"] = attributes["width"];
    if (attributes.contains("height")) (*owner)["imageheight"] = attributes["height"];
    // Reading a string here relies on "trans" being listed in IsTextAttribute: "000000" taken as a
    // number would make it throw. "ff00ff" becomes "#ff00ff".
    if (attributes.contains("trans")) (*owner)["transparentcolor"] = "#" + attributes["trans"].get<std::string>();
}

json Tileset(const tinyxml2::XMLElement& element) {
    // Serves a tileset file and a map's tileset entry alike. An entry that only points to another
    // file has just attributes such as firstgid and source, and still gets empty properties and
    // tiles arrays.
    json tileset = Attributes(element);
    tileset["properties"] = Properties(element);
    ImageFields(element.FirstChildElement("image"), &tileset);
    if (const tinyxml2::XMLElement* offset = element.FirstChildElement("tileoffset")) tileset["tileoffset"] = Attributes(*offset);
    // Editor-only parts, marked so that the importer can say it dropped them.
    const std::pair<const char*, const char*> editor_only[] = {{"wangsets", "wangsets"}, {"terraintypes", "terrains"},
                                                               {"transformations", "transformations"}, {"grid", "grid"},
                                                               {"editorsettings", "editorsettings"}};
    for (const auto& part : editor_only)
        if (element.FirstChildElement(part.first)) tileset[part.second] = json::array({json::object()});
    json tiles = json::array();
    for (const tinyxml2::XMLElement* t = element.FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile")) {
        json tile = Attributes(*t);
        tile["properties"] = Properties(*t);
        ImageFields(t->FirstChildElement("image"), &tile);
        if (const tinyxml2::XMLElement* animation = t->FirstChildElement("animation")) {
            tile["animation"] = json::array();
            for (const tinyxml2::XMLElement* f = animation->FirstChildElement("frame"); f != nullptr;
                 f = f->NextSiblingElement("frame"))
                tile["animation"].push_back(Attributes(*f));
        }
        if (const tinyxml2::XMLElement* group = t->FirstChildElement("objectgroup")) tile["objectgroup"] = ObjectGroup(*group);
        tiles.push_back(tile);
    }
    tileset["tiles"] = tiles;
    return tileset;
}

json Layers(const tinyxml2::XMLElement& parent);

// A cell of XML layer data as a tile id: digits only, between white space.
// Anything else stays text, which the layer reader refuses as no tile id
// (rather than reading "x" as an empty cell or "-1" as the largest id).
json CellValue(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Trimming matters for CSV, where the first cell of a row comes with the line break before it.
    // A text of white space only leaves digits empty and is returned as text.
    const std::string digits = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // Ten digits are enough for 4294967295, the largest 32-bit id, and few enough that stoull
    // cannot overflow and throw. A larger ten-digit number still passes here as a number.
    if (!digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos)
        return std::stoull(digits);
    return text;
}

// The cells of a <data> or <chunk> element: ids for CSV and <tile>
// elements, the base64 text as it is.
json CellData(const tinyxml2::XMLElement& holder, const std::string& encoding) {
    if (encoding == "csv") {
        json ids = json::array();
        std::string text = holder.GetText() ? holder.GetText() : "";
        std::istringstream cells(text);
        for (std::string cell; std::getline(cells, cell, ',');) ids.push_back(CellValue(cell));
        return ids;
    }
    if (encoding == "base64") return holder.GetText() ? holder.GetText() : "";
    // Here the cells are tile elements, and one without a gid is an empty cell. Its zero is made
    // as uint64_t so that it is an unsigned JSON number like those of CellValue.
    json ids = json::array();
    for (const tinyxml2::XMLElement* t = holder.FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile"))
        ids.push_back(t->Attribute("gid") ? CellValue(t->Attribute("gid")) : json(uint64_t{0}));
    return ids;
}

json Layer(const tinyxml2::XMLElement& element) {
    std::string kind = element.Name();
    if (kind == "objectgroup") return ObjectGroup(element);
    json layer = Attributes(element);
    layer["properties"] = Properties(element);
    if (kind == "layer") {
        layer["type"] = "tilelayer";
        if (const tinyxml2::XMLElement* data = element.FirstChildElement("data")) {
            json attributes = Attributes(*data);
            // The encoding stands on the data element, not on its chunks, so it is read once here
            // and handed down. An absent one becomes "", which sends CellData to the tile
            // elements.
            std::string encoding = attributes.contains("encoding") && attributes["encoding"].is_string()
                                       ? attributes["encoding"].get<std::string>() : "";
            if (encoding == "base64") layer["encoding"] = "base64";
            if (attributes.contains("compression")) layer["compression"] = attributes["compression"];
            if (data->FirstChildElement("chunk")) {
                layer["chunks"] = json::array();
                for (const tinyxml2::XMLElement* c = data->FirstChildElement("chunk"); c != nullptr; c = c->NextSiblingElement("chunk")) {
                    json chunk = Attributes(*c);
                    chunk["data"] = CellData(*c, encoding);
                    layer["chunks"].push_back(chunk);
                }
            } else {
                layer["data"] = CellData(*data, encoding);
            }
        }
    } else if (kind == "imagelayer") {
        layer["type"] = "imagelayer";
    } else if (kind == "group") {
        layer["type"] = "group";
        layer["layers"] = Layers(element);
    }
    return layer;
}

json Layers(const tinyxml2::XMLElement& parent) {
    json layers = json::array();
    // One pass over the children, rather than one per kind, keeps tile, object, image and group
    // layers in the order they have in the file. Other elements, such as tilesets and properties,
    // are passed over.
    for (const tinyxml2::XMLElement* child = parent.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        std::string name = child->Name();
        if (name == "layer" || name == "objectgroup" || name == "imagelayer" || name == "group") layers.push_back(Layer(*child));
    }
    return layers;
}

bool LoadXml(const std::string& path, const std::string& bytes, json* document, std::string* error) {
    // The JSON reader refuses what is not UTF-8; so does this one, so that
    // both forms give maps whose text can be exported again.
    if (!IsUtf8(bytes)) {
        *error = "'" + path + "' is not UTF-8 text";
        return false;
    }
    tinyxml2::XMLDocument xml;
    if (xml.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        *error = "'" + path + "' is not valid XML: " + (xml.ErrorStr() ? xml.ErrorStr() : "");
        return false;
    }
    const tinyxml2::XMLElement* root = xml.RootElement();
    std::string name = root ? root->Name() : "";
    if (name == "tileset") {
        *document = Tileset(*root);
        return true;
    }
    if (name == "template") {
        json object_template = {{"type", "template"}};
        if (const tinyxml2::XMLElement* tileset = root->FirstChildElement("tileset")) object_template["tileset"] = Attributes(*tileset);
        if (const tinyxml2::XMLElement* object = root->FirstChildElement("object")) object_template["object"] = Object(*object);
        *document = object_template;
        return true;
    }
    if (name != "map") {
        *error = "'" + path + "' is neither a Tiled map nor a tileset";
        return false;
    }
    json map = Attributes(*root);
    map["type"] = "map";
    map["properties"] = Properties(*root);
    if (root->FirstChildElement("editorsettings")) map["editorsettings"] = json::object();
    map["tilesets"] = json::array();
    for (const tinyxml2::XMLElement* t = root->FirstChildElement("tileset"); t != nullptr; t = t->NextSiblingElement("tileset"))
        map["tilesets"].push_back(Tileset(*t));
    map["layers"] = Layers(*root);
    *document = map;
    return true;
}

// Parses Tiled JSON keeping the tile ids of each top-level layer as 4 bytes a
// cell (a binary value in place of the array) instead of a JSON value each:
// a four-layer 1024x1024 map then needs some 16 MB for its cells, not 64.
//
// Arrays and objects deeper than kMaxJsonDepth are left out and *too_deep
// set: the documents are copied and walked recursively later, and a file of
// a few hundred kilobytes of brackets would overflow the stack. Tiled's own
// files nest some ten levels.
json ParseCompactly(const std::string& bytes, bool* too_deep) {
    // keys[d] is the last object key seen at depth d. Members of the root object are at depth 1,
    // so keys[0] stays unused.
    std::vector<std::string> keys;
    bool in_cells = false;
    bool cells_whole = true;
    std::vector<uint8_t> cells;
    auto capture = [&](int depth, json::parse_event_t event, json& parsed) {
        const size_t at = static_cast<size_t>(depth);
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // Returning false drops the container, but the parse goes on and can still
                // succeed, so *too_deep is what tells the caller of the loss.
                if (depth >= kMaxJsonDepth) {
                    *too_deep = true;
                    return false;
                }
                break;
            default:
                break;
        }
        switch (event) {
            case json::parse_event_t::key:
                if (keys.size() <= at) keys.resize(at + 1);
                keys[at] = parsed.is_string() ? parsed.get<std::string>() : "";
                return true;
            case json::parse_event_t::array_start:
                // Depths run root object 0, layers array 1, layer object 2, data array 3, cells 4.
                // The data of a layer inside a group, or of a chunk, starts at depth 5 or more and
                // stays an ordinary array.
                if (depth == 3 && keys.size() > 3 && keys[1] == "layers" && keys[3] == "data") {
                    in_cells = true;
                    cells_whole = true;
                    cells.clear();
                }
                return true;
            case json::parse_event_t::value:
                if (!in_cells || depth != 4) return true;
                // True for negative, fractional or text cells and for ids past 32 bits. Such a
                // value is kept in the array while valid ones are taken out, so the array that
                // remains holds only the values that did not fit and is not turned into binary.
                if (!parsed.is_number_unsigned() || parsed.get<uint64_t>() > 0xffffffffu) {
                    cells_whole = false;  // left for the layer reader to refuse
                    return true;
                }
                // Low byte first, four bytes whatever the value: 258 is stored as 2, 1, 0, 0. A
                // reader of the binary value must use the same order.
                for (int shift = 0; shift < 32; shift += 8)
                    cells.push_back(static_cast<uint8_t>((parsed.get<uint64_t>() >> shift) & 0xff));
                return false;
            case json::parse_event_t::array_end:
                if (in_cells && depth == 3) {
                    in_cells = false;
                    // parsed refers to the array in the tree, so assigning to it puts the bytes in
                    // its place. The buffer is moved from and then reset for the next layer.
                    if (cells_whole) parsed = json::binary(std::move(cells));
                    cells = {};
                }
                return true;
            default:
                return true;
        }
    };
    // The false turns exceptions off: bad syntax gives a discarded value, which LoadTiledDocument
    // tests for.
    return json::parse(bytes, capture, false);
}

}  // namespace

bool IsUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int more;
        uint32_t code;
        // The lead byte gives the number of bytes to follow and the top bits of the code: C3 A9
        // starts with 3 and ends as 0xE9. 80 to BF cannot lead, and C0, C1 and F5 upwards never
        // occur in UTF-8.
        if (lead >= 0xc2 && lead <= 0xdf) more = 1, code = lead & 0x1f;
        else if (lead >= 0xe0 && lead <= 0xef) more = 2, code = lead & 0x0f;
        else if (lead >= 0xf0 && lead <= 0xf4) more = 3, code = lead & 0x07;
        else return false;
        if (end - p < more) return false;
        // The check after this loop catches what the lead alone lets through: E0 80 80 comes to 0,
        // far below 0x800, and ED A0 80 to the surrogate 0xD800.
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        p += more;
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || (code >= 0xd800 && code <= 0xdfff) ||
            code > 0x10ffff)
            return false;
    }
    return true;
}

bool LoadTiledDocument(const std::string& path, json* document, std::string* error) {
    const bool xml = EndsWith(path, ".tmx") || EndsWith(path, ".tsx") || EndsWith(path, ".tx");
    if (!xml && !(EndsWith(path, ".tmj") || EndsWith(path, ".tsj") || EndsWith(path, ".tj") || EndsWith(path, ".json"))) {
        *error = "'" + path + "': expected a Tiled file (.tmj, .tsj, .tj, .json, .tmx, .tsx or .tx)";
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error)) return false;
    if (xml) return LoadXml(path, bytes, document, error);
    bool too_deep = false;
    *document = ParseCompactly(bytes, &too_deep);
    // Tested before the syntax, since a file that is too deep can otherwise parse well with parts
    // left out. On this and the next failure *document has already been overwritten.
    if (too_deep) {
        *error = "'" + path + "' nests arrays and objects more than " + std::to_string(kMaxJsonDepth) + " deep";
        return false;
    }
    if (document->is_discarded() || !document->is_object()) {
        *error = "'" + path + "' is not valid JSON";
        return false;
    }
    return true;
}
