// The particle objects from scripts run in-process on a real script host and
// engine services, with the talvek_gl driver (headless Mesa) as the screen.
// Test functions hand results back:
//   Report(text)      appends text and a line feed to the report
//   Collect()         runs a full garbage collection now
//   ClearScreen()     clears the back buffer
//   Pixel(x, y)       "r,g,b" of a screen pixel
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/script/binding_script.h"
#include "engine/script/script_host.h"
#include "tests/script/temp_game_folder.h"
#include "tests/video/driver_test.h"

namespace {

// Runs particle scripts in-process and compares what they report with exact text. Run evaluates a
// script on a fresh ScriptHost; the script calls the native functions of kTestModule, and Report
// gathers its lines in this string. The module is registered once for the suite, while SetUp
// empties the string before each test. Because the string outlives the hosts, several Run calls
// within one test add to the same report. Errors travel separately, as Run's return value.
std::string g_report;

// The argument is converted before anything is appended, so a failed conversion leaves the report
// as it was and is passed on to the script engine as the call's failure.
bool Report(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    g_report += text + "\n";
    return call.Done();
}

// Collecting at a chosen moment, even from inside a particle callback, shows whether objects that
// no script variable refers to are still kept alive by the system that holds them.
bool Collect(ScriptCall& call) {
    JS_GC(call.cx);
    return call.Done();
}

bool ClearScreen(ScriptCall& call) {
    talvek_test::ResetTestScreen();
    return call.Done();
}

// Both coordinates must convert before the screen is read. Alpha is left out of the text, so
// expectations compare colour alone.
bool Pixel(ScriptCall& call) {
    int x, y;
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    const PixelRGBA p = talvek_test::ScreenPixel(x, y);
    return call.ReturnString(std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue));
}

// The number in each row matches how many arguments the function reads.
const ScriptFunction kTestFunctions[] = {
    {"Report", 1, Report},
    {"Collect", 0, Collect},
    {"ClearScreen", 0, ClearScreen},
    {"Pixel", 2, Pixel},
};
// Registration takes the address of this object, so it has static storage instead of belonging to
// a fixture that is destroyed after each test.
const ScriptModule kTestModule(kTestFunctions);

class ParticleScriptTest : public talvek_test::DriverTest {
protected:
    // A static function here hides the one in DriverTest, so the base setup has to be called by
    // name; without that call the driver suite would not be set up.
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        RegisterScriptModule(&kTestModule);
    }
    // The report is global and would otherwise carry lines from one test into the next.
    void SetUp() override {
        DriverTest::SetUp();
        g_report.clear();
    }

    // Runs script on a host of its own: "" when it ran to its end, else the
    // error text. Every object is gone afterwards.
    std::string Run(const std::string& script) {
        // The host is local, so it is destroyed on return. The error text is copied into the
        // returned string before that happens.
        ScriptHost host(&folder_.engine());
        return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
    }

    // Belongs to the fixture and therefore outlives each host that Run builds on its engine
    // services.
    TempGameFolder folder_;
};

