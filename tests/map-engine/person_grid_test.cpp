// The person obstruction test looks only at persons the spatial grid finds
// near a position: on crowded, sparse, scaled, following and ignoring
// persons, on several layers, with zero-size and huge bases, before and
// after persons go and walk (across cell edges, growing and shrinking on the
// way), it names the same first obstructing person, in
// list order, as a test of every person in the list would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/devices/video.h"
#include "engine/map/map_engine.h"
#include "engine/map/spriteset.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"

namespace map_engine_test {
namespace {

// Its address serves as the handle of every image; the value behind it is not used.
int g_image = 0;
DriverImage StandInImage(int, int, const PixelRGBA*) { return &g_image; }
// All handles point at the one static g_image, so there is nothing to free however often this is
// called.
void NoDestroy(DriverImage) {}

// The fixed start makes a failing query come back on the next run. Setup and queries draw from
// this one state, so an added or removed Random call changes all that follow.
uint32_t g_seed = 3;
// Gives 0 to n - 1; n must be above 0, as it is the divisor. The unsigned product wraps by
// definition, and the shift drops the low bits, which repeat soonest in a generator of this kind.
int Random(int n) {
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(n));
}

// Every person in list order, as the obstruction rules state them.
int FirstObstructing(CMapEngine& engine, int index, int64_t x, int64_t y) {
    const CPerson& p = engine.GetPerson(index);
    if (p.ignore_person_obstructions) return -1;
    const SpriteBase& b = p.base;
    const int64_t cx = (int64_t{b.x1} + b.x2) / 2, cy = (int64_t{b.y1} + b.y2) / 2;
    const int64_t x1 = std::min(x + b.x1 - cx, x + b.x2 - cx), x2 = std::max(x + b.x1 - cx, x + b.x2 - cx);
    const int64_t y1 = std::min(y + b.y1 - cy, y + b.y2 - cy), y2 = std::max(y + b.y1 - cy, y + b.y2 - cy);
    for (int i = 0; i < engine.GetNumPersons(); ++i) {
        if (i == index) continue;
        const CPerson& q = engine.GetPerson(i);
        if (q.layer != p.layer || q.ignore_person_obstructions) continue;
        bool follows = false;
        for (int l = q.leader; l >= 0; l = engine.GetPerson(l).leader) follows = follows || l == index;
        if (follows) continue;
        if (std::find(p.ignore_list.begin(), p.ignore_list.end(), q.name) != p.ignore_list.end()) continue;
        const SpriteBase& qb = q.base;
        const double qcx = static_cast<double>((int64_t{qb.x1} + qb.x2) / 2);
        const double qcy = static_cast<double>((int64_t{qb.y1} + qb.y2) / 2);
        const int64_t a = static_cast<int64_t>(q.x - qcx + qb.x1), c = static_cast<int64_t>(q.x - qcx + qb.x2);
        const int64_t d = static_cast<int64_t>(q.y - qcy + qb.y1), e = static_cast<int64_t>(q.y - qcy + qb.y2);
        if (std::max(a, c) < x1 || std::min(a, c) > x2 || std::max(d, e) < y1 || std::min(d, e) > y2) continue;
        return i;
    }
    return -1;
}

// One random layout: how many persons, over how wide a field (a narrow one
// crowds them onto each other), and how often the unusual cases come.
struct Layout {
    int persons;
    int spread;
    int rare;  // one person in this many gets each unusual setting
};

class PersonGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvek-person-grid-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(folder_ + "/maps");
        std::filesystem::create_directories(folder_ + "/spritesets");
        std::filesystem::current_path(folder_);
        TestMap map;
        map.tiles.push_back(PatternTile(0));
        map.layers.push_back(MakeLayer(32, 32, [](int, int) { return 0; }));
        map.layers.push_back(MakeLayer(32, 32, [](int, int) { return 0; }));
        map.layers.push_back(MakeLayer(32, 32, [](int, int) { return 0; }));
        WriteBytes("maps/crowd.rmp", EncodeMap(map));
        CSpriteset sprites;
        ASSERT_TRUE(sprites.Create(16, 16, 1, 4, 1));
        const char* names[4] = {"north", "east", "south", "west"};
        for (int d = 0; d < 4; ++d) sprites.SetDirectionName(d, names[d]);
        sprites.SetBase(SpriteBase{2, 4, 13, 15});
        sprites.CopyBaseToUnscaled();
        ASSERT_TRUE(sprites.Save(GetHostFileSystem(), "spritesets/s.rss"));
        saved_ = g_video;
        g_video.CreateImage = StandInImage;
        g_video.DestroyImage = NoDestroy;
    }
    void TearDown() override {
        g_video = saved_;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    // Persons placed at random with every kind of obstruction setting.
    static void Populate(CMapEngine& engine, const Layout& layout) {
        const int n = layout.persons, r = layout.rare;
        for (int i = 0; i < n; ++i) {
            const std::string name = "p" + std::to_string(i);
            ASSERT_TRUE(engine.CreatePerson(name, "s.rss", false));
            const double x = Random(layout.spread) - 50 + Random(100) / 100.0;
            const double y = Random(layout.spread) - 50 + Random(100) / 100.0;
            ASSERT_TRUE(engine.SetPersonPosition(name, &x, &y));
            if (Random(r) == 0) {
                ASSERT_TRUE(engine.SetPersonLayer(name, 1 + Random(2)));
            }
            if (Random(r) == 0) {
                ASSERT_TRUE(engine.SetPersonScaleFactor(name, 0.5 + Random(40) / 10.0, 1));
            }
            if (Random(r * 3) == 0) {
                ASSERT_TRUE(engine.SetPersonScaleFactor(name, 60, 60));
            }
            if (Random(r) == 0) {
                // Zero-size, one-pixel-wide and thin bases.
                const int px = Random(16), py = Random(16);
                ASSERT_TRUE(engine.SetPersonBase(name, SpriteBase{px, py, px + Random(2), py + Random(2) * 20}));
            }
            if (Random(r * 4) == 0) {
                // Bases out to the ends of the int range.
                const SpriteBase huge[3] = {{0, 0, 2147483647, 0},
                                            {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
                                            {-2147483647 - 1, 5, -2147483647 + 20, 9}};
                ASSERT_TRUE(engine.SetPersonBase(name, huge[Random(3)]));
            }
            if (Random(r) == 0) {
                ASSERT_TRUE(engine.IgnorePersonObstructions(name, true));
            }
            if (Random(r) == 0) engine.GetPerson(i).ignore_list.push_back("p" + std::to_string(Random(i + 1)));
            if (i > 0 && Random(r) == 0) engine.FollowPerson(name, "p" + std::to_string(Random(i)), 1 + Random(3));
        }
    }

    // Asks about random spots, near persons and anywhere.
    static void Compare(CMapEngine& engine, int queries, int spread, int* found) {
        for (int query = 0; query < queries; ++query) {
            const int index = Random(engine.GetNumPersons());
            const CPerson& p = engine.GetPerson(index);
            int x = Random(spread + 200) - 100, y = Random(spread + 200) - 100;
            if (Random(2) == 0) x = static_cast<int>(p.x) + Random(5) - 2, y = static_cast<int>(p.y) + Random(5) - 2;
            int grid = -2;
            ASSERT_TRUE(engine.GetObstruction(p.name, x, y, 'p', &grid));
            ASSERT_EQ(grid, FirstObstructing(engine, index, x, y)) << p.name << " at " << x << "," << y;
            *found += grid >= 0;
        }
    }

    std::string folder_;
    std::filesystem::path previous_;
    VideoDriverTable saved_;
};

TEST_F(PersonGridTest, FindsTheSameFirstPersonAsTheWholeList) {
    const Layout layouts[] = {
        {300, 400, 10}, {400, 120, 8}, {150, 2000, 5}, {60, 60, 3}, {500, 800, 20}, {200, 300, 2},
    };
    for (int round = 0; round < 4; ++round) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE("layout of " + std::to_string(layout.persons) + " over " + std::to_string(layout.spread) +
                         ", round " + std::to_string(round));
            std::vector<GameEntry> games;
            CGameEngine services(GetHostFileSystem(), "system_scripts", "", games);
            CMapEngine engine(&services, &GetHostFileSystem());
            ASSERT_TRUE(engine.Open("crowd.rmp", 60)) << engine.GetLastError();
            Populate(engine, layout);
            if (HasFatalFailure()) return;
            int found = 0;
            Compare(engine, 400, layout.spread, &found);
            // Some go, so the list's indices move.
            for (int k = 0; k < layout.persons / 15; ++k)
                engine.DestroyPerson("p" + std::to_string(Random(layout.persons)));
            Compare(engine, 400, layout.spread, &found);
            // They walk, pushing against each other, and are asked again
            // where they ended up.
            for (int update = 0; update < 12; ++update) {
                for (int i = 0; i < engine.GetNumPersons(); ++i) {
                    CPerson& person = engine.GetPerson(i);
                    // Some stride over cell edges, change size or layer on
                    // the way, so that they leave and join cells in every way.
                    if (Random(40) == 0) {
                        ASSERT_TRUE(engine.SetPersonSpeed(person.name, Random(20), Random(20)));
                    } else if (Random(80) == 0) {
                        ASSERT_TRUE(engine.SetPersonScaleFactor(person.name, 0.5 + Random(40) / 10.0, 1));
                    } else if (Random(160) == 0) {
                        ASSERT_TRUE(engine.SetPersonLayer(person.name, Random(3)));
                    }
                    if (!person.commands.empty()) continue;
                    const int command = COMMAND_MOVE_NORTH + Random(4);
                    for (int k = 0; k < 1 + Random(6); ++k)
                        person.commands.push_back(PersonCommand{command, Random(3) == 0, {}});
                }
                ASSERT_TRUE(engine.Update()) << engine.GetLastError();
                Compare(engine, 60, layout.spread, &found);
            }
            EXPECT_GT(found, 100) << "the queries should often meet someone";
            engine.Close();
        }
    }
}

}  // namespace
}  // namespace map_engine_test
