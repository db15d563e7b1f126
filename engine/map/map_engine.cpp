// CMapEngine: construction, MapEngine's start and end, the frame loop with
// its clock, ChangeMap, ExitMapEngine, UpdateMapEngine, RenderMap and the
// frame rate.

#include "engine/map/map_engine.h"

#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"
#include "engine/devices/video_frame_limiter.h"
#include "engine/map/spriteset_resource.h"
#include "engine/services/engine_interface.h"

namespace {

// Frames left undrawn in a row while the loop is behind, at most.
constexpr int kMaxSkippedFrames = 20;

}  // namespace

namespace {

// The driver bound when a page is made, not the one bound at construction.
DriverImage CreateDriverImage(int width, int height, const PixelRGBA* pixels) {
    const VideoDriverTable& driver = GetVideoDriver();
    return driver.CreateImage != nullptr ? driver.CreateImage(width, height, pixels) : nullptr;
}

void DestroyDriverImage(DriverImage image) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (driver.DestroyImage != nullptr) driver.DestroyImage(image);
}

// No regions asked for: the driver only says whether it would draw them.
bool DriverDrawsRegionsOf(DriverImage page) {
    const VideoDriverTable& driver = GetVideoDriver();
    return driver.BlitImageRegions != nullptr && driver.BlitImageRegions(page, nullptr, 0, PixelRGBA{255, 255, 255, 255});
}

}  // namespace

CMapEngine::CMapEngine(IEngine* engine, IFileSystem* file_system)
    : engine_(engine),
      file_system_(file_system),
      tile_atlas_(DriverImageFunctions{CreateDriverImage, DestroyDriverImage}, true, DriverDrawsRegionsOf) {}

CMapEngine::~CMapEngine() {
    DestroyAllPersons();
    ReleaseMapScripts();
    ReleaseBindings();
    Release(update_script_);
    Release(render_script_);
    for (ScriptHandle*& handle : default_map_scripts_) Release(handle);
    for (ScriptHandle*& handle : default_person_scripts_) Release(handle);
    DestroyTileImages();
    ReleaseMusic();
}

bool CMapEngine::Fail(const std::string& message) {
    last_error_ = message;
    return false;
}

bool CMapEngine::NotRunning(const char* function) {
    return Fail(std::string(function) + " called while map engine was not running");
}

// --- Start and end ------------------------------------------------------------------

bool CMapEngine::Open(const std::string& map, int fps) {
    if (running_) return Fail("Map engine is already running!");
    if (fps <= 0) return Fail("fps must be greater than zero!");

    frame_rate_ = fps;
    running_ = true;
    // An exit asked for outside a run must not end this one at once.
    exit_requested_ = false;
    ended_by_script_ = false;
    last_error_.clear();
    music_name_.clear();
    ReleaseMusic();
    mask_total_ = mask_remaining_ = 0;
    mask_current_ = mask_start_ = mask_destination_ = PixelRGBA{0, 0, 0, 0};

    if (!LoadMap(map)) {
        running_ = false;
        return false;
    }
    return true;
}

bool CMapEngine::Run(const std::string& map, int fps) {
    if (!Open(map, fps)) return false;
    if (!RunFrameLoop() || !CloseMap()) {
        running_ = false;
        return false;
    }
    StopMusic();
    running_ = false;
    return true;
}

bool CMapEngine::Close() {
    if (!running_) return NotRunning("Close()");
    const bool ok = CloseMap();
    StopMusic();
    running_ = false;
    return ok;
}

bool CMapEngine::ChangeMap(const std::string& map) {
    if (!running_) return NotRunning("ChangeMap()");
    // An exit script that changed the map would close it again, and again.
    if (closing_) return Fail("ChangeMap() called while the map is being closed");
    // Entry scripts that change to each other would nest without end.
    constexpr int kMaxNestedLoads = 16;
    if (load_depth_ >= kMaxNestedLoads) return Fail("ChangeMap() called inside too many entry scripts");
    if (!CloseMap()) return false;
    for (const std::unique_ptr<CPerson>& person : persons_) person->commands.clear();
    if (!LoadMap(map)) return false;
    ResyncClock();
    return true;
}

bool CMapEngine::Exit() {
    if (!running_) return NotRunning("ExitMapEngine()");
    exit_requested_ = true;
    return true;
}

bool CMapEngine::GetCurrentMap(std::string* name) {
    name->clear();
    if (!running_) return NotRunning("GetCurrentMap()");
    *name = current_map_;
    return true;
}