TEST_F(ParticleScriptTest, SystemsHaveTheirSubObjectsAndProperties) {
    // Assignments that do not fit are mostly dropped without an error: body stays an object after
    // null, and blend modes 9 and -1 leave ADD in place. A callback set to 5 reads back as null.
    // Damping is printed with six digits so that a stored 0.1 that is not exact still matches.
    ASSERT_EQ(Run(R"(
        var p = CreateParticleSystemParent(), c = CreateParticleSystemChild(-5);
        Report([p.type, c.type, PS_PARENT, PS_CHILD, c.swarm.capacity(), c.id - p.id].join(' '));
        c.swarm.grow();
        Report(c.swarm.size());
        Report(Object.keys(p).join(',') + ' / ' + Object.keys(c).join(','));
        Report(typeof c.swarm.renderer + ' ' + (p.swarm === undefined) + ' ' + (c.descendants === undefined));
        p.body = null;
        Report(typeof p.body);
        p.group = 7; p.halted = true; p.cursed = 1;
        Report([p.group, p.halted, p.hidden, p.cursed].join(' '));
        c.body.x = 1.5; c.body.life = 0.25; c.updater.damping = 0.1;
        Report([c.body.x, c.body.life, c.body.y, c.updater.damping.toFixed(6)].join(' '));
        c.renderer.blend_mode = ADD; c.renderer.blend_mode = 9; c.renderer.blend_mode = -1;
        c.renderer.disabled = true; c.renderer.offset_x = -3; c.swarm.renderer.offset_y = 4;
        Report([c.renderer.blend_mode, c.renderer.disabled, c.renderer.offset_x, c.swarm.renderer.offset_y,
                c.swarm.renderer.disabled, c.renderer.texture === null].join(' '));
        var f = function() {};
        c.callback.on_birth = f; c.callback.on_update = 5;
        Report((c.callback.on_birth === f) + ' ' + c.callback.on_update + ' ' + c.callback.on_death);
        var img = CreateSurface(1, 1, CreateColor(1, 2, 3)).createImage();
        c.renderer.texture = img;
        Report(c.renderer.texture === img);
    )"),
              "");
    // In the first line the fifth value is the capacity, where -5 became 0, and the last is the id
    // difference of two systems created in a row. With no capacity, grow() leaves the size at 0.
    // The disabled flags come back as the numbers 1 and 0, unlike halted and hidden, which come
    // back as booleans.
    EXPECT_EQ(g_report,
              "0 1 0 1 0 1\n"
              "0\n"
              "body,initializer,updater,renderer,callback,descendants / body,initializer,updater,renderer,callback,swarm\n"
              "object true true\n"
              "object\n"
              "7 true false true\n"
              "1.5 0.25 0 0.100000\n"
              "4 1 -3 4 0 true\n"
              "true null null\n"
              "true\n");
}

TEST_F(ParticleScriptTest, InitializerParametersComeAndGoAsPlainObjects) {
    // Bounds that are missing or not numbers read back as 0, as with max "x" and the absent y.min.
    // Passing a shape to getPosParams picks which ranges are returned without changing the current
    // shape, so the last value of the third line is still 1.
    ASSERT_EQ(Run(R"(
        var i = CreateParticleSystemChild(1).initializer;
        i.setAgingParams({min: 0.5, max: "x"});
        var a = i.getAgingParams();
        Report(a.min + ' ' + a.max);
        i.setPosParams({shape: PS_SHAPE_RECTANGLE, x: {min: -1, max: 2}, y: {max: 3}});
        var r = i.getPosParams();
        Report([r.shape, r.x.min, r.x.max, r.y.min, r.y.max, r.angle === undefined].join(' '));
        var e = i.getPosParams(PS_SHAPE_ELLIPSE);
        Report([e.shape, e.angle.min, e.a.max, e.b.min, e.x === undefined, i.getPosParams().shape].join(' '));
        Report(Object.keys(i.getPosParams(PS_SHAPE_NULL)).join(','));
        i.setPosParams({shape: 2.5, angle: {min: 1}});
        Report(i.getPosParams().shape + ' ' + i.getPosParams(2).angle.min);
        i.setVelParams({mode: PS_ORIENTATION_IMPLICIT, a: {min: 1, max: 2}, b: 7});
        i.setVelParams({mode: 5});
        var v = i.getVelParams();
        Report([v.mode, v.a.min, v.a.max, v.b.max, v.angle.max].join(' '));
    )"),
              "");
    // The fifth line shows that shape 2.5 drops the whole call: the shape stays 1 and the
    // ellipse's angle.min stays 0. In the sixth, mode 5 leaves mode 1 and the a range 1 to 2 as
    // they were, and b given as the number 7 reads back with a max of 0.
    EXPECT_EQ(g_report,
              "0.5 0\n"
              "1 -1 2 0 3 true\n"
              "2 0 0 0 true 1\n"
              "shape\n"
              "1 0\n"
              "1 1 2 0 0\n");
}

