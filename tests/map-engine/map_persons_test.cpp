// Persons in-process: commands and movement, obstruction, following, person
// scripts that create and destroy persons, input attachment, data, and the
// triggers and zones a walking input person fires in the loop.
#include "engine/map/spriteset.h"
#include "tests/map-engine/map_engine_fixture.h"

namespace map_engine_test {
namespace {

// walker.rss: 16 x 16 frames, base (0, 0, 15, 15), directions north, east,
// south and west with two frames of delay 3 each.
void WriteWalker(const std::string& path) {
    CSpriteset walker;
    ASSERT_TRUE(walker.Create(16, 16, 2, 4, 0));
    const char* names[4] = {"north", "east", "south", "west"};
    // A failed ASSERT returns from WriteWalker alone, not from the SetUp that calls it; SetUp runs
    // on, but gtest then skips the test body because a fatal failure is on record.
    for (int d = 0; d < 4; ++d) {
        walker.SetDirectionName(d, names[d]);
        ASSERT_TRUE(walker.InsertFrame(d, 0, SpriteFrame{0, 3}));
        ASSERT_TRUE(walker.InsertFrame(d, 1, SpriteFrame{1, 3}));
    }
    // The corners are inclusive and the base is centred on the person, so it covers x - 7 to x +
    // 8, and the same in y. The positions the tests use follow from this: at x 91 the right edge
    // is 99, at x 92 it is 100. Changing the base moves every such number.
    walker.SetBase(SpriteBase{0, 0, 15, 15});
    walker.CopyBaseToUnscaled();
    ASSERT_TRUE(walker.Save(GetHostFileSystem(), path.c_str()));
}

// Gives each test a walker spriteset and a map with two walls and one animated tile. Many expected
// coordinates below depend on these walls and on the start position, so a change in SetUp has to
// be carried into the scripts.
class MapPersonsTest : public MapEngineFixture {
protected:
    void SetUp() override {
        MapEngineFixture::SetUp();
        WriteWalker("spritesets/walker.rss");
        // Tile 0 turns into tile 1 after one update; tile 1 has a line across
        // its middle, tile 2 nothing.
        TestMap map = PlainMap();
        // Tile 1 carries no animation flag, so its own next value of 0 does not lead back to tile
        // 0. With a delay of 0 a single UpdateMapEngine is enough for the change.
        map.tiles[0].animated = true, map.tiles[0].delay = 0, map.tiles[0].next = 1;
        // Tile coordinates. In cell (1, 1), which starts at pixel (16, 16), the line lies at map y
        // 24 from x 16 to 31, the spot the obstruction test probes with (24, 24).
        map.tiles[1].segments.push_back({0, 8, 15, 8});
        // The layer is 192 x 160 pixels with 16-pixel tiles. Cell (1, 1) is the one animated cell;
        // the rest hold tile 2 and block nothing, so elsewhere the layer's segments are what stops
        // a person.
        map.layers[0] = MakeLayer(12, 10, [](int x, int y) { return x == 1 && y == 1 ? 0 : 2; });
        // Layer segments are in map pixels, unlike the tile's. This one spans the full height of
        // 160; the next ends at x 99, just left of it, so the two close off the corner the persons
        // start in.
        map.layers[0].segments.push_back({100, 0, 100, 160});  // a wall across the map
        map.layers[0].segments.push_back({0, 40, 99, 40});     // and one along it
        // The start is clear of both walls: the base covers 73 to 88 in x and y. Persons created
        // before the map opens are found here, one on top of another, which is why tests with
        // several persons move them apart first.
        map.start_x = 80;
        map.start_y = 80;
        WriteMap("a.rmp", map);
    }

