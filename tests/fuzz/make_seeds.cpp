// Writes the seed corpus of the fuzz targets: small well-formed files that
// reach each branch of the loaders and readers, the Tiled importer, the
// package extractor and the sound decoders. Run by hand when a format changes:
//   make_fuzz_seeds tests/fuzz/corpus
#include <sndfile.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/animation/flic_builder.h"
#include "tests/animation/mng_builder.h"
#include "tests/map/fixture_builder.h"
#include "tests/support/base64_text.h"
#include "tools/package/package_writer.h"

namespace {
// Opens with "wb", so an older seed of the same name is replaced. The parent folder must exist
// already, because fopen does not make one; a missing folder shows up as a false result.
bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // An empty vector still counts as success: fwrite returns 0, which equals the size, and an
    // empty file remains.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the expression so that the file is closed even after a short write.
    // Its own result matters as well, since buffered bytes may only reach the disk here and fail
    // there.
    return std::fclose(file) == 0 && ok;
}

// Overload for seeds held in a string, whether text or binary. The copy goes by begin and end and
// not by a terminator, so the zero bytes inside the package and the module survive.
bool WriteSeed(const std::string& path, const std::string& text) {
    return WriteSeed(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string Base64(const std::string& bytes) { return Base64Text(bytes); }

// Tile ids as Tiled's base64 layer data: plain, zlib (15) or gzip (31).
std::string LayerData(const std::vector<uint32_t>& ids, int window_bits) {
    // Each id becomes four bytes, lowest first, whatever the byte order of the machine. For
    // example 2147483649, which is 0x80000001, turns into 01 00 00 80.
    std::string raw;
    for (uint32_t id : ids)
        for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<char>((id >> shift) & 0xff));
    // Zero is this function's own mark for uncompressed data and never reaches zlib.
    if (window_bits == 0) return Base64(raw);
    // The braces zero the structure, which leaves the allocator fields null; deflateInit2 reads
    // them and then falls back to zlib's own allocation.
    z_stream stream{};
    // The window size is 15 bits in both compressed forms. Adding 16 to it, which gives 31, asks
    // zlib for a gzip header and trailer instead of the zlib ones.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound has to come after the init call, because the bound depends on the chosen
    // settings and wrapper. The buffer then holds the whole result, with 32 bytes to spare.
    std::string packed(deflateBound(&stream, raw.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(&raw[0]);
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    // A single call is enough: all the input is present, Z_FINISH asks for the end of the stream,
    // and the output buffer is at least as large as the bound.
    deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes really produced; otherwise the unused zeros at its end
    // would be encoded as part of the layer data.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return Base64(packed);
}

// Maps in Tiled's JSON form, over the fuzz folder's sheet.png and village.tsj.
void TiledJsonSeeds(const std::string& folder, bool* ok) {
    *ok &= WriteSeed(folder + "/external.tmj", R"({"type": "map", "orientation": "orthogonal", "infinite": false,
 "width": 3, "height": 2, "tilewidth": 8, "tileheight": 8, "tilesets": [{"firstgid": 1, "source": "village.tsj"}],
 "properties": [{"name": "music", "type": "string", "value": "town.ogg"}, {"name": "start_x", "type": "int", "value": 12},
  {"name": "start_layer", "type": "int", "value": 1}, {"name": "repeat", "type": "bool", "value": true},
  {"name": "on_leave_east", "type": "string", "value": "East();"}],
 "layers": [
  {"type": "tilelayer", "name": "ground", "width": 3, "height": 2, "opacity": 1, "visible": true, "data": [1, 2, 3, 4, 1, 0]},
  {"type": "objectgroup", "name": "things", "objects": [
   {"id": 7, "type": "zone", "x": 8, "y": 0, "width": 8, "height": 16,
    "properties": [{"name": "script", "type": "string", "value": "Zone();"}, {"name": "reactivation_steps", "type": "int", "value": 4}]},
   {"id": 5, "name": "Guard", "type": "person", "x": 4, "y": 6,
    "properties": [{"name": "spriteset", "type": "string", "value": "guard.rss"}, {"name": "on_create", "type": "string", "value": "A();"}]},
   {"id": 6, "type": "trigger", "x": 20, "y": 4, "properties": [{"name": "script", "type": "string", "value": "Door();"}]},
   {"id": 8, "type": "obstruction", "x": 0, "y": 0, "polygon": [{"x": 0, "y": 0}, {"x": 24, "y": 0}, {"x": 3, "y": 9}]}]},
  {"type": "tilelayer", "name": "sky", "width": 3, "height": 2, "visible": false, "parallaxx": 0.5, "data": [0, 0, 4, 0, 3, 0],
   "properties": [{"name": "scroll_x", "type": "float", "value": 1.5}, {"name": "reflective", "type": "bool", "value": true}]}
 ]})");
    *ok &= WriteSeed(folder + "/embedded.tmj", R"({"type": "map", "width": 2, "height": 2, "tilewidth": 8, "tileheight": 8,
 "properties": [{"name": "tileset", "type": "string", "value": ""}],
 "tilesets": [{"firstgid": 1, "name": "inner", "tilewidth": 8, "tileheight": 8, "tilecount": 4, "columns": 2, "margin": 1,
   "spacing": 1, "image": "sheet.png", "tiles": [
    {"id": 0, "properties": [{"name": "name", "type": "string", "value": "grass"}, {"name": "tile_flag", "type": "bool", "value": true}]},
    {"id": 2, "properties": [{"name": "animated", "type": "bool", "value": true}, {"name": "next_tile", "type": "int", "value": 3},
     {"name": "delay", "type": "int", "value": 8}]},
    {"id": 3, "objectgroup": {"objects": [{"id": 1, "x": 1, "y": 1, "polyline": [{"x": 0, "y": 0}, {"x": 6, "y": 5}]}]}}]},
  {"firstgid": 10, "source": "village.tsj"}],
 "layers": [{"type": "tilelayer", "name": "a", "width": 2, "height": 2, "encoding": "base64", "compression": "zlib",
   "data": ")" + LayerData({1, 2, 10, 13}, 15) + R"("},
  {"type": "tilelayer", "name": "b", "width": 2, "height": 2, "encoding": "base64", "compression": "gzip",
   "data": ")" + LayerData({0, 4, 11, 12}, 31) + R"("},
  {"type": "tilelayer", "name": "c", "width": 2, "height": 2, "encoding": "base64", "data": ")" + LayerData({3, 0, 0, 12}, 0) + R"("}]})");
    // What is drawn into tiles: flipped cells, a tinted translucent group
    // with an offset, tall tiles, animations sharing a frame.
    *ok &= WriteSeed(folder + "/baked.tmj", R"({"type": "map", "width": 3, "height": 3, "tilewidth": 8, "tileheight": 8,
 "renderorder": "left-up", "properties": [{"name": "start_direction", "type": "string", "value": "west"},
  {"name": "start_x", "type": "string", "value": "4"}, {"name": "AutomappingRadius", "type": "int", "value": 1}],
 "tilesets": [{"firstgid": 1, "source": "village.tsj"},
  {"firstgid": 5, "name": "tall", "tilewidth": 8, "tileheight": 16, "tilecount": 2, "columns": 2, "margin": 1, "spacing": 1,
   "image": "sheet.png", "tileoffset": {"x": 0, "y": 8}, "wangsets": [{"name": "w"}], "tiles": [
    {"id": 0, "probability": 0.5, "animation": [{"tileid": 1, "duration": 30}, {"tileid": 0, "duration": 90}],
     "objectgroup": {"objects": [{"id": 1, "x": 3, "y": 10, "width": 6, "height": 4, "rotation": 30}]}}]}],
 "layers": [
  {"type": "tilelayer", "name": "ground", "width": 3, "height": 3, "data": [1, 2147483650, 1073741827, 3758096388, 536870913, 0, 2, 5, 6]},
  {"type": "group", "name": "g", "opacity": 0.5, "tintcolor": "#80ff8040", "offsetx": 8, "parallaxx": 0.5, "layers": [
   {"type": "tilelayer", "name": "glass", "width": 3, "height": 3, "opacity": 0.25, "data": [0, 5, 0, 6, 2684354565, 0, 0, 0, 1]},
   {"type": "objectgroup", "name": "o", "objects": [{"id": 2, "template": "door.tj", "x": 3}, {"id": 3, "type": "Effect"},
    {"id": 4, "type": "Person", "name": "P", "x": 1, "y": 2}]}]},
  {"type": "tilelayer", "name": "gone", "width": 3, "height": 3, "opacity": 0, "data": [1, 2, 3, 4, 1, 2, 3, 4, 1]}]})");
    *ok &= WriteSeed(folder + "/infinite.tmj", R"({"type": "map", "infinite": true, "width": 2, "height": 2, "tilewidth": 8,
 "tileheight": 8, "tilesets": [{"firstgid": 1, "source": "village.tsj"}],
 "layers": [{"type": "tilelayer", "name": "a", "encoding": "base64", "compression": "gzip",
   "chunks": [{"x": -2, "y": -2, "width": 2, "height": 2, "data": ")" + LayerData({1, 2, 3, 4}, 31) + R"("},
              {"x": 4, "y": 0, "width": 1, "height": 2, "data": ")" + LayerData({2, 2147483649}, 31) + R"("}]},
  {"type": "objectgroup", "name": "o", "objects": [{"id": 1, "type": "trigger", "x": -10, "y": -3}]}]})");
}