TEST_F(ParticleScriptTest, BadArgumentsAndRefusedOperationsReportTheirMessages) {
    // Messages are matched as substrings, since the full error text may carry more around them.
    // The loop gives each script a host of its own, so one failure cannot affect the next case.
    // Two billion particles must be refused with a message, both at creation and in reserve().
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"CreateParticleSystemChild();", "CreateParticleSystemChild called with less than 1 parameters"},
        {"CreateParticleSystemChild(1).initializer.setPosParams({shape: 3});", "Invalid shape specified!"},
        {"CreateParticleSystemChild(1).initializer.getPosParams(3);", "Invalid shape specified!"},
        {"CreateParticleSystemChild(1).body.x = 'text';", "\n\nInvalid double.\n"},
        {"CreateParticleSystemChild(1).updater.force_x = true;", "\n\nInvalid double.\n"},
        {"CreateParticleSystemParent().group = {valueOf: function() { throw 1; }};", "Invalid integer."},
        {"CreateParticleSystemParent().halted = {};", "Invalid boolean (parameter is an object)"},
        {"CreateParticleSystemChild(1).renderer.texture = 5;", "\n\nInvalid image object\n"},
        {"CreateParticleSystemParent().adopt(5);",
         "vqParticleSystemParentAdopt - Argument 0, invalid ParticleSystem...\n\"5\""},
        {"CreateParticleSystemParent().host(CreateParticleSystemChild(1).body);", "invalid ParticleSystem..."},
        {"var p = CreateParticleSystemParent(); p.adopt(p);",
         "adopt() failed: a particle system cannot become its own descendant"},
        {"var p = CreateParticleSystemParent(), q = CreateParticleSystemParent(); q.host(p); p.host(q);",
         "host() failed: a particle system cannot become its own descendant"},
        {"CreateParticleSystemParent().update.call(CreateParticleSystemChild(1));",
         "vqParticleSystemParentUpdate called on invalid object"},
        {"CreateParticleSystemChild(2000000000);",
         "CreateParticleSystemChild() failed: not enough memory for 2000000000 particles"},
        {"CreateParticleSystemChild(1).swarm.reserve(2000000000);",
         "reserve() failed: not enough memory for 2000000000 particles"},
        {"CreateParticleSystemParent().descendants.apply(null);",
         "vqParticleDescendantsApply - Argument 0, invalid FunctionObject...\n\"null\""},
        {"var c = CreateParticleSystemChild(1); c.callback.on_update = function() { throw new Error('boom'); };"
         " c.update();",
         "Error: boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string error = Run(c.script);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A texture that is refused leaves none.
    ASSERT_NE(Run("var c = CreateParticleSystemChild(1);"
                  " c.renderer.texture = CreateSurface(1, 1, CreateColor(0, 0, 0)).createImage();"
                  " Report(c.renderer.texture !== null); try { c.renderer.texture = 'x'; } finally {}"),
              "");
    // None of the scripts in the table calls Report, so the single line comes from the check made
    // before the refused assignment.
    EXPECT_EQ(g_report, "true\n");
}

TEST_F(ParticleScriptTest, TheDescendantListHandsBackTheVeryObjectsItHolds) {
    // The comparisons use ===, so a new wrapper around the same system would fail them. The list
    // starts as a, b, c, a; unique() leaves a, b, c. The sort then moves c ahead of b because
    // their groups are 1 and 2, while a stays before c because the comparison returns true for
    // equal groups.
    ASSERT_EQ(Run(R"(
        var p = CreateParticleSystemParent(), d = p.descendants;
        var a = CreateParticleSystemChild(0), b = CreateParticleSystemChild(0), c = CreateParticleSystemParent();
        a.group = 1; b.group = 2; c.group = 1;
        p.host(a); p.host(b); p.adopt(c); p.host(a);
        Report([d.size(), d.get(b.id) === b, d.get(-1) === null, d.contains(c.id), d.containsGroup(3)].join(' '));
        var g = d.getGroup(1);
        Report([g.length, g[0] === a, g[1] === c, g[2] === a].join(' '));
        d.unique();
        Report(d.size());
        d.sort(function(x, y) { return x.group <= y.group; });
        var order = [];
        d.apply(function() { order.push(this === a ? 'a' : this === b ? 'b' : 'c'); });
        Report(order.join(''));
        var x = d.extract(c.id);
        Report((x === c) + ' ' + d.size() + ' ' + d.extract(c.id));
        var eg = d.extractGroup(1);
        Report(eg.length + ' ' + (eg[0] === a) + ' ' + d.size() + ' ' + d.extractGroup(1).length);
        p.adopt(a); p.adopt(a); p.host(b); d.remove(a.id);
        Report(d.size());
        p.host(a); d.removeGroup(2);
        Report(d.size());
        d.clear();
        Report(d.size());
    )"),
              "");
    // After both extractions only b is left. Adopting a twice and hosting b gives b, a, a, b, and
    // removing a by id takes both copies, leaving 2. Hosting a again gives b, b, a, and removing
    // group 2 leaves 1. A second extract gives null, whereas a second extractGroup gives an empty
    // array.
    EXPECT_EQ(g_report,
              "4 true true true false\n"
              "3 true true true\n"
              "3\n"
              "acb\n"
              "true 2 null\n"
              "1 true 1 0\n"
              "2\n"
              "1\n"
              "0\n");
}

