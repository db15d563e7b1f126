// The spriteset object: LoadSpriteset and CreateSpriteset, the snapshot a
// script sees, save and clone, and the conversion of a script value back into
// a spriteset with each of its messages.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/map/spriteset_resource.h"
#include "engine/map/spriteset_script.h"
#include "hero_spriteset.h"
#include "script_fixture.h"

namespace map_script_test {
namespace {

// Converts argument 0 and describes the result: "w x h, images, base
// x1,y1,x2,y2, directions name:index/delay ...".
bool TakeSpriteset(ScriptCall& call) {
    // The converted spriteset belongs to this function and goes when it returns, so nothing but
    // the returned text is left for the test to look at.
    std::unique_ptr<CSpriteset> spriteset;
    // On a bad argument the conversion has already made its reports, so returning false without
    // adding another is enough to end the script with an error.
    if (!ArgToSpriteset(call, 0, &spriteset)) return false;
    // The unscaled base is described with its corners as the script gave them: x1 2 and x2 1 come
    // out as "2,0,1,3" for y values 0 and 3. Putting each pair in ascending order is left to
    // saving, so a test that expects sorted corners must look at a saved file instead.
    const SpriteBase& base = spriteset->GetUnscaledBase();
    std::string text = std::to_string(spriteset->GetFrameWidth()) + "x" + std::to_string(spriteset->GetFrameHeight()) +
                       " " + std::to_string(spriteset->GetNumImages()) + " base " + std::to_string(base.x1) + "," +
                       std::to_string(base.y1) + "," + std::to_string(base.x2) + "," + std::to_string(base.y2);
    for (int d = 0; d < spriteset->GetNumDirections(); ++d) {
        text += " " + spriteset->GetDirectionName(d) + ":";
        for (int f = 0; f < spriteset->GetNumFrames(d); ++f) {
            // The comma goes before each frame but the first, so frames 0/1 and 1/2 of direction
            // "a" read "a:0/1,1/2". The expected strings below depend on this exact spacing.
            text += (f > 0 ? "," : "") + std::to_string(spriteset->GetFrameIndex(d, f)) + "/" +
                    std::to_string(spriteset->GetFrameDelay(d, f));
        }
    }
    return call.ReturnString(text);
}

// The driver images alive now.
bool TestImageCount(ScriptCall& call) { return call.ReturnInt(static_cast<int>(LiveImages().size())); }

// Both tables live at namespace scope because the module is registered by address and must still
// be there for each host that a later Run makes.
const ScriptFunction kFunctions[] = {{"TakeSpriteset", 1, TakeSpriteset}, {"TestImageCount", 0, TestImageCount}};
const ScriptModule kTestModule(kFunctions);

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so callers must check the size before they index into the result.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads two bytes, low byte first: 03 00 gives 3, and 34 12 gives 0x1234. The casts to uint8_t
// matter where char is signed, since a byte such as FF would otherwise widen to -1 and set all the
// high bits. The caller must make sure that offset + 1 is inside the string.
int U16At(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

struct Case {
    const char* script;
    std::string error;  // "" when the script must run to its end
};

// Adds the spriteset functions and the two test functions above to the hosts that the base
// fixture's Run makes. Each Run has a new host, so script variables don't carry over from one Run
// to the next, while files in the temporary game folder do until the test ends.
class SpritesetObjectTest : public ScriptFixture {
protected:
    static void SetUpTestSuite() {
        // Registration is done once for the whole suite, ahead of the first test, because hosts
        // are made later, inside Run. A test function missing from the module would show up as a
        // script error and not as a compile error.
        RegisterScriptModule(&kTestModule);
        RegisterSpritesetScript();
    }

    // spritesets/hero.rss: 3 x 2 frames, two images (the second with a red
    // first pixel), directions "north" (frames 0/8, 1/4) and "south" (1/2),
    // base (0, 1, 2, 1).
    void WriteHero() {
        // The path is relative, so this works only after SetUp has made the temporary game folder
        // the working directory. The red pixel is the one difference between the two images, which
        // are otherwise opaque black; the clone test needs it to tell which image was copied. A
        // failed ASSERT leaves just this helper, and the calling test goes on.
        CSpriteset spriteset = HeroSpriteset(3, 2, SpriteBase{0, 1, 2, 1});
        spriteset.GetImage(1).GetPixels()[0] = PixelRGBA{255, 0, 0, 255};
        ASSERT_TRUE(spriteset.Save(GetHostFileSystem(), "spritesets/hero.rss"));
    }
};

// The parts of a real spriteset object, as a plain object a test can break:
// two 4 x 4 images, directions "a" and "b" of two frames each.
const char kParts[] =
    "var s = CreateSpriteset(4, 4, 2, 2, 2); var img = s.images[0];\n"
    "var o = {images: [s.images[0], s.images[1]], base: {x1: 0, y1: 0, x2: 3, y2: 3},\n"
    "         directions: [{name: 'a', frames: [{index: 0, delay: 1}, {index: 1, delay: 2}]},\n"
    "                      {name: 'b', frames: [{index: 1, delay: 3}, {index: 0, delay: 4}]}]};\n";

TEST_F(SpritesetObjectTest, CreateSpritesetMakesOneUnnamedDirectionWithDefaultFrames) {
    EXPECT_EQ(
        Run("var s = CreateSpriteset(16, 16, 1, 1, 1);\n"
            "if (s.images.length !== 1 || s.images[0].width !== 16 || s.images[0].height !== 16) throw 'images';\n"
            "if (s.images[0].spriteset !== s) throw 'back-reference';\n"
            "if (s.directions.length !== 1 || s.directions[0].name !== 'unnamed') throw 'directions';\n"
            "var f = s.directions[0].frames;\n"
            "if (f.length !== 1 || f[0].index !== 0 || f[0].delay !== 8) throw 'frames';\n"
            "var b = s.base;\n"
            "if (b.x1 !== 0 || b.y1 !== 0 || b.x2 !== 16 || b.y2 !== 16) throw 'base';\n"
            "if (s.filename !== '') throw 'filename';\n"
            "if (Object.keys(s).join() !== 'images,directions,base,filename') throw Object.keys(s).join();\n"),
        "");
    // Run destroys its host before it returns, and that finalizes the script's objects. The images
    // must therefore be gone here without any explicit garbage collection.
    EXPECT_TRUE(LiveImages().empty()) << "the resource went with its object";
}

TEST_F(SpritesetObjectTest, CreateSpritesetRefusesEmptyFramesAndCounts) {
    // Arguments are numbered from 0 in the messages, so the fifth one is "Argument 4". When its
    // valueOf throws, the script's own exception is replaced by the argument message, which shows
    // the text form of the value.
    const Case cases[] = {
        {"CreateSpriteset(0, 16, 1, 1, 1)", Error("Frame width and height must be greater than 1 (w=0, h=16)")},
        {"CreateSpriteset(16, -2, 1, 1, 1)", Error("Frame width and height must be greater than 1 (w=16, h=-2)")},
        {"CreateSpriteset(16, 16, 0, 1, 1)", Error("Must be atleast one image/direction/frame in a spriteset")},
        {"CreateSpriteset(16, 16, 1, 0, 1)", Error("Must be atleast one image/direction/frame in a spriteset")},
        {"CreateSpriteset(16, 16, 1, 1, -1)", Error("Must be atleast one image/direction/frame in a spriteset")},
        {"CreateSpriteset(16, 16, 1, 1)", Error("CreateSpriteset called with less than 5 parameters")},
        {"CreateSpriteset(16, 16, 1, 1, {valueOf: function() { throw 1; }})",
         Error("CreateSpriteset - Argument 4, invalid integer...\n\"[object Object]\"")},
    };
    // EXPECT and not ASSERT, so one wrong message doesn't hide the cases after it; the script is
    // printed to show which case failed.
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
}

// Only what a spriteset file can hold, with the pixels and frames bounded,
// and refused before anything is allocated (each of these once asked for
// gigabytes).
TEST_F(SpritesetObjectTest, CreateSpritesetRefusesWhatNoFileCouldHold) {
    // The start of the count message is shared by three cases; the numbers in brackets repeat what
    // the script asked for.
    const std::string counts = "CreateSpriteset() failed: A spriteset holds 1 to 65535 images, directions and frames "
                               "per direction ";
    // The cases sit on both sides of each limit. One 4096 x 4096 image is exactly 16777216 pixels
    // and is made, two are refused; 65535 images of 1 x 299 come to 19594965 pixels and are
    // refused too. For frames, 16 directions of 65535 are 1048560, just under 1048576. The second
    // case breaks both the image count and the pixel total and must report the count, which fixes
    // the order of those checks.
    const Case cases[] = {
        {"CreateSpriteset(6, 5, 1, 1, 2147483647)", Error(counts + "(images=1, directions=1, frames=2147483647)")},
        {"CreateSpriteset(1, 299, 65536, 6, 1)", Error(counts + "(images=65536, directions=6, frames=1)")},
        {"CreateSpriteset(1, 1, 1, 65536, 1)", Error(counts + "(images=1, directions=65536, frames=1)")},
        {"CreateSpriteset(4097, 16, 1, 1, 1)",
         Error("CreateSpriteset() failed: The frame width and height must be 1 to 4096 (w=4097, h=16)")},
        {"CreateSpriteset(16, 2147483647, 1, 1, 1)",
         Error("CreateSpriteset() failed: The frame width and height must be 1 to 4096 (w=16, h=2147483647)")},
        {"CreateSpriteset(1, 299, 65535, 6, 1)",
         Error("CreateSpriteset() failed: A spriteset's images hold at most 16777216 pixels in all "
               "(65535 images of 1 x 299)")},
        {"CreateSpriteset(4096, 4096, 2, 1, 1)",
         Error("CreateSpriteset() failed: A spriteset's images hold at most 16777216 pixels in all "
               "(2 images of 4096 x 4096)")},
        {"CreateSpriteset(1, 1, 1, 65535, 65535)",
         Error("CreateSpriteset() failed: A spriteset holds at most 1048576 frames in all "
               "(65535 directions of 65535 frames)")},
        // The largest of each kind are made, and what is made can be saved.
        {"if (CreateSpriteset(4096, 4096, 1, 1, 1).images.length != 1) throw 'one image';", ""},
        {"if (CreateSpriteset(1, 1, 1, 16, 65535).directions[15].frames.length != 65535) throw 'frames';", ""},
        {"var s = CreateSpriteset(1, 1, 65535, 1, 1);"
         "if (s.images.length != 65535 || !s.save('most.rss')) throw 'not saved';",
         ""},
        // A script cannot add what the file could not hold either.
        {"var s = CreateSpriteset(1, 1, 65535, 1, 1); s.images.push(s.images[0]); s.save('more.rss');",
         Error("Cannot allocate space for spriteset.images (65536)")},
        {"var s = CreateSpriteset(1, 1, 1, 1, 65535); s.directions[0].frames.push(s.directions[0].frames[0]);"
         "s.clone();",
         Error("Invalid spriteset.directions[0].frames length: a direction holds at most 65535 frames (65536)")},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
}

TEST_F(SpritesetObjectTest, TheSnapshotKeepsItsShapeButTakesNewValues) {
    // None of the refused assignments or the delete throws, so the script has to read each
    // property back to see that it was kept. The containers (images, directions, base, frames) and
    // the filename stay, whereas the values inside them, such as a name, an index, a delay or a
    // corner of the base, take what is written. Save and clone later read those changed values.
    EXPECT_EQ(Run("var s = CreateSpriteset(4, 4, 2, 1, 1), images = s.images, d = s.directions[0];\n"
                  "s.images = 1; s.directions = 1; s.base = 1; s.filename = 'x'; delete s.images;\n"
                  "if (s.images !== images || typeof s.base !== 'object' || s.filename !== '') throw 'replaced';\n"
                  "s.images[0].spriteset = null; if (s.images[0].spriteset !== s) throw 'back-reference';\n"
                  "var frames = d.frames; d.frames = []; if (d.frames !== frames) throw 'frames';\n"
                  "d.name = 'walk'; d.frames[0].index = 1; d.frames[0].delay = 3; s.base.x1 = 2;\n"
                  "if (d.name !== 'walk' || d.frames[0].index !== 1 || d.frames[0].delay !== 3 || s.base.x1 !== 2)\n"
                  "  throw 'not writable';\n"
                  "if (Object.prototype.toString.call(images) !== '[object Array]') throw 'not an array';\n"),
              "");
}

TEST_F(SpritesetObjectTest, LoadedSpritesetsShareOneResourceButNotTheirSnapshots) {
    WriteHero();
    // Two images with a mirrored twin each make 4 driver images. If the second load made its own
    // resource the count would be 8. The last lines change a frame through one object and read it
    // through the other, since sharing the resource must not share the script data.
    EXPECT_EQ(
        Run("var a = LoadSpriteset('hero.rss'), b = LoadSpriteset('hero.rss');\n"
            "if (a.filename !== 'spritesets/hero.rss') throw a.filename;\n"
            "if (a.images.length !== 2 || a.images[0].width !== 3 || a.images[0].height !== 2) throw 'images';\n"
            "var n = a.directions[0];\n"
            "if (n.name !== 'north' || n.frames.length !== 2 || n.frames[1].index !== 1 || n.frames[1].delay !== 4)\n"
            "  throw 'north';\n"
            "if (a.directions[1].name !== 'south' || a.directions[1].frames[0].delay !== 2) throw 'south';\n"
            "if (a.base.x1 !== 0 || a.base.y1 !== 1 || a.base.x2 !== 2 || a.base.y2 !== 1) throw 'base';\n"
            "if (TestImageCount() !== 4) throw TestImageCount();\n"
            "a.directions[0].frames[0].index = 1;\n"
            "if (b.directions[0].frames[0].index !== 0) throw 'snapshots are shared';\n"),
        "");
    // One resource: its two images and their mirrored twins were made once.
    EXPECT_EQ(Run("var keep = [];\n"
                  "for (var i = 0; i < 3; ++i) keep.push(LoadSpriteset('hero.rss'));\n"
                  "if (TestImageCount() !== 4) throw TestImageCount();\n"),
              "");
}

TEST_F(SpritesetObjectTest, LoadSpritesetChecksTheNameAndReportsAFailedLoad) {
    WriteHero();
    // Names are taken relative to the spritesets folder. '../spritesets/hero.rss' leaves that
    // folder but stays within the game, so it loads; '../../hero.rss' climbs out of the game and
    // is refused by name, even before it matters whether such a file exists. A well-formed name
    // with no file behind it gets the other message.
    const Case cases[] = {
        {"LoadSpriteset('missing.rss')", Error("Could not load spriteset 'missing.rss'")},
        {"LoadSpriteset('../../hero.rss')", Error("Invalid filename: '../../hero.rss'")},
        {"LoadSpriteset('')", Error("Invalid filename: ''")},
        {"LoadSpriteset()", Error("LoadSpriteset called with less than 1 parameters")},
        {"if (LoadSpriteset('../spritesets/hero.rss').images.length !== 2) throw 1;", ""},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
}

TEST_F(SpritesetObjectTest, SaveWritesTheSnapshotAndLoadReadsItBack) {
    // The pushed frame has no delay, which must come back as 0. A save into a folder that doesn't
    // exist returns false and lets the script go on, unlike the refused paths and bad snapshots
    // below, which end it with an error.
    EXPECT_EQ(
        Run("var s = CreateSpriteset(4, 4, 2, 1, 1);\n"
            "s.directions[0].name = 'walk'; s.directions[0].frames[0].index = 1;\n"
            "s.directions[0].frames[0].delay = 5; s.directions[0].frames.push({index: 0});\n"
            "s.base.x1 = 3; s.base.y1 = 1; s.base.x2 = 1; s.base.y2 = 2;\n"
            "if (s.save('walk.rss') !== true) throw 'not saved';\n"
            "if (s.save('missing/walk.rss') !== false) throw 'a failed save reported success';\n"
            "var t = LoadSpriteset('walk.rss'), f = t.directions[0].frames;\n"
            "if (t.directions[0].name !== 'walk' || f.length !== 2) throw 'directions';\n"
            "if (f[0].index !== 1 || f[0].delay !== 5 || f[1].index !== 0 || f[1].delay !== 0) throw 'frames';\n"),
        "");
    // The base is written with each pair in ascending order.
    const std::string file = ReadFile("spritesets/walk.rss");
    // The last read below takes bytes 20 and 21, so the file needs at least 22 bytes. This has to
    // be an ASSERT, because going on with a shorter file would read past the string.
    ASSERT_GE(file.size(), 22u);
    // The script set x1 3, y1 1, x2 1, y2 2. The x pair is swapped on the way out and the y pair
    // is already in order, so the four values from offset 14 on are 1, 1, 3, 2.
    EXPECT_EQ(U16At(file, 14), 1);
    EXPECT_EQ(U16At(file, 16), 1);
    EXPECT_EQ(U16At(file, 18), 3);
    EXPECT_EQ(U16At(file, 20), 2);

    // Save and clone both convert the snapshot back first, so they give the same messages as a
    // spriteset argument. An index equal to the number of images is the first invalid one: with 2
    // images, 0 and 1 are allowed. In "Invalid frame width 1 4 8" the numbers are the image's
    // index, the width of image 0 and the width found.
    const Case cases[] = {
        {"CreateSpriteset(4, 4, 1, 1, 1).save('../../x.rss')", Error("Invalid path: '../../x.rss'")},
        {"CreateSpriteset(4, 4, 1, 1, 1).save()", Error("vqSpritesetSave called with less than 1 parameters")},
        {"var s = CreateSpriteset(4, 4, 1, 1, 1); s.save.call({}, 'x.rss')",
         Error("vqSpritesetSave called on invalid object")},
        {"var s = CreateSpriteset(4, 4, 2, 1, 1); s.directions[0].frames[0].index = s.images.length; s.save('x.rss')",
         Error("spriteset.directions[0].frames[0].index is an invalid image index of 2")},
        {"var s = CreateSpriteset(4, 4, 2, 1, 1); s.images[1] = CreateSpriteset(8, 4, 1, 1, 1).images[0]; "
         "s.save('x.rss')",
         Error("Invalid frame width 1 4 8")},
        {"var s = CreateSpriteset(4, 4, 2, 1, 1); s.base.x1 = 1.5; s.clone()", Error("spriteset.base.x1 is invalid")},
        {"var s = CreateSpriteset(4, 4, 1, 1, 1); s.directions[0].frames[0].delay = -1; s.save('x.rss')",
         Error("spriteset.directions[0].frames[0].delay has an invalid value")},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
    // A snapshot that fails conversion must not leave a file behind, not even an empty one, so the
    // checks have to come before the file is opened for writing.
    EXPECT_FALSE(std::filesystem::exists("spritesets/x.rss"));
}

TEST_F(SpritesetObjectTest, CloneMakesAnUncachedResourceFromTheSnapshot) {
    WriteHero();
    // The images property cannot be replaced, but its elements can, so the clone sees image 1
    // twice. It must still get image objects of its own that refer back to the clone. Renaming a
    // direction of the clone afterwards shows that the original's snapshot is separate.
    EXPECT_EQ(Run("var a = LoadSpriteset('hero.rss');\n"
                  "a.directions[1].name = 'down'; a.images[0] = a.images[1];\n"
                  "var c = a.clone();\n"
                  "if (c.filename !== '' || c.directions[1].name !== 'down' || c.images.length !== 2) throw 'clone';\n"
                  "if (c.images[0] === a.images[1] || c.images[0].spriteset !== c) throw 'images';\n"
                  "c.directions[0].name = 'up';\n"
                  "if (a.directions[0].name !== 'north') throw 'shared';\n"
                  "c.save('copy.rss');\n"),
              "");
    // Image 0 of the clone was made from the pixels of image 1.
    CSpriteset copy;
    // The copy is loaded with the engine's own class because the script objects used here show no
    // pixels. It also stands in for checking the result of save, which the script ignores.
    ASSERT_TRUE(copy.Load(GetHostFileSystem(), "spritesets/copy.rss"));
    ASSERT_EQ(copy.GetNumImages(), 2);
    EXPECT_EQ(copy.GetImage(0), copy.GetImage(1));
    // Equal images alone would prove little, since two copies of the black image 0 would be equal
    // as well. The red pixel shows that both came from image 1.
    EXPECT_EQ(copy.GetImage(0).GetPixel(0, 0), (PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(copy.GetDirectionName(0), "up");
}

TEST_F(SpritesetObjectTest, ImagesOutliveTheirSpritesetObjectThroughTheBackReference) {
    // Only the image is held in a variable, so its spriteset survives solely through the
    // back-reference. The loop then makes 200 spritesets of 4 images as garbage, and after
    // collection just the 5 x 6 image and its mirrored twin may be left, hence 2. The loop sits in
    // a function that returns nothing, so its last spriteset doesn't become the value of a
    // top-level statement.
    EXPECT_EQ(Run("var image = CreateSpriteset(5, 6, 1, 1, 1).images[0];\n"
                  "GarbageCollect();\n"
                  "if (image.width !== 5 || image.spriteset.images[0] !== image) throw 'lost';\n"
                  "(function() { for (var i = 0; i < 200; ++i) CreateSpriteset(8, 8, 4, 1, 1); })();\n"
                  "GarbageCollect();\n"
                  "if (TestImageCount() !== 2) throw TestImageCount();\n"),
              "");
}

TEST_F(SpritesetObjectTest, ConversionChecksEveryPartInOrder) {
    // A failed conversion gives two reports: message is the first, naming the exact part at fault,
    // and shown is the text form of the whole argument, quoted by the second.
    struct Rejected {
        const char* script;  // run after kParts
        const char* message;
        const char* shown;
    };
    // Cases with two faults fix the order of the checks. The images property is fetched before
    // base is looked at, yet a bad base is reported ahead of a bad images value. All four corners
    // are read before any is tested, so a throwing y2 wins over an invalid x1; after that they are
    // tested as x1, y1, x2, y2. An array length of 4294967295 must be refused by its count, before
    // the missing elements are visited.
    const Rejected cases[] = {
        {"TakeSpriteset(5)", "Invalid object.", "5"},
        {"TakeSpriteset(null)", "Invalid object.", "null"},
        {"TakeSpriteset({get images() { throw 1; }})", "spriteset.images array property doesn't appear to exist.",
         "[object Object]"},
        {"delete o.base; TakeSpriteset(o)", "spriteset.base object is not a valid object.", "[object Object]"},
        {"Object.defineProperty(o, 'base', {get: function() { throw 1; }}); TakeSpriteset(o)",
         "spriteset.base object property doesn't appear to exist.", "[object Object]"},
        {"Object.defineProperty(o.base, 'y2', {get: function() { throw 1; }}); o.base.x1 = 'x'; TakeSpriteset(o)",
         "spriteset.base object is invalid.", "[object Object]"},
        {"o.base.x1 = 1.5; TakeSpriteset(o)", "spriteset.base.x1 is invalid", "[object Object]"},
        {"o.base.y1 = '2'; o.base.x2 = 1.5; TakeSpriteset(o)", "spriteset.base.y1 is invalid", "[object Object]"},
        {"delete o.base.x2; TakeSpriteset(o)", "spriteset.base.x2 is invalid", "[object Object]"},
        {"o.base.y2 = null; TakeSpriteset(o)", "spriteset.base.y2 is invalid", "[object Object]"},
        {"o.base = {x1: 0, y1: 0, x2: 1}; o.images = 1; TakeSpriteset(o)", "spriteset.base.y2 is invalid",
         "[object Object]"},
        {"o.images = {length: 1, 0: img}; TakeSpriteset(o)", "Invalid spriteset.images array.", "[object Object]"},
        {"delete o.images; TakeSpriteset(o)", "Invalid spriteset.images array.", "[object Object]"},
        {"o.images = []; TakeSpriteset(o)", "Invalid spriteset.images length", "[object Object]"},
        {"o.images.length = 4294967295; TakeSpriteset(o)", "Cannot allocate space for spriteset.images (4294967295)",
         "[object Object]"},
        {"o.images = [5]; TakeSpriteset(o)", "Invalid image: spriteset.images[0]", "[object Object]"},
        {"o.images = [img, {width: 4, height: 4}]; TakeSpriteset(o)", "Invalid image: spriteset.images[1]",
         "[object Object]"},
        {"o.images = [img, img, img]; o.images[1] = undefined; TakeSpriteset(o)", "Invalid image: spriteset.images[1]",
         "[object Object]"},
        {"Object.defineProperty(o.images, 1, {get: function() { throw 1; }}); TakeSpriteset(o)", "Invalid image 1",
         "[object Object]"},
        {"o.images[1] = CreateSpriteset(8, 4, 1, 1, 1).images[0]; TakeSpriteset(o)", "Invalid frame width 1 4 8",
         "[object Object]"},
        {"o.images.push(CreateSpriteset(4, 9, 1, 1, 1).images[0]); TakeSpriteset(o)", "Invalid frame height 2 4 9",
         "[object Object]"},
        {"delete o.directions; TakeSpriteset(o)", "Invalid spriteset.directions array.", "[object Object]"},
        {"Object.defineProperty(o, 'directions', {get: function() { throw 1; }}); TakeSpriteset(o)",
         "spriteset.directions array property doesn't appear to exist.", "[object Object]"},
        {"o.directions = []; TakeSpriteset(o)", "Invalid spriteset.directions length", "[object Object]"},
        {"o.directions[1] = 5; TakeSpriteset(o)", "Invalid spriteset.directions[1] object", "[object Object]"},
        {"Object.defineProperty(o.directions[1], 'name', {get: function() { throw 1; }}); TakeSpriteset(o)",
         "spriteset.directions[1].name property doesn't appear to exist.", "[object Object]"},
        {"delete o.directions[1].frames; TakeSpriteset(o)",
         "spriteset.directions[1].frames property doesn't appear to exist.", "[object Object]"},
        {"o.directions[0].frames = {get length() { throw 1; }}; TakeSpriteset(o)",
         "Invalid spriteset.directions[0].frames array length.", "[object Object]"},
        {"o.directions[0].frames = []; TakeSpriteset(o)", "Invalid spriteset.directions[0].frames length",
         "[object Object]"},
        {"o.directions[1].frames[1] = 'frame'; TakeSpriteset(o)", "Invalid spriteset.directions[1].frames[1] object",
         "[object Object]"},
        {"Object.defineProperty(o.directions[1].frames[1], 'index', {get: function() { throw 1; }});\n"
         "TakeSpriteset(o)",
         "spriteset.directions[1].frames[1].index property doesn't appear to exist.", "[object Object]"},
        {"o.directions[1].frames[1].index = 2; TakeSpriteset(o)",
         "spriteset.directions[1].frames[1].index is an invalid image index of 2", "[object Object]"},
        {"o.directions[0].frames[1].index = -1; TakeSpriteset(o)",
         "spriteset.directions[0].frames[1].index is an invalid image index of -1", "[object Object]"},
        {"Object.defineProperty(o.directions[1].frames[0], 'delay', {get: function() { throw 1; }});\n"
         "TakeSpriteset(o)",
         "spriteset.directions[1].frames[0].delay property doesn't appear to exist.", "[object Object]"},
        {"o.directions[1].frames[0].delay = -1; TakeSpriteset(o)",
         "spriteset.directions[1].frames[0].delay has an invalid value", "[object Object]"},
    };
    for (const Rejected& test : cases) {
        // The first report is only printed and doesn't reach Run's result, so standard output has
        // to be captured around the call. The capture ends straight after it, which keeps the
        // test's own failure messages visible.
        testing::internal::CaptureStdout();
        // kParts runs again in front of each case, so the damage one case does to o cannot reach
        // the next.
        std::string error = Run(std::string(kParts) + test.script);
        std::string printed = testing::internal::GetCapturedStdout();
        // Both reports come from the script's last line.
        const std::string line = std::to_string(5 + std::count(test.script, test.script + strlen(test.script), '\n'));
        const std::string heading = "Script error in 'test.js', line: " + line + "\n\n";
        EXPECT_EQ(printed, heading + test.message + "\n" + heading +
                               "TakeSpriteset - Argument 0, invalid Spriteset...\n\"" + test.shown + "\"\n")
            << test.script;
        // Both reports start with the same heading, so the search runs from the end to find the
        // second one. Run must return that one and not the more detailed first report.
        EXPECT_EQ(error, printed.substr(printed.rfind(heading))) << "the argument message is the error text";
    }
}

TEST_F(SpritesetObjectTest, ConversionAcceptsPlainScriptData) {
    // Base corners and frame values follow different rules: a base corner must already be an
    // integral number, so '2' is refused there, while an index of '1' or a delay of '7' is
    // converted. Corners in descending order are accepted and kept as they are. In the last case
    // the base is 0,0,4,4 because CreateSpriteset takes the frame size for the far corner, where
    // the plain object o has 3,3.
    const Case cases[] = {
        {"if (TakeSpriteset(o) !== '4x4 2 base 0,0,3,3 a:0/1,1/2 b:1/3,0/4') throw TakeSpriteset(o);", ""},
        // A missing delay reads as undefined and converts to 0; a missing
        // name becomes its text form; integral doubles count as integers.
        {"delete o.directions[0].frames[0].delay; delete o.directions[1].name; o.base.x1 = 2.0; o.base.x2 = 1;\n"
         "if (TakeSpriteset(o) !== '4x4 2 base 2,0,1,3 a:0/0,1/2 undefined:1/3,0/4') throw TakeSpriteset(o);",
         ""},
        // Frame indices and delays convert like integer arguments.
        {"o.directions[0].frames[0] = {index: '1', delay: '7'};\n"
         "if (TakeSpriteset(o) !== '4x4 2 base 0,0,3,3 a:1/7,1/2 b:1/3,0/4') throw TakeSpriteset(o);",
         ""},
        // The object a spriteset object was made from converts as it is.
        {"if (TakeSpriteset(s) !== '4x4 2 base 0,0,4,4 unnamed:0/8,0/8 unnamed:0/8,0/8') throw TakeSpriteset(s);", ""},
    };
    // An empty error means that the comparison inside the script held; on a mismatch the script
    // throws the text it got, which then appears in the failure output.
    for (const Case& test : cases) EXPECT_EQ(Run(std::string(kParts) + test.script), test.error) << test.script;
}

}  // namespace
}  // namespace map_script_test