// Maps in Tiled's XML form, over sheet.png and village.tsx.
void TiledXmlSeeds(const std::string& folder, bool* ok) {
    *ok &= WriteSeed(folder + "/external.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8" infinite="0">
 <properties><property name="music" value="town.ogg"/><property name="start_x" type="int" value="12"/>
  <property name="on_enter">Enter();</property></properties>
 <tileset firstgid="1" source="village.tsx"/>
 <layer id="1" name="ground" width="3" height="2"><data encoding="csv">1,2,3,
4,1,2</data></layer>
 <objectgroup id="2" name="things">
  <object id="7" type="zone" x="8" y="0" width="8" height="16"><properties><property name="script" value="Zone();"/></properties></object>
  <object id="5" name="Guard" class="person" x="4" y="6"><properties><property name="spriteset" value="guard.rss"/></properties></object>
  <object id="6" type="trigger" x="20" y="4"><properties><property name="script" value="Door();"/></properties></object>
  <object id="8" type="obstruction" x="0" y="0"><polyline points="0,0 24,0 3,9"/></object>
 </objectgroup>
 <layer id="3" name="sky" width="3" height="2" parallaxx="0.5" visible="0">
  <properties><property name="scroll_y" type="float" value="1.5"/><property name="hidden" type="bool" value="true"/></properties>
  <data encoding="base64" compression="zlib">)" + LayerData({0, 0, 4, 0, 3, 0}, 15) + R"(</data>
 </layer>
</map>
)");
    *ok &= WriteSeed(folder + "/embedded.tmx", R"(<map width="2" height="2" tilewidth="8" tileheight="8">
 <properties><property name="tileset" value=""/></properties>
 <tileset firstgid="1" name="inner" tilewidth="8" tileheight="8" tilecount="4" columns="2" margin="1" spacing="1">
  <image source="sheet.png" width="19" height="19"/>
  <tile id="1"><properties><property name="name" value="water"/></properties>
   <animation><frame tileid="1" duration="100"/><frame tileid="2" duration="50"/></animation></tile>
  <tile id="3"><objectgroup><object id="1" x="0" y="4" width="8" height="4"/><object id="2" x="1" y="1"><polygon points="0,0 6,0 6,6"/></object></objectgroup></tile>
 </tileset>
 <layer name="a" width="2" height="2"><data><tile gid="1"/><tile gid="2"/><tile/><tile gid="4"/></data></layer>
 <layer name="b" width="2" height="2"><data encoding="base64" compression="gzip">)" + LayerData({0, 4, 3, 2}, 31) + R"(</data></layer>
 <layer name="c" width="2" height="2"><data encoding="base64">)" + LayerData({1, 1, 0, 0}, 0) + R"(</data></layer>
</map>
)");
    *ok &= WriteSeed(folder + "/baked.tmx", R"(<map width="2" height="2" tilewidth="8" tileheight="8" infinite="1">
 <editorsettings><chunksize width="2" height="2"/></editorsettings>
 <tileset firstgid="1" source="village.tsx"/>
 <tileset firstgid="9" name="pictures" tilewidth="16" tileheight="16" tilecount="1" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="2" x="1" y="1" width="16" height="16"><image source="sheet.png" width="19" height="19" trans="ff00ff"/></tile>
 </tileset>
 <group name="g" tintcolor="#ff0000" offsety="-8">
  <layer name="a" width="4" height="2"><data encoding="csv"><chunk x="0" y="0" width="2" height="2">1,11,
2147483650,0</chunk><chunk x="2" y="0" width="2" height="2">0,3,4,1</chunk></data></layer>
 </group>
 <objectgroup name="o"><object id="1" template="guard.tx" x="4" y="4"/><object id="2" type="obstruction" x="0" y="0"><ellipse/></object></objectgroup>
</map>
)");
}

