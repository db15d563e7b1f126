/*
 * Loads a Tiled map or tileset into one JSON shape and turns the cell data of a layer into 32-bit
 * tile ids. LoadTiledDocument picks the reader by file extension: XML goes through LoadXml, which
 * walks the element tree and builds the objects and arrays the JSON form would hold, while JSON
 * goes through ParseCompactly, which packs the cells of top-level layers into binary values.
 * DecodeLayerData then works on one layer of the loaded document and accepts binary, array or
 * base64 text data. Both public steps report failure as false with a message in *error.
 */
#include "tools/tiled/tiled_document.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/common/tool_files.h"

using nlohmann::json;

namespace {

// Counted from the root at depth 0, so depths 0 to 63 are accepted, 64 levels in all, and a
// container that opens at depth 64 is refused.
constexpr int kMaxJsonDepth = 64;

bool EndsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    // The length test comes first because the subtraction would wrap round for a text shorter than
    // the suffix. The match is case-sensitive.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// An XML attribute as the JSON value Tiled would have written: a number when
// it reads as one, else text.
json AttributeValue(const char* text) {
    // A conversion counts only when it used up the whole text, which end shows. "12" becomes the
    // integer 12, "1.5" stops strtoll at the point and is taken by strtod, and "12px" fails both
    // and stays text. The test of *text keeps an empty attribute from reading as 0.
    char* end = nullptr;
    long long integer = std::strtoll(text, &end, 10);
    if (*text != '\0' && *end == '\0') return integer;
    double number = std::strtod(text, &end);
    if (*text != '\0' && *end == '\0') return number;
    return std::string(text);
}

json Attributes(const tinyxml2::XMLElement& element) {
    json out = json::object();
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
        out[a->Name()] = AttributeValue(a->Value());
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
        json value;
        // The declared type decides here, not the look of the text as in AttributeValue: a string
        // property holding 12 stays the text "12". Types other than these three, such as color or
        // file, are kept as text too.
        if (type == "int") value = std::strtoll(raw, nullptr, 10);
        else if (type == "float") value = std::strtod(raw, nullptr);
        else if (type == "bool") value = std::strcmp(raw, "true") == 0;
        else value = std::string(raw);
        list.push_back({{"name", p->Attribute("name") ? p->Attribute("name") : ""}, {"type", type}, {"value", value}});
    }
    return list;
}

