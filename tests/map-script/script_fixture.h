// Scripts run in-process by a real ScriptHost over a real CGameEngine, in a
// temporary game folder that is the working directory while a test runs.
// The video driver's image functions are replaced by stand-ins that keep the
// pixels in memory (and count the live images), and the map engine by a
// record whose running flag, tileset and last error a test sets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/map/tileset.h"
#include "engine/map/tileset_script.h"
#include "engine/script/script_host.h"
#include "engine/services/engine_modules.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"

namespace map_script_test {

struct FakeImage {
    int width;
    int height;
    std::vector<PixelRGBA> pixels;
};

inline std::set<FakeImage*>& LiveImages() {
    static std::set<FakeImage*> images;
    return images;
}

inline DriverImage FakeCreateImage(int width, int height, const PixelRGBA* pixels) {
    auto* image = new FakeImage{width, height, std::vector<PixelRGBA>(pixels, pixels + width * height)};
    LiveImages().insert(image);
    return image;
}
inline void FakeDestroyImage(DriverImage image) {
    auto* fake = static_cast<FakeImage*>(image);
    EXPECT_EQ(LiveImages().erase(fake), 1u) << "an image destroyed twice or never made";
    delete fake;
}
inline int FakeImageWidth(DriverImage image) { return static_cast<FakeImage*>(image)->width; }
inline int FakeImageHeight(DriverImage image) { return static_cast<FakeImage*>(image)->height; }
inline PixelRGBA* FakeLockImage(DriverImage image) { return static_cast<FakeImage*>(image)->pixels.data(); }
inline void FakeUnlockImage(DriverImage, bool) {}

// What the tileset object sees of the map engine.
struct FakeMapEngine {
    bool running = true;
    CTileset tileset;
    std::string last_error;
    std::vector<int> appended;  // the counts the map engine's own append was asked for
    bool append_result = true;
};

class TestEngine : public CGameEngine {
public:
    TestEngine(const std::vector<GameEntry>& games, FakeMapEngine* map_engine)
        : CGameEngine(GetHostFileSystem(), "system_scripts", "", games), map_engine_(map_engine) {}
    CMapEngine* GetMapEngineInstance() override { return reinterpret_cast<CMapEngine*>(map_engine_); }

private:
    FakeMapEngine* map_engine_;
};

inline FakeMapEngine* Fake(CMapEngine* map_engine) { return reinterpret_cast<FakeMapEngine*>(map_engine); }

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvek-map-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(path_ + "/maps");
        std::filesystem::create_directories(path_ + "/spritesets");
        std::filesystem::current_path(path_);

        saved_driver_ = g_video;
        g_video.CreateImage = FakeCreateImage;
        g_video.DestroyImage = FakeDestroyImage;
        g_video.GetImageWidth = FakeImageWidth;
        g_video.GetImageHeight = FakeImageHeight;
        g_video.LockImage = FakeLockImage;
        g_video.UnlockImage = FakeUnlockImage;

        // The real map engine's hooks are installed with the modules; the
        // stand-ins below replace them for the test.
        InstallEngineModules();
        TilesetObjectHooks& hooks = GetTilesetObjectHooks();
        saved_hooks_ = hooks;
        hooks.running_tileset = [](CMapEngine* m) { return Fake(m)->running ? &Fake(m)->tileset : nullptr; };
        hooks.last_error = [](CMapEngine* m) { return Fake(m)->last_error; };
        hooks.append_tiles = nullptr;

        engine_ = std::make_unique<TestEngine>(games_, &map_engine_);
    }

    void TearDown() override {
        engine_.reset();
        EXPECT_TRUE(LiveImages().empty()) << LiveImages().size() << " driver images left";
        GetTilesetObjectHooks() = saved_hooks_;
        g_video = saved_driver_;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

    // Runs script as test.js on a host of its own; "" when it ran to its
    // end, else the error text. The host (and every object) is gone after.
    std::string Run(const std::string& script) {
        ScriptHost host(engine_.get());
        EXPECT_TRUE(host.HasRuntime());
        return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
    }

    // The error text of a report made from line 1 of test.js.
    static std::string Error(const std::string& message) {
        return "Script error in 'test.js', line: 1\n\n" + message + "\n";
    }

    const std::string& path() const { return path_; }
    TestEngine& engine() { return *engine_; }

    FakeMapEngine map_engine_;

private:
    std::string path_;
    std::filesystem::path previous_;
    VideoDriverTable saved_driver_{};
    TilesetObjectHooks saved_hooks_;
    std::vector<GameEntry> games_;
    std::unique_ptr<TestEngine> engine_;
};

}  // namespace map_script_test