// Builds one archive in memory and writes it out. Its four entries differ on purpose: plain text,
// a nested path, a name with a backslash and a longer body, and a path with dot segments and an
// empty body. A failure to build or to write clears ok.
void PackageSeeds(const std::string& folder, bool* ok) {
    std::string archive, error;
    std::string data(3000, '\0');
    // Counts up in sevens modulo 251: 0, 7, 14 and so on to 245 at i = 35, then 1 at i = 36. The
    // pattern repeats every 251 bytes, so the 3000 bytes hold almost twelve rounds: varied content
    // that still compresses.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
    *ok &= BuildPackage({{"game.gdf", "name=x\nscript=main.js\n"}, {"scripts/main.js", "function game() {}"},
                         {"other\\data.bin", data}, {"./maps/../maps/a.rmp", ""}},
                        &archive, &error);
    *ok &= WriteSeed(folder + "/game.gpk", archive);
}

// A short tone in a format libsndfile writes; nothing when it cannot.
void SoundSeed(const std::string& path, int format, int channels, int rate, bool* ok) {
    // 400 is a number of frames, and a frame has one sample per channel, so six channels need 2400
    // samples. The write below passes the same 400, and the two must change together.
    std::vector<short> samples(static_cast<size_t>(400) * channels);
    // The index runs over the interleaved samples, so neighbouring channels get successive points
    // of the sine and not equal ones. The peak of 9000 stays well inside the range of a short.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(9000 * std::sin(i * 0.07));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // Returns without touching ok, so a libsndfile that lacks one of the codecs leaves that seed
    // out and the run can still succeed.
    if (!sf_format_check(&info)) return;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return;
    *ok &= sf_writef_short(file, samples.data(), 400) == 400;
    sf_close(file);
}