// Splits on whitespace, then at the comma: "0,0 16,8" gives (0,0) and (16,8). A piece without a
// comma is skipped, and a null text gives an empty array.
json Points(const char* text) {
    json points = json::array();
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
    // ellipse and point carry no data, so their presence becomes true; of a text object just an
    // empty object is kept as a marker.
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

json Tileset(const tinyxml2::XMLElement& element) {
    json tileset = Attributes(element);
    tileset["properties"] = Properties(element);
    // XML nests the image in its own element, while the JSON form has flat keys. A tileset kept in
    // another file is not opened here; its source attribute is just copied.
    if (const tinyxml2::XMLElement* image = element.FirstChildElement("image")) {
        json attributes = Attributes(*image);
        if (attributes.contains("source")) tileset["image"] = attributes["source"];
        if (attributes.contains("width")) tileset["imagewidth"] = attributes["width"];
        if (attributes.contains("height")) tileset["imageheight"] = attributes["height"];
    }
    if (element.FirstChildElement("wangsets")) tileset["wangsets"] = json::array({json::object()});
    json tiles = json::array();
    for (const tinyxml2::XMLElement* t = element.FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile")) {
        json tile = Attributes(*t);
        tile["properties"] = Properties(*t);
        if (const tinyxml2::XMLElement* image = t->FirstChildElement("image")) tile["image"] = Attributes(*image)["source"];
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

json Layer(const tinyxml2::XMLElement& element) {
    std::string kind = element.Name();
    if (kind == "objectgroup") return ObjectGroup(element);
    json layer = Attributes(element);
    layer["properties"] = Properties(element);
    if (kind == "layer") {
        layer["type"] = "tilelayer";
        if (const tinyxml2::XMLElement* data = element.FirstChildElement("data")) {
            json attributes = Attributes(*data);
            std::string encoding = attributes.contains("encoding") && attributes["encoding"].is_string()
                                       ? attributes["encoding"].get<std::string>() : "";
            if (data->FirstChildElement("chunk")) layer["chunks"] = json::array({json::object()});
            if (encoding == "csv") {
                json ids = json::array();
                std::string text = data->GetText() ? data->GetText() : "";
                std::istringstream cells(text);
                // strtoull skips leading whitespace, so the line breaks between rows of CSV need
                // no handling. Its unsigned result makes these JSON numbers unsigned, which
                // DecodeLayerData insists on.
                for (std::string cell; std::getline(cells, cell, ',');) ids.push_back(std::strtoull(cell.c_str(), nullptr, 10));
                layer["data"] = ids;
            } else if (encoding == "base64") {
                layer["encoding"] = "base64";
                if (attributes.contains("compression")) layer["compression"] = attributes["compression"];
                layer["data"] = data->GetText() ? data->GetText() : "";
            } else {
                json ids = json::array();
                // gid is read as unsigned here instead of through Attributes, whose signed
                // integers DecodeLayerData would refuse. A tile without the attribute counts as 0,
                // an empty cell.
                for (const tinyxml2::XMLElement* t = data->FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile"))
                    ids.push_back(t->Unsigned64Attribute("gid", 0));
                layer["data"] = ids;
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
    // One walk over the children, rather than one per element name, keeps layers of different
    // kinds in file order, which is their drawing order from bottom to top. Other elements, such
    // as tilesets and properties, are passed over.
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
    if (name != "map") {
        *error = "'" + path + "' is neither a Tiled map nor a tileset";
        return false;
    }
    json map = Attributes(*root);
    map["type"] = "map";
    map["properties"] = Properties(*root);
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
    // keys[d] holds the last key seen at depth d. With the root at depth 0, its keys arrive at
    // depth 1 and those of a layer at depth 3, because the layers array is at 1 and the layer
    // object at 2. The path to a layer's cells is thus keys[1] == "layers" and keys[3] == "data".
    std::vector<std::string> keys;
    bool in_cells = false;
    bool cells_whole = true;
    std::vector<uint8_t> cells;
    auto capture = [&](int depth, json::parse_event_t event, json& parsed) {
        const size_t at = static_cast<size_t>(depth);
        switch (event) {
            // This check runs before the second switch so that a container refused here does not
            // touch the cell state. Returning false drops the container, while the parser goes on
            // and *too_deep stays set for the caller.
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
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
                // The array itself opens at depth 3 and its numbers come at depth 4. The data of a
                // layer inside a group lies deeper, so it stays an ordinary JSON array, which
                // DecodeLayerData reads too.
                if (depth == 3 && keys.size() > 3 && keys[1] == "layers" && keys[3] == "data") {
                    in_cells = true;
                    cells_whole = true;
                    cells.clear();
                }
                return true;
            case json::parse_event_t::value:
                if (!in_cells || depth != 4) return true;
                if (!parsed.is_number_unsigned() || parsed.get<uint64_t>() > 0xffffffffu) {
                    cells_whole = false;  // left for the layer reader to refuse
                    return true;
                }
                // Low byte first: id 258 is stored as 2, 1, 0, 0. DecodeLayerData puts the bytes
                // together in the same order, so both must change together. Returning false
                // afterwards drops the number from the array, which is where the memory is saved.
                for (int shift = 0; shift < 32; shift += 8)
                    cells.push_back(static_cast<uint8_t>((parsed.get<uint64_t>() >> shift) & 0xff));
                return false;
            case json::parse_event_t::array_end:
                if (in_cells && depth == 3) {
                    in_cells = false;
                    // The array being closed is replaced in place by the packed bytes. When a
                    // value could not be packed, the array is left as it is, without the numbers
                    // that were already dropped from it.
                    if (cells_whole) parsed = json::binary(std::move(cells));
                    cells = {};
                }
                return true;
            default:
                return true;
        }
    };
    return json::parse(bytes, capture, false);
}

bool DecodeBase64(const std::string& text, std::string* out) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out->clear();
    // value gathers six bits per digit and bits counts those not yet written; older bits may shift
    // off the top because the mask takes the low byte. "AQAAAA==" has six digits, 36 bits: it
    // gives the bytes 1, 0, 0, 0 and the 4 left-over bits are dropped.
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
        size_t digit = kDigits.find(c);
        if (digit == std::string::npos) return false;
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return true;
}

// Inflates zlib (window_bits 15) or gzip (31) data of exactly `size` bytes.
bool Inflate(const std::string& packed, int window_bits, size_t size, std::string* out) {
    // The buffer is sized before inflating and does not grow. A stream with more data cannot reach
    // its end, and one with less leaves avail_out above 0, so both fail the test of whole below.
    out->assign(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, window_bits) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    stream.avail_out = static_cast<uInt>(size);
    int result = inflate(&stream, Z_FINISH);
    bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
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
        // The lead byte gives the number of bytes to follow and the top bits of the code point:
        // 0xc3 0xa9 gives 3 << 6 | 0x29, which is U+00E9. 0xc0 and 0xc1 are left out because they
        // could start only overlong forms, and leads above 0xf4 would pass U+10FFFF.
        if (lead >= 0xc2 && lead <= 0xdf) more = 1, code = lead & 0x1f;
        else if (lead >= 0xe0 && lead <= 0xef) more = 2, code = lead & 0x0f;
        else if (lead >= 0xf0 && lead <= 0xf4) more = 3, code = lead & 0x07;
        else return false;
        if (end - p < more) return false;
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
    const bool xml = EndsWith(path, ".tmx") || EndsWith(path, ".tsx");
    if (!xml && !(EndsWith(path, ".tmj") || EndsWith(path, ".tsj") || EndsWith(path, ".json"))) {
        *error = "'" + path + "': expected a Tiled file (.tmj, .tsj, .json, .tmx or .tsx)";
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error)) return false;
    if (xml) return LoadXml(path, bytes, document, error);
    bool too_deep = false;
    *document = ParseCompactly(bytes, &too_deep);
    // Tested before the other checks, because a document that was cut for depth may still be a
    // well-formed object, and its missing parts would go unnoticed.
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

bool DecodeLayerData(const json& layer, size_t cells, std::vector<uint32_t>* gids, std::string* error) {
    // The const operator[] may not be used on a missing key, so contains is asked first; a layer
    // without data gives null, which falls through to the last branch. In both cases the reference
    // keeps a temporary alive, a copy of the data.
    const json& data = layer.contains("data") ? layer["data"] : json();
    gids->clear();
    if (data.is_binary()) {
        const std::vector<uint8_t>& bytes = data.get_binary();
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            gids->push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                            static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
    } else if (data.is_array()) {
        for (const json& id : data) {
            if (!id.is_number_unsigned()) {
                *error = "a cell that is not a tile id";
                return false;
            }
            gids->push_back(static_cast<uint32_t>(id.get<uint64_t>()));
        }
    } else if (data.is_string() && layer.contains("encoding") && layer["encoding"] == "base64") {
        std::string raw, bytes;
        if (!DecodeBase64(data.get<std::string>(), &raw)) {
            *error = "layer data that is not base64";
            return false;
        }
        std::string compression =
            layer.contains("compression") && layer["compression"].is_string() ? layer["compression"].get<std::string>() : "";
        if (compression.empty()) bytes = raw;
        else if (compression == "zlib" || compression == "gzip") {
            if (!Inflate(raw, compression == "zlib" ? 15 : 31, cells * 4, &bytes)) {
                *error = "layer data that does not inflate to its " + std::to_string(cells) + " cells";
                return false;
            }
        } else {
            *error = "layer data compressed with '" + compression + "' (only zlib and gzip are read)";
            return false;
        }
        // Inflated data has the right length by now; this test is for plain base64, whose length
        // is unchecked so far. The loop below relies on it when it reads four bytes at a time.
        if (bytes.size() % 4 != 0) {
            *error = "layer data of a length that is not whole tile ids";
            return false;
        }
        // The inner cast to uint8_t comes first because a negative char would be sign-extended and
        // spread ones over the higher bytes.
        for (size_t i = 0; i < bytes.size(); i += 4)
            gids->push_back(static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 2])) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 3])) << 24);
    } else {
        *error = "layer data in a form this tool does not read";
        return false;
    }
    if (gids->size() != cells) {
        *error = "layer data of " + std::to_string(gids->size()) + " cells where the layer has " + std::to_string(cells);
        return false;
    }
    return true;
}