// Systems held only by their parent survive collections, and callbacks that
// clear, kill, extract or collect while the parent walks its list are safe.
TEST_F(ParticleScriptTest, CallbacksMayChangeTheTreeDuringUpdateAndRender) {
    // The script is meant to end in an error, so Run's result is searched for the message and the
    // reports come before the last adopt(). The children are created inside a function and r is
    // set to null, so that no script variable keeps them alive across Collect().
    ASSERT_NE(Run(R"(
        var p = CreateParticleSystemParent();
        (function() {
            for (var i = 0; i < 20; ++i) {
                var c = CreateParticleSystemChild(10);
                c.swarm.resize(10);
                c.group = i;
                p.adopt(c);
            }
        })();
        Collect();
        var groups = [];
        p.descendants.apply(function() { groups.push(this.group + ':' + this.swarm.size()); });
        Report(groups.slice(0, 3).join(' ') + ' ' + groups.length);

        var calls = 0;
        p.descendants.apply(function() {
            this.callback.on_update = function() { calls++; p.descendants.clear(); Collect(); p.kill(); };
            this.callback.on_render = function() { calls++; p.descendants.clear(); Collect(); };
        });
        p.update();
        Report(calls + ' ' + p.descendants.size() + ' ' + p.isDead());
        p.revive();
        var r = CreateParticleSystemChild(1);
        r.callback.on_render = function() { calls++; p.descendants.extract(this.id); Collect(); };
        p.adopt(r); r = null;
        p.render();
        Report(calls + ' ' + p.descendants.size());

        // on_death and on_birth from the parent get it as argument, from
        // kill and revive null.
        var q = CreateParticleSystemParent(), k = CreateParticleSystemChild(0), seen = [];
        k.callback.on_death = function(parent) { seen.push('death ' + (this === k) + ' ' + (parent === q)); };
        k.callback.on_birth = function(parent) { seen.push('birth ' + (parent === q ? 'q' : parent)); };
        q.adopt(k);
        k.body.aging = 1;
        q.update();
        k.kill(); k.revive();
        Report(seen.join(', '));

        // on_birth that would make a loop is refused afterwards.
        var loop = CreateParticleSystemParent();
        loop.callback.on_birth = function(parent) { loop.host(parent); };
        try { q.adopt(loop); } finally { Report('unreached'); }
    )")
                  .find("adopt() failed: a particle system cannot become its own descendant"),
              std::string::npos);
    // One update call is counted for 20 children because the first callback clears the list the
    // parent is walking. In the last line, an aging of 1 takes the body's life from 1 to 0, so one
    // update brings both a death and a new birth from q. The word unreached is absent: the refused
    // adopt() ends the script without running its finally block.
    EXPECT_EQ(g_report,
              "0:10 1:10 2:10 20\n"
              "1 0 true\n"
              "2 0\n"
              "birth q, death true true, birth q, death true false, birth null\n");
}

TEST_F(ParticleScriptTest, SortKeepsEqualElementsInOrderAndGivesWayToChanges) {
    // Labels join the group and the creation index, so 14 means group 1, fifth created. Returning
    // <= gives true for equal groups, which keeps them in their earlier order; with a plain < they
    // would compare as false and the second would go first.
    ASSERT_EQ(Run(R"(
        var p = CreateParticleSystemParent(), d = p.descendants, all = [];
        for (var i = 0; i < 9; ++i) { var c = CreateParticleSystemChild(0); c.group = [2, 1, 2, 0, 1, 2, 0, 0, 1][i]; all.push(c); p.host(c); }
        d.sort(function(a, b) { return a.group <= b.group; });
        var text = [];
        d.apply(function() { text.push(this.group + '' + all.indexOf(this)); });
        Report(text.join(' '));
        // Only false puts the second first.
        d.sort(function(a, b) { return 0; });
        text = [];
        d.apply(function() { text.push(all.indexOf(this)); });
        Report(text.join(' '));
        // A comparison that changes the list wins over the sort.
        var removed = false;
        d.sort(function(a, b) { if (!removed) { d.remove(a.id); removed = true; } return false; });
        Report(d.size());
    )"),
              "");
    // The second line repeats the first line's order without the groups, because a result of 0 is
    // not false and so moves nothing. The final 8 is 9 less the one system removed inside the
    // comparison: the sorted list of 9 is not written back over the change.
    EXPECT_EQ(g_report,
              "03 06 07 11 14 18 20 22 25\n"
              "3 6 7 1 4 8 0 2 5\n"
              "8\n");
    // A comparison that fails ends the script with its error.
    EXPECT_NE(Run("var p = CreateParticleSystemParent(); p.host(CreateParticleSystemChild(0));"
                  " p.host(CreateParticleSystemChild(0)); p.descendants.sort(function() { throw new Error('no'); });")
                  .find("Error: no"),
              std::string::npos);
}