// The tones vary the container, the sample encoding, the channel count and the rate. The module at
// the end is put together byte by byte, and its parts must be appended in file order: title,
// sample headers, order table, tag, pattern, sample data.
void AudioSeeds(const std::string& folder, bool* ok) {
    SoundSeed(folder + "/pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, ok);
    SoundSeed(folder + "/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, ok);
    SoundSeed(folder + "/adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, ok);
    SoundSeed(folder + "/six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 6, 11025, ok);
    SoundSeed(folder + "/tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, ok);
    SoundSeed(folder + "/tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, ok);
    SoundSeed(folder + "/tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 48000, ok);
    // A ProTracker module: one sample, one pattern playing it once.
    std::string mod = "talvek seed";
    // The title field is exactly 20 bytes, padded with zeros. The fields after it are found by
    // fixed offsets, so another length would shift them all.
    mod.resize(20, '\0');
    // All 31 headers of 30 bytes must be present, although only the first describes a sample; the
    // others keep a length of zero. With the title they end at byte 20 + 31 * 30 = 950.
    for (int sample = 0; sample < 31; ++sample) {
        std::string head(30, '\0');
        if (sample == 0) {
            // The length is a big-endian count of 16-bit words in bytes 22 and 23. 100 words are
            // 200 bytes, which must match the sample data appended at the end.
            head[22] = 0;
            head[23] = 100;  // 100 words
            head[25] = 64;   // volume
        }
        head[29] = 1;  // repeat length: none
        mod += head;
    }
    // A song length of one, one more byte, then 128 order entries that all name pattern 0. The tag
    // therefore lands at byte 950 + 2 + 128 = 1080, where players look for it; M.K. stands for 31
    // samples and four channels.
    mod += std::string(1, 1) + std::string(1, 127) + std::string(128, '\0') + "M.K.";
    // 64 rows of four channels with four bytes per cell, so a row takes 16 bytes.
    std::string pattern(64 * 16, '\0');
    // The low half of byte 0 holds the top bits of the period and byte 1 the rest: 0x1ac = 256 +
    // 172 = 428. The upper halves of bytes 0 and 2 together form the sample number, 0x0 and 0x1,
    // hence sample 1.
    pattern[0] = 0x01;
    pattern[1] = static_cast<char>(0xac);  // period 428
    pattern[2] = 0x10;                     // sample 1
    // Row 1 begins at byte 16, and the low half of its third byte is the effect number. The break
    // ends the pattern after two of its 64 rows, which keeps the seed quick to play.
    pattern[16 + 2] = 0x0d;                // pattern break on row 1
    mod += pattern;
    // A square wave of signed 8-bit samples: eight of -90, eight of 90, and so on through all 200
    // bytes.
    for (int i = 0; i < 200; ++i) mod.push_back(static_cast<char>((i / 8) % 2 ? 90 : -90));
    *ok &= WriteSeed(folder + "/tiny.mod", mod);
}

// Appends one direction of a version 2 spriteset: a header with the frame count, then for each
// frame a header followed at once by its pixels. The seeds here are the values handed to Pixels,
// one for each frame, not corpus files.
void V2Direction(FileBuilder& f, const std::vector<int>& seeds) {
    f.U16(static_cast<int>(seeds.size())).Zeros(62);
    for (size_t i = 0; i < seeds.size(); ++i) f.U16(1).U16(1).U16(4).Zeros(26).Pixels(1, seeds[i]);
}

// Every chunk type in a 6 × 4 FLC of three frames and its ring frame, and a
// small FLI.
bool WriteFlicSeeds(const std::string& folder) {
    using namespace flic_test;
    // A single packet that skips no entries and sets colours 0 to 3 to black, red, green and blue.
    // The pixel data in the chunks below uses just these four indices.
    const Bytes palette = ColorChunk(kColor256, {{0, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}}});
    // One line of the picture per group: a packet count, then packets. A positive count repeats
    // the next byte and a negative one copies that many bytes. So the rows are six 1s, the six
    // bytes after 0xFA (-6), six 2s, and three 3s followed by three 0s. Every row must add up to
    // the width of 6.
    const Bytes run = Chunk(kByteRun, {1, 6, 1, /**/ 1, 0xFA, 0, 1, 2, 3, 0, 1, /**/ 1, 6, 2, /**/ 2, 3, 3, 3, 0});
    const Bytes byte_delta = Chunk(kByteDelta, {1, 0, 2, 0, 2, 1, 2, 3, 2, 0, 0xFE, 1, /**/ 1, 4, 0xFF, 2});
    // Two changed lines, in 16-bit units. 0xFFFF skips one line, and 0x8001 sets the last pixel of
    // the next line to 1. That line then skips one pixel and copies two words, 3 1 2 0, into
    // columns 1 to 4. The following line skips two pixels and writes the word 2 3 once, as 0xFF is
    // -1.
    const Bytes word_delta =
        Chunk(kWordDelta, {2, 0, 0xFF, 0xFF, 0x01, 0x80, 1, 0, 1, 2, 3, 1, 2, 0, /**/ 1, 0, 2, 0xFF, 2, 3});
    FlicHeader header;
    header.width = 6;
    header.height = 4;
    header.frame_count = 3;
    // The header says three frames while four are passed, because the ring frame that leads back
    // to the start is not counted. The second frame applies both deltas to the same picture. The
    // literal chunk needs 6 * 4 = 24 bytes, and the round brackets in Bytes(24, 2) make it 24
    // bytes of value 2.
    const Bytes flc = FlicFile(header, {Frame({palette, run}), Frame({byte_delta, word_delta}),
                                        Frame({ColorChunk(kColor64, {{1, {{63, 0, 0}}}}), Chunk(kBlack, {})}),
                                        Frame({Chunk(kLiteral, Bytes(24, 2))})});
    FlicHeader fli;
    fli.fli = true;
    fli.width = 2;
    fli.height = 2;
    const Bytes fli_file = FlicFile(fli, {Frame({palette, Chunk(kLiteral, {0, 1, 2, 3})}), LiteralFrame({3, 2, 1, 0})});
    return WriteSeed(folder + "/chunks.flc", flc) && WriteSeed(folder + "/small.fli", fli_file);
}

// Whole MNG files, which the engine loads as they are.
bool WriteMngSeeds(const std::string& folder) {
    using namespace mng_test;
    // The alpha values differ, opaque and about half transparent, so that the second image also
    // exercises translucent pixels.
    const PixelRGBA red = {255, 0, 0, 255}, blue = {0, 0, 255, 128};
    // The pixel count of 6 has to equal 3 * 2. In the FRAM chunk, 1 is the framing mode, the 0
    // after it ends an empty name, and 2 changes the delay from here on as the new default. Three
    // zeros leave timeout, clipping and sync alone, and the last four bytes give a delay of 5
    // ticks, high byte first.
    const Bytes frames = Concat({kMngSignature, Mhdr(3, 2, 100, 2, 2), PngImage(3, 2, {6, red}),
                                 Chunk("FRAM", {1, 0, 2, 0, 0, 0, 0, 0, 0, 5}), PngImage(3, 2, {6, blue}),
                                 Chunk("MEND", {})});
    // LOOP holds the nesting level 0 and a four-byte repeat count of 3. ENDL must name the same
    // level to close it, so the image between them is shown three times.
    const Bytes loop = Concat({kMngSignature, Mhdr(2, 2, 10), Chunk("LOOP", {0, 0, 0, 0, 3}),
                               PngImage(2, 2, {4, red}), Chunk("ENDL", {0}), Chunk("MEND", {})});
    return WriteSeed(folder + "/two_frames.mng", frames) && WriteSeed(folder + "/loop.mng", loop);
}
}  // namespace

// The corpus folder must already contain tileset, map, spriteset, flic and mng, since nothing here
// creates those. The exit status is 2 for wrong usage, 1 when a seed could not be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // Gathers every result through &=, which always evaluates its right side. One failed seed
    // therefore does not stop the later ones from being written.
    bool ok = true;

    // Each file gets a builder of its own because the calls append to one buffer; a reused builder
    // would carry the previous file along.
    FileBuilder tiles;
    tiles.Tileset(3);
    ok &= WriteSeed(root + "/tileset/segments.rts", tiles.bytes);
    FileBuilder masks;
    // The order of the calls is the order of the bytes. The pixels of both tiles come first, 2 * 2
    // * 2 = 8 of them, and only then the tile blocks, each followed directly by its own
    // obstruction data.
    masks.TilesetHeader(2, 2, 2).Pixels(8, 0).TileBlock("m", 0, 1).Zeros(4).TileBlock("n", 1, 2).TileSegment(0, 0, 1, 1);
    ok &= WriteSeed(root + "/tileset/mask.rts", masks.bytes);
    FileBuilder bare;
    bare.TilesetHeader(1, 1, 1, 0).Pixels(1, 0).TileBlock("", 3, 2);
    ok &= WriteSeed(root + "/tileset/no_obstructions.rts", bare.bytes);

    FileBuilder embedded;
    // The counts in the header have to match what is appended later: two layers and three entities
    // here. In the maps below, the fourth number, 5 or 3, equals the number of strings written.
    embedded.MapHeader(2, 3, 1, 9, 8, 8, 1, 2, 1).MapStrings("", "music.ogg");
    embedded.Layer(2, 2, 1, "ground", 2, 1, 1).Layer(1, 1, 0, "top", 1);
    embedded.EntityHeader(1, 2, 1, 1).PersonBody("p", "p.rss").EntityHeader(3, 4, 0, 2).Str("t");
    // The fourth number is the entity type. Type 1 is followed by a person body and type 2 by a
    // string, while 9 gets no body, so the zone comes straight after this header.
    embedded.EntityHeader(0, 0, 0, 9);
    embedded.Zone(4, 4, 1, 1, 1, 2, "z").Tileset(2);
    ok &= WriteSeed(root + "/map/embedded.rmp", embedded.bytes);
    FileBuilder external;
    // Names t.rts, the tileset that the map fuzz target puts beside its input, and therefore ends
    // after its entity without tileset data of its own.
    external.MapHeader(1, 1, 0, 5).Str("t.rts").Str("").Str("").Str("in").Str("out").Layer(2, 1, 2);
    external.EntityHeader(0, 0, 0, 1).PersonBody("q", "q.rss", 6);
    ok &= WriteSeed(root + "/map/external.rmp", external.bytes);
    FileBuilder three;
    three.MapHeader(1, 0, 0, 3).Str("").Str("").Str("").Layer(1, 1).Tileset(1);
    ok &= WriteSeed(root + "/map/three_strings.rmp", three.bytes);

    FileBuilder v1;
    v1.SpritesetHeader(1, 0, 1, 1, 0, 0, 0, 5, 5);
    for (int i = 0; i < 64; ++i) v1.Pixels(1, i);
    ok &= WriteSeed(root + "/spriteset/v1.rss", v1.bytes);
    FileBuilder v2;
    v2.SpritesetHeader(2, 0, 1, 1, 9);
    // Nine directions, as the header announces, with two frames each. Alternating 0 and 1 for the
    // first frame means that the same few images recur across the directions.
    for (int d = 0; d < 9; ++d) V2Direction(v2, {d % 2, 7});
    ok &= WriteSeed(root + "/spriteset/v2.rss", v2.bytes);
    FileBuilder v3;
    // The pixels of both images precede the directions, which only refer to them. Two Pixels calls
    // and two V3Direction calls must agree with the counts in the header.
    v3.SpritesetHeader(3, 2, 2, 1, 2, 0, 0, 1, 0).Pixels(2, 1).Pixels(2, 2);
    v3.V3Direction("north", {{0, 8}, {1, 8}}).V3Direction("south", {{1, 3}});
    ok &= WriteSeed(root + "/spriteset/v3.rss", v3.bytes);

    ok &= WriteFlicSeeds(root + "/flic");
    ok &= WriteMngSeeds(root + "/mng");
    // These folders must exist before the four calls below, as neither fopen nor sf_open makes
    // them. Folders left from an earlier run are fine, because create_directories accepts an
    // existing one.
    for (const char* target : {"tiled_json", "tiled_xml", "package", "audio_decoder"})
        std::filesystem::create_directories(root + "/" + target);
    TiledJsonSeeds(root + "/tiled_json", &ok);
    TiledXmlSeeds(root + "/tiled_xml", &ok);
    PackageSeeds(root + "/package", &ok);
    AudioSeeds(root + "/audio_decoder", &ok);

    if (!ok) std::fprintf(stderr, "could not write the seeds under %s\n", root.c_str());
    return ok ? 0 : 1;
}
