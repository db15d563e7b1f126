// The person obstruction test looks only at persons the spatial grid finds
// near a position: on crowded, scaled, following and ignoring persons it
// names the same first obstructing person, in list order, as a test of
// every person in the list would.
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
int FirstObstructing(CMapEngine& engine, int index, int x, int y) {
    // Gives the list index of the first obstructing person or -1, the same form GetObstruction
    // reports, so the two can be compared directly.
    const CPerson& p = engine.GetPerson(index);
    if (p.ignore_person_obstructions) return -1;
    const SpriteBase& b = p.base;
    // The base is placed with its centre on the position, and the centre is rounded by integer
    // division. For the base (2, 4, 13, 15) it is (7, 9), so at x = 100 the box runs from 95 to
    // 106.
    const int cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    const int64_t x1 = std::min(x + b.x1 - cx, x + b.x2 - cx), x2 = std::max(x + b.x1 - cx, x + b.x2 - cx);
    const int64_t y1 = std::min(y + b.y1 - cy, y + b.y2 - cy), y2 = std::max(y + b.y1 - cy, y + b.y2 - cy);
    for (int i = 0; i < engine.GetNumPersons(); ++i) {
        if (i == index) continue;
        const CPerson& q = engine.GetPerson(i);
        if (q.layer != p.layer || q.ignore_person_obstructions) continue;
        bool follows = false;
        // Climbs from q through its leaders until -1, so indirect followers of the tested person
        // are skipped too. The reverse does not hold: a person's own leader can obstruct it. The
        // walk ends only if the chain has no loop.
        for (int l = q.leader; l >= 0; l = engine.GetPerson(l).leader) follows = follows || l == index;
        if (follows) continue;
        if (std::find(p.ignore_list.begin(), p.ignore_list.end(), q.name) != p.ignore_list.end()) continue;
        const SpriteBase& qb = q.base;
        // The division is done in integers before the conversion to double, so (2 + 13) / 2 gives
        // 7 and not 7.5, as for the tested person above.
        const double qcx = (qb.x1 + qb.x2) / 2, qcy = (qb.y1 + qb.y2) / 2;
        // The fraction is cut off after the offset is added: x = 20.75 gives a left edge of 20.75
        // - 7 + 2 = 15.75, taken as 15.
        const int64_t a = static_cast<int64_t>(q.x - qcx + qb.x1), c = static_cast<int64_t>(q.x - qcx + qb.x2);
        const int64_t d = static_cast<int64_t>(q.y - qcy + qb.y1), e = static_cast<int64_t>(q.y - qcy + qb.y2);
        // The edges belong to the boxes: two boxes that share a single row or column of pixels
        // obstruct each other.
        if (std::max(a, c) < x1 || std::min(a, c) > x2 || std::max(d, e) < y1 || std::min(d, e) > y2) continue;
        return i;
    }
    return -1;
}

TEST(PersonGridTest, FindsTheSameFirstPersonAsTheWholeList) {
    char pattern[] = "/tmp/talvek-person-grid-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(folder + "/maps");
    std::filesystem::create_directories(folder + "/spritesets");
    // The engine is given bare names such as "crowd.rmp", and the files are written to relative
    // paths, so the working directory has to be this folder before either happens.
    std::filesystem::current_path(folder);
    TestMap map;
    map.tiles.push_back(PatternTile(0));
    map.layers.push_back(MakeLayer(32, 32, [](int, int) { return 0; }));
    map.layers.push_back(MakeLayer(32, 32, [](int, int) { return 0; }));
    WriteBytes("maps/crowd.rmp", EncodeMap(map));
    CSpriteset sprites;
    ASSERT_TRUE(sprites.Create(16, 16, 1, 1, 1));
    sprites.SetBase(SpriteBase{2, 4, 13, 15});
    sprites.CopyBaseToUnscaled();
    ASSERT_TRUE(sprites.Save(GetHostFileSystem(), "spritesets/s.rss"));

    const VideoDriverTable saved = g_video;
    g_video.CreateImage = StandInImage;
    g_video.DestroyImage = NoDestroy;
    {
        // The block ends before g_video is restored, so the engine's destructors still find the
        // replaced image functions. games is declared first and therefore outlives the services
        // that were given it.
        std::vector<GameEntry> games;
        CGameEngine services(GetHostFileSystem(), "system_scripts", "", games);
        CMapEngine engine(&services, &GetHostFileSystem());
        ASSERT_TRUE(engine.Open("crowd.rmp", 60)) << engine.GetLastError();
        for (int i = 0; i < 300; ++i) {
            const std::string name = "p" + std::to_string(i);
            ASSERT_TRUE(engine.CreatePerson(name, "s.rss", false));
            const double x = Random(400) - 50 + Random(100) / 100.0, y = Random(400) - 50 + Random(100) / 100.0;
            ASSERT_TRUE(engine.SetPersonPosition(name, &x, &y));
            if (Random(10) == 0) {
                ASSERT_TRUE(engine.SetPersonLayer(name, 1));
            }
            // Some are scaled, one far beyond a grid cell.
            if (Random(10) == 0) {
                ASSERT_TRUE(engine.SetPersonScaleFactor(name, 0.5 + Random(40) / 10.0, 1));
            }
            if (i == 7) {
                ASSERT_TRUE(engine.SetPersonScaleFactor(name, 60, 60));
            }
            if (Random(15) == 0) engine.GetPerson(i).ignore_person_obstructions = true;
            if (Random(15) == 0) engine.GetPerson(i).ignore_list.push_back("p" + std::to_string(Random(i + 1)));
            // Random(i) names a person made earlier, so following cannot form a loop and the
            // leader walk in FirstObstructing comes to an end.
            if (i > 0 && Random(12) == 0) engine.FollowPerson(name, "p" + std::to_string(Random(i)), 2);
        }
        // Some go, so the list's indices move.
        for (int k = 0; k < 20; ++k) engine.DestroyPerson("p" + std::to_string(Random(300)));
        int found = 0;
        for (int query = 0; query < 3000; ++query) {
            const int index = Random(engine.GetNumPersons());
            // Queries run from -100 to 399 while persons were placed from -50 to just under 350,
            // so some fall outside the crowd.
            const int x = Random(500) - 100, y = Random(500) - 100;
            // -2 is neither an index nor the -1 for nobody, so a result that was not written
            // cannot pass the comparison.
            int grid = -2;
            ASSERT_TRUE(engine.GetObstruction(engine.GetPerson(index).name, x, y, 'p', &grid));
            ASSERT_EQ(grid, FirstObstructing(engine, index, x, y)) << engine.GetPerson(index).name << " at " << x << "," << y;
            found += grid >= 0;
        }
        // Without this the test could pass with both sides answering -1 throughout.
        EXPECT_GT(found, 300) << "the queries should often meet someone";
        engine.Close();
    }
    g_video = saved;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace map_engine_test