    // body runs in the entry script of a.rmp; the engine ends after it.
    std::string InMap(const std::string& setup, const std::string& body) {
        // The setup runs before the map opens and the body while it is open. Quote turns the body
        // into a string literal, since it is handed over as script text. Run gives back the error
        // text, empty on success. An error in the body skips ExitMapEngine, but each call sets the
        // default entry script afresh before it opens the map, so a script left by a failed run is
        // replaced.
        return Run(setup + "\nSetDefaultMapScript(SCRIPT_ON_ENTER_MAP, " + Quote(body + "\nExitMapEngine();") +
                   ");\nMapEngine('a.rmp', 60);\nSetDefaultMapScript(SCRIPT_ON_ENTER_MAP, '');\n");
    }
};

// Each UpdateMapEngine call in the script advances the map by one step, so the checks can sit
// between single updates. A command queued with true is carried out together with the one after
// it; one queued with false ends the person's turn for that update.
TEST_F(MapPersonsTest, CommandsMoveTurnAndAnimate) {
    // The blocked move starts at x 91: one step more would put the right edge at 100, on the wall.
    // Its next frame change is set to 1, so a move that counted would have shown frame 1. The
    // slide starts at y 48, where the top edge is 41: north would put it on the wall at 40, so
    // that half is refused and the east half takes x from 60 to 61. GetPersonVector with true
    // still tells the last movement after an idle update, with false it drops to 0.
    EXPECT_EQ(InMap("CreatePerson('p', 'walker.rss', false);",
                    "expect(GetPersonX('p') + ',' + GetPersonY('p'), '80,80', 'placed at the start');"
                    "QueuePersonCommand('p', COMMAND_MOVE_EAST, false); UpdateMapEngine();"
                    "expect(GetPersonX('p'), 81); expect(GetPersonVector('p', false), 1);"
                    "SetPersonSpeed('p', 2); QueuePersonCommand('p', COMMAND_MOVE_SOUTH, false); UpdateMapEngine();"
                    "expect(GetPersonY('p'), 82); expect(GetPersonVector('p', false), 4);"
                    "UpdateMapEngine(); expect(GetPersonVector('p', false), 0); expect(GetPersonVector('p', true), 4);"
                    "expect(GetPersonFrame('p'), 0, 'two moves of a delay of 3');"
                    "QueuePersonCommand('p', COMMAND_ANIMATE, false); UpdateMapEngine();"
                    "expect(GetPersonFrame('p'), 1, 'the third');"
                    "QueuePersonCommand('p', COMMAND_FACE_WEST, true); QueuePersonCommand('p', COMMAND_WAIT, false);"
                    "UpdateMapEngine(); expect(GetPersonDirection('p'), 'west');"
                    "expect(IsCommandQueueEmpty('p'), true, 'an immediate command and the next in one update');"
                    // A blocked move leaves the person where it was and the frame as it was.
                    "SetPersonSpeed('p', 1); SetPersonXYFloat('p', 91, 80); SetPersonFrame('p', 0); SetPersonFrameNext('p', 1);"
                    "QueuePersonCommand('p', COMMAND_MOVE_EAST, false); UpdateMapEngine();"
                    "expect(GetPersonX('p') + ' ' + GetPersonFrame('p'), '91 0', 'blocked by the wall');"
                    // A diagonal slides along the wall above.
                    "SetPersonXYFloat('p', 60, 48);"
                    "QueuePersonCommand('p', COMMAND_MOVE_NORTH, true); QueuePersonCommand('p', COMMAND_MOVE_EAST, true);"
                    "QueuePersonCommand('p', COMMAND_FACE_NORTH, false); UpdateMapEngine();"
                    "expect(GetPersonX('p') + ',' + GetPersonY('p'), '61,48', 'slid east');"
                    // Frame revert: the 11th update without movement shows frame 0.
                    "SetPersonFrameRevert('p', 10); SetPersonFrame('p', 1);"
                    "for (var i = 0; i < 10; ++i) UpdateMapEngine(); expect(GetPersonFrame('p'), 1, 'after 10');"
                    "UpdateMapEngine(); expect(GetPersonFrame('p'), 0, 'after 11');"),
              "");
}

// An error ends the script it occurs in, so each bad call needs a map run of its own and cannot
// share one long script as the passing checks do.
TEST_F(MapPersonsTest, BadCommandsAndScriptIndicesFailAtBothEnds) {
    // The texts are matched as the engine words them, including inner lines that name another
    // function: CallPersonScript with index 5 reports a SetPersonScript() line. 1e300 is finite as
    // a script number but far beyond the range of a float, about 3.4e38, and gets the same message
    // as an infinity. A following distance of 0 is refused here because a leader is named; with an
    // empty leader it ends the following.
    const struct {
        std::string body;
        std::string error;
    } cases[] = {
        {"QueuePersonCommand('p', -1, false)", "QueuePersonCommand() failed\nInvalid command"},
        {"QueuePersonCommand('p', 15, false)", "QueuePersonCommand() failed\nInvalid command"},
        {"SetPersonScript('p', -1, '')", "SetPersonScript() failed\nSetPersonScript() - script does not exist"},
        {"CallPersonScript('p', 5)", "CallPersonScript() failed\nSetPersonScript() - script does not exist"},
        {"SetDefaultPersonScript(5, '')", "SetDefaultPersonScript() failed\nSetDefaultPersonScript() - script does not exist"},
        {"SetPersonX('nobody', 1)", "SetPersonX() failed\nPerson 'nobody' doesn't exist"},
        {"SetPersonDirection('p', 'up')", "SetPersonDirection() failed\nPerson 'p' direction 'up' doesn't exist"},
        {"SetPersonLayer('p', 3)", "SetPersonLayer() failed\nInvalid layer index: 3"},
        {"SetPersonXYFloat('p', NaN, 0)", "Person positions must be finite numbers"},
        {"SetPersonSpeed('p', Infinity)", "Person speeds must be finite numbers"},
        {"SetPersonScaleFactor('p', 1e300, 1)", "Scale factors must be finite numbers"},
        {"SetPersonAngle('p', NaN)", "Angle must be a finite number"},
        {"GetPersonAngle('nobody')", "Could not find person 'nobody'"},
        {"SetPersonBase('nobody', 0, 0, 1, 1)", "Could not set the personbase for person 'nobody'"},
        {"GetPersonVector('nobody', true)", "GetPersonVectorXY() failed\nPerson 'nobody' doesn't exist"},
        {"DoesPersonExist('')", "DoesPersonExist: empty person name given"},
        {"GetCurrentPerson()", "GetCurrentPerson() failed\nGetCurrentPerson() called outside of person script"},
        {"QueuePersonScript('p', null, true)", "Null script."},
        {"FollowPerson('p', 'p', 1)", "FollowPerson() failed\nCircular reference in following chain"},
        {"FollowPerson('p', 'nobody', 1)", "FollowPerson() failed\nLeader person 'nobody' not found"},
        {"FollowPerson('nobody', 'p', 1)", "FollowPerson() failed\nFollower person 'nobody' not found"},
        {"CreatePerson('q', 'walker.rss', false); FollowPerson('q', 'p', 0)", "Invalid following distance: 0"},
        {"CreatePerson('s', 'missing.rss', false)", "CreatePerson() failed\nCould not load spriteset: 'missing.rss'\nPerson: name=[s]"},
        {"GetCameraPerson()", "GetCameraPerson() failed\nCamera not attached!"},
        {"GetInputPerson()", "GetInputPerson() failed\nInput not attached!"},
    };
    // The person is created with true, so it belongs to its map and need not pile up under the
    // same name from case to case.
    for (const auto& test : cases) {
        const std::string error = InMap("", "CreatePerson('p', 'walker.rss', true);" + test.body);
        // The expected text is searched for, not compared, as the message may hold more around it.
        // A call that wrongly succeeds gives an empty string, which contains none of the texts, so
        // it fails here too. EXPECT lets the remaining cases run.
        EXPECT_NE(error.find(test.error), std::string::npos) << test.body << "\n" << error;
    }
}

// The queries take a position to try and leave the person where it is, so one unmoved person can
// be tested against all obstacles in turn. The no-obstacle answers are -1 for tiles and an empty
// name for persons.
TEST_F(MapPersonsTest, ObstructionBySegmentsTilesAndPersons) {
    // At (70, 60) the base of p covers x 63 to 78, b at 60 covers 53 to 68 and c at 62 covers 55
    // to 70: both overlap, and b wins because it was created earlier. Taking b out, then c, shows
    // each kind of exemption by itself. GetTile still answers 0 after the animation step, as it
    // reads the cell and not the tile currently shown.
    EXPECT_EQ(InMap("CreatePerson('p', 'walker.rss', false); CreatePerson('b', 'walker.rss', false);"
                    "CreatePerson('c', 'walker.rss', false);",
                    "SetPersonXYFloat('b', 150, 150); SetPersonXYFloat('c', 150, 150);"
                    "expect([IsPersonObstructed('p', 91, 80), IsPersonObstructed('p', 92, 80)].join(), 'false,true',"
                    "       'the wall at x 100');"
                    // Cell (1, 1) shows tile 0 until the first update, then tile 1.
                    "expect(GetObstructingTile('p', 24, 24), -1, 'before'); UpdateMapEngine();"
                    "expect(GetObstructingTile('p', 24, 24), 1, 'after'); expect(GetTile(1, 1, 0), 0);"
                    "IgnoreTileObstructions('p', true); expect(GetObstructingTile('p', 24, 24), -1, 'ignoring tiles');"
                    // Persons: the first in list order.
                    "SetPersonXYFloat('b', 60, 60); SetPersonXYFloat('c', 62, 60);"
                    "expect(GetObstructingPerson('p', 70, 60), 'b');"
                    "IgnorePersonObstructions('b', true); expect(GetObstructingPerson('p', 70, 60), 'c', 'b ignores');"
                    "SetPersonIgnoreList('p', ['c']); expect(GetObstructingPerson('p', 70, 60), '', 'c ignored');"
                    "expect(GetPersonIgnoreList('p').join(), 'c');"
                    "SetPersonIgnoreList('p', []); FollowPerson('c', 'p', 1);"
                    "expect(GetObstructingPerson('p', 80, 80), '', 'a follower never blocks its leader');"
                    "expect(GetObstructingPerson('p', 300, 300), '');"
                    "IgnorePersonObstructions('p', true); IgnorePersonObstructions('b', false);"
                    "expect(GetObstructingPerson('p', 60, 60), '', 'p ignores')"),
              "");
}

// Bases out to the ends of the int range: centred, tested, walked and drawn
// without overflowing (the sanitizer build checks the arithmetic).
TEST_F(MapPersonsTest, BasesAtTheEndsOfTheIntRange) {
    // The first base has corners that sum to 28 + 2147483647, past the int range, so even finding
    // its centre needs wider arithmetic. Its height is a single row, hence a hit at y 80 and none
    // at 120. With the full-range base, adding the person's x of 80 to the right corner leaves the
    // range as well. The last base is 20 pixels wide but far from zero: -1000000000 plus its left
    // corner is below the smallest int until the centre is taken off. The updates and RenderMap
    // calls have no expectations of their own; they must merely finish without an error.
    EXPECT_EQ(InMap("CreatePerson('hero', 'walker.rss', false); CreatePerson('b', 'walker.rss', false);",
                    "SetPersonXYFloat('b', 60, 80); SetPersonBase('hero', 28, 0, 2147483647, 0);"
                    "var base = GetPersonBase('hero'); expect([base.x1, base.x2].join(), '28,2147483647');"
                    // A line 2^31 pixels long through y 80, centred on the person.
                    "expect(GetObstructingPerson('hero', 80, 80), 'b'); expect(GetObstructingPerson('hero', 80, 120), '');"
                    "expect(IsPersonObstructed('hero', 80, 80), true, 'the wall at x 100');"
                    "expect(GetObstructingPerson('b', 60, 80), 'hero');"
                    "SetPersonBase('hero', -2147483648, -2147483648, 2147483647, 2147483647);"
                    "expect(GetObstructingPerson('b', 1000000, -1000000), 'hero', 'covers everything');"
                    "QueuePersonCommand('hero', COMMAND_MOVE_EAST, false); UpdateMapEngine(); RenderMap();"
                    "SetPersonBase('b', -2147483648, 5, -2147483628, 9); SetPersonXYFloat('b', -1000000000, 0);"
                    "QueuePersonCommand('b', COMMAND_MOVE_WEST, false); UpdateMapEngine(); RenderMap();"),
              "");
}

// The distance counts the leader's moves, not pixels between the two: a follower stands where its
// leader stood that many moves ago.
TEST_F(MapPersonsTest, FollowersRetraceTheLeadersSteps) {
    // After five steps from x 40 the leader is at 45 and the follower, three moves behind, at 42.
    // While led, the follower ignores both the new x and the queued command, so it stays at 42
    // with an empty queue. The later part removes one follower and keeps another at distance 1,
    // which must go on reading the right past position: y 100 when the leader is at 101, then 101.
    EXPECT_EQ(InMap("CreatePerson('leader', 'walker.rss', false); CreatePerson('follower', 'walker.rss', false);",
                    "SetPersonXYFloat('leader', 40, 100); FollowPerson('follower', 'leader', 3);"
                    "expect(GetPersonX('follower'), 40, 'joins the leader');"
                    "for (var i = 0; i < 5; ++i) { QueuePersonCommand('leader', COMMAND_MOVE_EAST, false); UpdateMapEngine(); }"
                    "expect(GetPersonX('leader') + ' ' + GetPersonX('follower'), '45 42');"
                    "SetPersonX('follower', 0); QueuePersonCommand('follower', COMMAND_MOVE_WEST, false);"
                    "expect(GetPersonX('follower') + ' ' + IsCommandQueueEmpty('follower'), '42 true', 'led');"
                    "expect(GetPersonData('follower').leader, 'leader');"
                    // Followers that go, stop and follow again: the others keep following.
                    "CreatePerson('second', 'walker.rss', false); FollowPerson('second', 'leader', 1);"
                    "FollowPerson('follower', '', 0); FollowPerson('follower', 'leader', 2); DestroyPerson('follower');"
                    "QueuePersonCommand('leader', COMMAND_MOVE_SOUTH, false); UpdateMapEngine();"
                    "expect(GetPersonY('leader') + ' ' + GetPersonY('second'), '101 100', 'one move behind');"
                    "QueuePersonCommand('leader', COMMAND_MOVE_SOUTH, false); UpdateMapEngine();"
                    "expect(GetPersonY('second'), 101);"
                    "DestroyPerson('leader'); expect(GetPersonData('second').leader, '');"),
              "");
    // Both names are free again, since the first run destroyed those two persons; created with
    // false, they would otherwise have outlived its map. The second FollowPerson would close a
    // loop of two, whereas the error table covers a person following itself.
    const std::string error =
        InMap("CreatePerson('leader', 'walker.rss', false); CreatePerson('follower', 'walker.rss', false);",
              "FollowPerson('follower', 'leader', 3); FollowPerson('leader', 'follower', 1)");
    EXPECT_NE(error.find("Circular reference in following chain"), std::string::npos) << error;
}

// Person scripts run while the engine is working through its list of persons, so a script that
// adds or removes one changes that list under the running loop. Each part makes such a change and
// then checks which persons are left and in what order.
TEST_F(MapPersonsTest, PersonScriptsCreateAndDestroyPersonsSafely) {
    // The maker adds one person per update, so two updates give made1 and made2. It stays in the
    // map and adds another at the later update, after the list has been checked. Destroying made1
    // appends heir at the end of the list. The names seen, made2, heir, made2, show that the outer
    // person is current again once the nested script returns. The self-queuing script would never
    // let an update finish if its immediate commands were followed without limit; the queue is
    // left non-empty instead.
    EXPECT_EQ(InMap("var seen = [], n = 0;",
                    // A default OnCreate that destroys the new person.
                    "SetDefaultPersonScript(SCRIPT_ON_CREATE, 'if (GetCurrentPerson() == \\'doomed\\') DestroyPerson(\\'doomed\\')');"
                    "CreatePerson('doomed', 'walker.rss', false); expect(DoesPersonExist('doomed'), false);"
                    "SetDefaultPersonScript(SCRIPT_ON_CREATE, '');"
                    // Generators that destroy their person, or make new ones.
                    "CreatePerson('g', 'walker.rss', false); SetPersonScript('g', SCRIPT_COMMAND_GENERATOR, 'DestroyPerson(\\'g\\')');"
                    "CreatePerson('maker', 'walker.rss', false);"
                    "SetPersonScript('maker', SCRIPT_COMMAND_GENERATOR, 'CreatePerson(\\'made\\' + (++n), \\'walker.rss\\', false)');"
                    "UpdateMapEngine(); UpdateMapEngine();"
                    "expect(DoesPersonExist('g'), false); expect(GetPersonList().join(), 'maker,made1,made2');"
                    // An OnDestroy that makes a person, and one that fails.
                    "SetPersonScript('made1', SCRIPT_ON_DESTROY, 'CreatePerson(\\'heir\\', \\'walker.rss\\', false)');"
                    "DestroyPerson('made1'); expect(GetPersonList().join(), 'maker,made2,heir');"
                    // The current person around nested person scripts.
                    "SetPersonScript('heir', SCRIPT_ON_ACTIVATE_TALK, 'seen.push(GetCurrentPerson())');"
                    "SetPersonScript('made2', SCRIPT_ON_ACTIVATE_TOUCH,"
                    "                'seen.push(GetCurrentPerson()); CallPersonScript(\\'heir\\', SCRIPT_ON_ACTIVATE_TALK);"
                    "                 seen.push(GetCurrentPerson())');"
                    "CallPersonScript('made2', SCRIPT_ON_ACTIVATE_TOUCH); expect(seen.join(), 'made2,heir,made2');"
                    // A queued script that queues itself without end stops for the update.
                    "CreatePerson('q', 'walker.rss', false);"
                    "var again = 'QueuePersonScript(\\'q\\', again, true)'; QueuePersonScript('q', again, true);"
                    "UpdateMapEngine(); expect(IsCommandQueueEmpty('q'), false);"
                    "ClearPersonCommands('q'); DestroyPerson('q');"),
              "");
    // A failing OnDestroy reports, and the person is gone all the same.
    const std::string error = InMap("", "CreatePerson('x', 'walker.rss', false); AttachInput('x');"
                                        "SetPersonScript('x', SCRIPT_ON_DESTROY, 'no_such_function()'); DestroyPerson('x')");
    EXPECT_NE(error.find("DestroyPerson() failed\nCould not execute OnDestroy script\nPerson:name=[x]"), std::string::npos)
        << error;
    // Persons outlive a run, so a second one can look at what the first left behind. The person
    // was created with false, so closing the map would not have removed it: its absence is the
    // work of DestroyPerson, even though its script failed. The input it held must be free as
    // well.
    EXPECT_EQ(Run("expect(DoesPersonExist('x'), false); expect(IsInputAttached(), false);"), "");
}

// Closing the map destroys its persons in list order. OnDestroy scripts see
// the list as it stands then (the persons before them gone), may destroy
// persons still to go and make new ones that stay; the camera, the input
// and the followers let go of the persons that went.
TEST_F(MapPersonsTest, ClosingTheMapDestroysItsPersonsInOrder) {
    // Persons b and g are created with false and stay. A person is still listed during its own
    // OnDestroy, so a sees all nine. While d is going it destroys e, whose script therefore still
    // sees d, and adds late at the end. By the time i goes, f has taken the camera with it, while
    // the input stays on g although g has moved from seventh to second in the list. The person
    // late is left over despite its true, as it was made while the map was closing.
    EXPECT_EQ(Run("var log = [];"
                  "function note(more) { log.push(GetCurrentPerson() + ' ' + GetPersonList().join() + (more || '')); }"
                  "CreatePerson('a', 'walker.rss', true); CreatePerson('b', 'walker.rss', false);"
                  "CreatePerson('c', 'walker.rss', true); CreatePerson('d', 'walker.rss', true);"
                  "CreatePerson('e', 'walker.rss', true); CreatePerson('f', 'walker.rss', true);"
                  "CreatePerson('g', 'walker.rss', false); CreatePerson('h', 'walker.rss', true);"
                  "CreatePerson('i', 'walker.rss', true);"
                  "SetPersonScript('a', SCRIPT_ON_DESTROY, 'note()');"
                  "SetPersonScript('d', SCRIPT_ON_DESTROY,"
                  "                'note(); DestroyPerson(\\'e\\'); CreatePerson(\\'late\\', \\'walker.rss\\', true)');"
                  "SetPersonScript('e', SCRIPT_ON_DESTROY, 'note()');"
                  "SetPersonScript('i', SCRIPT_ON_DESTROY, 'note(\\' \\' + IsCameraAttached() + \\' \\' + GetInputPerson())');"
                  "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'AttachCamera(\\'f\\'); FollowPerson(\\'g\\', \\'f\\', 2);"
                  " AttachInput(\\'g\\'); FollowPerson(\\'h\\', \\'b\\', 1); ExitMapEngine()');"
                  "MapEngine('a.rmp', 60); SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, '');"
                  "expect(log.join(' / '), 'a a,b,c,d,e,f,g,h,i / d b,d,e,f,g,h,i / e b,d,e,f,g,h,i / i b,g,i,late false g');"
                  "expect(GetPersonList().join(), 'b,g,late');"
                  "expect(IsCameraAttached() + ' ' + GetInputPerson() + ' ' + GetPersonData('g').leader, 'false g ');"),
              "");
}

// AttachInput, DetachInput, IsInputAttached and GetInputPerson work on player 0; the other players
// are reached through AttachPlayerInput, and DetachPlayerInput takes a person's name instead of an
// index.
TEST_F(MapPersonsTest, InputAttachmentForPlayersZeroToThree) {
    // Attaching b to player 2 pushes a out, or attaching a to player 3 would fail as already
    // attached. Players 2 and 3 do not count for IsInputAttached, so it stays false. Destroying a
    // moves c from third to second in the list, and player 0 must still point at c. The odd talk
    // keys and buttons are stored and returned unchanged; the updates after them show that polling
    // copes with such values.
    EXPECT_EQ(InMap("CreatePerson('a', 'walker.rss', false); CreatePerson('b', 'walker.rss', false);"
                    "CreatePerson('c', 'walker.rss', false);",
                    "AttachPlayerInput('a', 2); AttachPlayerInput('b', 2);"
                    "AttachPlayerInput('a', 3); expect(IsInputAttached(), false);"
                    "AttachInput('c'); expect(GetInputPerson(), 'c'); expect(IsInputAttached(), true);"
                    "DetachInput(); expect(IsInputAttached(), false);"
                    "AttachPlayerInput('c', 0); DestroyPerson('a'); expect(GetInputPerson(), 'c', 'indices move down');"
                    "DetachPlayerInput('c'); expect(IsInputAttached(), false);"
                    "AttachCamera('b'); expect(GetCameraPerson(), 'b'); expect(IsCameraAttached(), true);"
                    "DestroyPerson('b'); expect(IsCameraAttached(), false);"
                    // Talk keys and buttons that no key or joystick has are never looked up.
                    "AttachInput('c'); SetTalkActivationKey(100000); SetTalkActivationButton(-7); UpdateMapEngine();"
                    "SetTalkActivationKey(-1); SetTalkActivationButton(1 << 30); UpdateMapEngine();"
                    "expect(GetTalkActivationKey() + ' ' + GetTalkActivationButton(), '-1 ' + (1 << 30))"),
              "");
    // The valid indices are 0 to 3, and the first two cases lie one step outside on either side.
    // The third shows that a person serves one player at a time: a second attach is refused and
    // does not move it over.
    const struct {
        std::string body;
        std::string error;
    } cases[] = {
        {"AttachPlayerInput('a', 4)", "AttachPlayerInput() failed\nPlayer index must be less than four"},
        {"AttachPlayerInput('a', -1)", "AttachPlayerInput() failed\nPlayer index must be greater than zero"},
        {"AttachPlayerInput('a', 1); AttachPlayerInput('a', 2)", "Person 'a' is already attached to player 1"},
    };
    for (const auto& test : cases) {
        const std::string error = InMap("", "CreatePerson('a', 'walker.rss', true);" + test.body);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.body << "\n" << error;
    }
}

// Covers what scripts read back about a person: their own values beside the fields the engine
// fills in, the scaled and unscaled base, and which of two persons with one name a call reaches.
TEST_F(MapPersonsTest, DataRoundTripsAndDuplicateNames) {
    // The 1 given for destroy_with_map returns as true, because that field is the engine's own
    // flag; a stays the number 1. Scaling by 2 and 0.5 makes the base 30 wide and 7 high, 7.5
    // being cut down. A name reaches the newest person that bears it: x 7 goes to the second dup,
    // DestroyPerson removes that one, and the first is left with its 5. The direction 'up' is
    // accepted after the spriteset is put back with the new name, where a plain walker refuses it.
    EXPECT_EQ(InMap("CreatePerson('p', 'walker.rss', false);",
                    "SetPersonData('p', {a: 1, b: 2.5, c: 'x', d: true, destroy_with_map: 1});"
                    "var d = GetPersonData('p');"
                    "expect([d.a, d.b, d.c, d.d, d.destroy_with_map].join(), '1,2.5,x,true,true');"
                    "expect([d.num_frames, d.num_directions, d.width, d.height, d.leader, d.obs_person].join(),"
                    "       '2,4,16,16,,-1');"
                    "SetPersonValue('p', 'k', 3); expect(GetPersonValue('p', 'k'), 3); expect(GetPersonValue('p', 'a'), 1);"
                    "SetPersonValue('p', 'k', 'text'); expect(GetPersonValue('p', 'k'), 'text');"
                    "expect(GetPersonValue('p', 'nothing'), '');"
                    "SetPersonScaleFactor('p', 2, 0.5); d = GetPersonData('p'); expect(d.width + 'x' + d.height, '32x8');"
                    "var base = GetPersonBase('p'); expect([base.x1, base.y1, base.x2, base.y2].join(), '0,0,30,7');"
                    "base = GetPersonBase('p', true); expect([base.x1, base.y1, base.x2, base.y2].join(), '0,0,15,15');"
                    // Others sharing the spriteset keep their own base.
                    "CreatePerson('dup', 'walker.rss', false); base = GetPersonBase('dup');"
                    "expect([base.x1, base.y1, base.x2, base.y2].join(), '0,0,15,15', 'a second person');"
                    "SetPersonX('dup', 5); CreatePerson('dup', 'walker.rss', false); SetPersonX('dup', 7);"
                    "expect(GetPersonList().join(), 'p,dup,dup'); DestroyPerson('dup'); expect(GetPersonX('dup'), 5);"
                    "var s = GetPersonSpriteset('p'); s.directions[0].name = 'up'; SetPersonSpriteset('p', s);"
                    "SetPersonDirection('p', 'up'); expect(GetPersonDirection('p'), 'up')"),
              "");
}

// Uses a map of its own: the wall at x 100 in a.rmp would stop the walker at 91, short of most of
// the zone.
TEST_F(MapPersonsTest, AWalkingInputPersonFiresTriggersAndZones) {
    TestMap map = PlainMap();
    map.start_x = 40;
    map.start_y = 64;
    // The script records where the walker is when it runs: at x 57, seven pixels before the
    // trigger's own x. It runs once, although the walker goes on across the trigger for many more
    // steps.
    map.triggers.push_back(TestTrigger{64, 64, 0, "ran.push('trigger ' + GetPersonX('walker'))"});
    // The zone goes by the person's position, not by its base, whose right edge is at 104 when the
    // script first runs at x 96. With a step count of 4 it then runs again after every four
    // pixels, up to 120.
    map.zones.push_back(TestZone{96, 0, 128, 160, 0, 4, "ran.push('zone ' + GetPersonX('walker'))"});
    WriteMap("walk.rmp", map);
    // The update script feeds one step at a time whenever the queue is empty and leaves at x 120.
    // From x 40 that makes 80 updates, more than a second at 60 frames, so the entry script raises
    // the rate. The walker is created with false so that its final position can still be read
    // after the map has closed, and both scripts are cleared to keep them out of later runs.
    EXPECT_EQ(Run("var ran = [];\n"
                  "CreatePerson('walker', 'walker.rss', false); AttachInput('walker'); AttachCamera('walker');\n"
                  "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'SetMapEngineFrameRate(1000)');\n"
                  "SetUpdateScript('if (GetPersonX(\\'walker\\') >= 120) ExitMapEngine();"
                  " else if (IsCommandQueueEmpty(\\'walker\\')) QueuePersonCommand(\\'walker\\', COMMAND_MOVE_EAST, false)');\n"
                  "MapEngine('walk.rmp', 60);\n"
                  "SetUpdateScript(''); SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, '');\n"
                  "expect(ran.join(), 'trigger 57,zone 96,zone 100,zone 104,zone 108,zone 112,zone 116,zone 120');\n"
                  "expect(GetPersonX('walker'), 120);"),
              "");
}

}  // namespace
}  // namespace map_engine_test