// Textures are drawn with their top-left corner at the truncated position
// plus the offsets; read back from the screen.
TEST_F(ParticleScriptTest, RenderDrawsParticlesAndBodiesOnTheScreen) {
    // The body at 20.9 is drawn from pixel 20, and its 2 by 2 texture covers 20 to 21 across and
    // 10 to 11 down. Both particles sit at 20.9 + 5, and the offset of 2 puts them at pixel 27,
    // leaving 24 black. The screen is cleared before each drawing because ADD would build on the
    // previous one.
    ASSERT_EQ(Run(R"(
        var img = CreateSurface(2, 2, CreateColor(100, 0, 0)).createImage();
        var c = CreateParticleSystemChild(3);
        c.renderer.texture = img;
        c.swarm.renderer.texture = img;
        c.swarm.renderer.offset_x = 2;
        c.body.x = 20.9; c.body.y = 10;
        c.initializer.setPosParams({shape: PS_SHAPE_RECTANGLE, x: {min: 5, max: 5}, y: {min: 0, max: 0}});
        c.swarm.resize(2);
        function show(label) {
            ClearScreen(); c.render();
            Report(label + ': ' + [Pixel(20, 10), Pixel(21, 11), Pixel(27, 10), Pixel(24, 10)].join(' '));
        }
        show('drawn');
        c.swarm.renderer.blend_mode = ADD;
        show('added');
        c.hidden = true;
        show('hidden');
        c.hidden = false; c.kill();
        show('dying');
        c.revive(); c.swarm.renderer.disabled = true; c.renderer.offset_y = 1;
        show('disabled');
        var p = CreateParticleSystemParent();
        p.renderer.texture = img; p.body.x = 40; p.body.y = 30;
        p.host(c);
        ClearScreen(); p.render();
        Report('parent: ' + Pixel(40, 30) + ' ' + Pixel(20, 11));
    )"),
              "");
    // Two particles on the same spot give 100 + 100 = 200 under ADD, but 100 with the default
    // mode. A killed child still draws its particles though not its body. With offset_y at 1 the
    // body covers rows 11 and 12, so pixel 20,10 turns black while 21,11 stays red. Hosting leaves
    // the child's own position alone, so it still appears at 20,11 next to the parent's texture.
    EXPECT_EQ(g_report,
              "drawn: 100,0,0 100,0,0 100,0,0 0,0,0\n"
              "added: 100,0,0 100,0,0 200,0,0 0,0,0\n"
              "hidden: 0,0,0 0,0,0 0,0,0 0,0,0\n"
              "dying: 0,0,0 0,0,0 200,0,0 0,0,0\n"
              "disabled: 0,0,0 100,0,0 0,0,0 0,0,0\n"
              "parent: 100,0,0 100,0,0\n");
}

TEST_F(ParticleScriptTest, HaltedSystemsAreDrawnButNotUpdated) {
    // Three rounds of update and render are made: the first counts in both, the halted one only as
    // a render, the hidden one only as an update, which gives 2 and 2.
    ASSERT_EQ(Run(R"(
        var c = CreateParticleSystemChild(1), updates = 0, renders = 0;
        c.callback.on_update = function() { updates++; };
        c.callback.on_render = function() { renders++; };
        c.update(); c.render();
        c.halted = true; c.update(); c.render();
        c.halted = false; c.hidden = true; c.update(); c.render();
        Report(updates + ' ' + renders);
        var clone = c.clone();
        clone.update();
        Report((clone.id != c.id) + ' ' + clone.hidden + ' ' + clone.swarm.capacity() + ' ' + updates);
    )"),
              "");
    // The closing 3 shows that the clone carries the original's on_update function, since updating
    // the clone raises the same counter from 2. It is also hidden like its source, but has an id
    // of its own.
    EXPECT_EQ(g_report, "2 2\ntrue true 1 3\n");
}

}  // namespace