bool CMapEngine::Update() {
    if (!running_) return NotRunning("UpdateMapEngine()");
    return UpdateWorld(false);
}

bool CMapEngine::Render() {
    if (!running_) return NotRunning("RenderMap()");
    return RenderPass();
}

bool CMapEngine::SetFrameRate(int fps) {
    // Outside a run there is no loop to stop: the request would only end
    // the next MapEngine at once.
    if (!running_) return NotRunning("SetMapEngineFrameRate()");
    if (fps <= 0) {
        exit_requested_ = true;
        return Fail("fps must be greater than zero!");
    }
    frame_rate_ = fps;
    ResyncClock();
    return true;
}

bool CMapEngine::GetFrameRate(int* fps) {
    *fps = 0;
    if (!running_) return NotRunning("GetMapEngineFrameRate()");
    *fps = frame_rate_;
    return true;
}

// --- The frame loop ---------------------------------------------------------------------

void CMapEngine::ResyncClock() {
    next_frame_ = VideoClockMs() * static_cast<uint64_t>(frame_rate_ > 0 ? frame_rate_ : 1);
}

void CMapEngine::ResyncIfLate() {
    if (frame_rate_ > 0 && VideoClockMs() * static_cast<uint64_t>(frame_rate_) > next_frame_) ResyncClock();
}

// Renders, flips, updates the world and reads input once per frame. With
// frame skipping on, the loop keeps the frame rate: it waits (sleeping, see
// WaitForFrameDeadline) when it is early and leaves frames undrawn, at most
// kMaxSkippedFrames in a row, when it is late. Without it every frame is
// drawn and nothing is waited for.
bool CMapEngine::RunFrameLoop() {
    ResyncClock();
    int skipped = 0;
    while (!exit_requested_) {
        if (!ReloadChangedMap()) return false;
        if (frame_skipping_) {
            const uint64_t now = VideoClockMs() * static_cast<uint64_t>(frame_rate_);
            if (now >= next_frame_ && skipped < kMaxSkippedFrames) {
                ++skipped;
            } else {
                skipped = 0;
                if (!RenderPass()) return false;
                FlipFrame();
                if (now < next_frame_) WaitForFrameDeadline(next_frame_, static_cast<unsigned>(frame_rate_));
            }
            next_frame_ += 1000;
        } else {
            if (!RenderPass()) return false;
            FlipFrame();
        }
        if (!UpdateWorld(true)) return false;
        if (!ProcessInput()) return false;
    }
    exit_requested_ = false;
    frame_rate_ = 0;
    return true;
}

// --- Rendering ----------------------------------------------------------------------------------

MapView CMapEngine::View() {
    MapView view;
    view.map = &map_;
    view.layer_states = layer_states_.data();
    view.shown_tiles = shown_tiles_.data();
    view.num_tiles = static_cast<int>(shown_tiles_.size());
    view.tile_images = tile_images_.data();
    view.tile_atlas =
        !tile_atlas_.NeedsRefresh() && tile_atlas_.GetNumSlots() == view.num_tiles ? &tile_atlas_ : nullptr;
    view.map_width = map_width_;
    view.map_height = map_height_;
    view.camera_x = camera_x_;
    view.camera_y = camera_y_;
    view.persons = &persons_;
    view.screen_width = GetScreenWidth();
    view.screen_height = GetScreenHeight();
    return view;
}

bool CMapEngine::RenderPass() {
    if (!map_loaded_) return true;
    const uint64_t generation = map_generation_;
    for (size_t i = 0; i < map_.layers.size(); ++i) {
        // Built again for every layer: a layer renderer may have changed
        // anything the view points at, tile images included.
        RefreshTileAtlas();
        renderer_.DrawLayerWithPersons(View(), static_cast<int>(i));
        ScriptHandle* renderer = i < layer_renderers_.size() ? layer_renderers_[i] : nullptr;
        if (renderer == nullptr) continue;
        auto what = [i]() { return "Could not execute layer renderer " + std::to_string(i) + "\n"; };
        // RenderMap inside a layer renderer would run the same renderer
        // again, without end.
        if (engine_->IsScriptRunning(renderer)) return Fail(what() + "Layer renderer already running!");
        if (!RunScript(renderer, &script_error_)) return Fail(what() + script_error_);
        if (generation != map_generation_ || !map_loaded_) return true;
    }
    MapRenderer::DrawColorMask(View(), mask_current_);
    if (render_script_ != nullptr && !engine_->IsScriptRunning(render_script_)) {
        if (!RunScript(render_script_, &script_error_)) return Fail("Could not execute render script\n" + script_error_);
    }
    return true;
}
