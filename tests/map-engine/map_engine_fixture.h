// The map engine in-process: a real script host, real engine services and a
// real CMapEngine drawing through talvek_gl on headless Mesa, in a temporary
// game folder that is the working directory while a test runs. Sounds are
// stand-ins that record what the map engine does with them.
//
// Scripts check themselves with expect(got, wanted, what), which aborts with
// a message naming both; Run returns "" when the script ran to its end, else
// the error text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/map/map_engine.h"
#include "engine/script/script_host.h"
#include "engine/services/engine_modules.h"
#include "engine/services/game_engine.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"
#include "tests/video/driver_fixture.h"

namespace map_engine_test {

// A sound or MIDI stream the stand-in audio made; events lists what
// happened to every one of them.
struct FakeMusic {
    std::string name;
    bool playing = false;
};

inline std::vector<std::string>& MusicEvents() {
    static std::vector<std::string> events;
    return events;
}

inline FakeMusic* Fake(void* music) { return static_cast<FakeMusic*>(music); }

class TestEngine : public CGameEngine {
public:
    explicit TestEngine(const std::vector<GameEntry>& games)
        : CGameEngine(GetHostFileSystem(), "system_scripts", "", games) {}

    CMapEngine* GetMapEngineInstance() override { return map_engine; }

    // Compiled scripts run on the test's host.
    ScriptHandle* CompileScript(const std::string& text, std::string* error) override {
        ScriptHandle* handle = host->CompileScript(text);
        if (handle == nullptr && error != nullptr) *error = host->GetError();
        return handle;
    }
    bool IsScriptRunning(ScriptHandle* handle) override { return ::IsScriptRunning(handle); }
    bool ExecuteScript(ScriptHandle* handle, bool* ended, std::string* error) override {
        RetainScript(handle);
        const bool ok = host->ExecuteScript(handle, ended);
        if (!ok && error != nullptr) *error = host->GetError();
        ::ReleaseScript(handle);
        return ok;
    }
    void ReleaseScript(ScriptHandle* handle) override { ::ReleaseScript(handle); }
    void CollectScriptGarbage() override { host->CollectGarbage(); }

    // A sound exists when sounds/<name> does.
    CSound* LoadSoundFile(const std::string& name, bool streaming) override {
        if (!std::filesystem::exists("sounds/" + name)) return nullptr;
        MusicEvents().push_back("open " + name + (streaming ? " streaming" : ""));
        return reinterpret_cast<CSound*>(new FakeMusic{name});
    }
    CMidiStream* OpenMidiFile(const std::string& name) override {
        if (!std::filesystem::exists("sounds/" + name)) return nullptr;
        MusicEvents().push_back("open midi " + name);
        return reinterpret_cast<CMidiStream*>(new FakeMusic{name});
    }

    ScriptHost* host = nullptr;
    CMapEngine* map_engine = nullptr;
};

class MapEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        talvek_test::VideoTestOptions options;
        options.width = 80;
        options.height = 64;
        ASSERT_TRUE(talvek_test::OpenTestVideo(options, &error)) << error;
        talvek_test::ResetTestScreen();

        char pattern[] = "/tmp/talvek-map-engine-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        for (const char* folder : {"maps", "spritesets", "sounds"}) std::filesystem::create_directories(path_ + "/" + folder);
        std::filesystem::current_path(path_);

        InstallEngineModules();
        ResourceHooks& hooks = GetResourceHooks();
        saved_hooks_ = hooks;
        hooks.play_sound = [](CSound* s, bool repeat) { Play(s, repeat); };
        hooks.play_midi = [](CMidiStream* s, bool repeat) { Play(s, repeat); };
        hooks.stop_sound = [](CSound* s) { Stop(s); };
        hooks.stop_midi = [](CMidiStream* s) { Stop(s); };
        hooks.release_sound = [](CSound* s) { Release(s); };
        hooks.release_midi = [](CMidiStream* s) { Release(s); };
        hooks.read_playlist = ReadPlaylist;
        // The stand-in sounds are no real sounds: no script object may wrap them.
        hooks.new_sound_object = nullptr;
        MusicEvents().clear();

        engine_ = std::make_unique<TestEngine>(games_);
        host_ = std::make_unique<ScriptHost>(engine_.get());
        ASSERT_TRUE(host_->HasRuntime());
        map_engine_ = std::make_unique<CMapEngine>(engine_.get(), &GetHostFileSystem());
        engine_->host = host_.get();
        engine_->map_engine = map_engine_.get();
        ASSERT_TRUE(host_->Evaluate(kPrelude, "prelude.js")) << host_->GetError();
    }

    void TearDown() override {
        map_engine_.reset();
        host_.reset();
        engine_.reset();
        GetResourceHooks() = saved_hooks_;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

    // "" when the script ran to its end, else the error text.
    std::string Run(const std::string& script) {
        return host_->Evaluate(script, "test.js") ? std::string() : host_->GetError();
    }

    // text as a script string literal.
    static std::string Quote(const std::string& text) {
        std::string quoted = "\"";
        for (char c : text) {
            if (c == '\\' || c == '"') quoted += '\\';
            if (c == '\n') quoted += "\\n";
            else quoted += c;
        }
        return quoted + "\"";
    }

    void WriteMap(const std::string& name, const TestMap& map) { WriteBytes("maps/" + name, EncodeMap(map)); }
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // Six pattern tiles and one 12 x 10 layer.
    static TestMap PlainMap() {
        TestMap map;
        for (int i = 0; i < 6; ++i) map.tiles.push_back(PatternTile(i));
        map.layers.push_back(MakeLayer(12, 10, [](int x, int y) { return (x + 2 * y) % 6; }));
        return map;
    }

    CMapEngine& map_engine() { return *map_engine_; }

private:
    static constexpr const char* kPrelude =
        "function expect(got, wanted, what) {\n"
        "    if (String(got) !== String(wanted))\n"
        "        Abort((what || 'value') + ': got ' + got + ', wanted ' + wanted + '\\n');\n"
        "}\n";

    template <class T>
    static void Play(T* music, bool repeat) {
        Fake(music)->playing = true;
        MusicEvents().push_back("play " + Fake(music)->name + (repeat ? " repeating" : ""));
    }
    template <class T>
    static void Stop(T* music) {
        Fake(music)->playing = false;
        MusicEvents().push_back("stop " + Fake(music)->name);
    }
    template <class T>
    static void Release(T* music) {
        MusicEvents().push_back("release " + Fake(music)->name);
        delete Fake(music);
    }
    static bool ReadPlaylist(const char* path, std::vector<std::string>* entries) {
        std::ifstream in(path);
        if (!in) return false;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') entries->push_back(line);
        return true;
    }

    std::string path_;
    std::filesystem::path previous_;
    ResourceHooks saved_hooks_;
    std::vector<GameEntry> games_;
    std::unique_ptr<TestEngine> engine_;
    std::unique_ptr<ScriptHost> host_;
    std::unique_ptr<CMapEngine> map_engine_;
};

}  // namespace map_engine_test
