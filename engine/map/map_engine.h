// CMapEngine: runs a map. One object per game run, made and destroyed by the
// engine services (GetMapEngineInstance). MapEngine(map, fps) loads the map
// and runs the frame loop (render, flip, world update, input) until a script
// ends it, Escape is pressed while unbound, or a script fails; every map,
// trigger, zone, binding, delay, update, render and person script runs nested
// inside that loop and may call any operation here again (ChangeMap
// included). Every operation therefore re-reads the state it works on after
// each script it runs.
//
// Operations return whether they worked; a failure leaves its message as the
// last error text, which the script functions append to their own.
//
// The sources: map_engine.cpp (start, frame loop, exit), map_engine_load.cpp
// (loading and closing maps), map_engine_update.cpp (world update, input),
// map_engine_scripts.cpp (map scripts, triggers, zones, bindings, delays),
// map_engine_layers.cpp (layers, tiles, camera), map_engine_music.cpp,
// map_engine_persons.cpp (the person list), person_step.cpp (the per-update
// step), person_obstruction.cpp, person_operations.cpp (what scripts do to
// persons), map_renderer.cpp and map_renderer_runs.cpp (drawing) and
// image_atlas.cpp (the tileset packed into few driver images).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/map/image_atlas.h"
#include "engine/map/map.h"
#include "engine/map/map_renderer.h"
#include "engine/map/person.h"
#include "engine/map/person_grid.h"

class CMidiStream;
class CSound;
class IEngine;
class IFileSystem;
class ScriptHandle;

// Map scripts in the order of the SCRIPT_ON_ constants.
enum MapScriptSlot {
    SCRIPT_ON_ENTER_MAP = 0,
    SCRIPT_ON_LEAVE_MAP = 1,
    SCRIPT_ON_LEAVE_MAP_NORTH = 2,
    SCRIPT_ON_LEAVE_MAP_EAST = 3,
    SCRIPT_ON_LEAVE_MAP_SOUTH = 4,
    SCRIPT_ON_LEAVE_MAP_WEST = 5,
};
constexpr int kNumMapScripts = 6;

// What GetMapMusicType reports.
enum MapMusicType { MAP_MUSIC_NONE = 0, MAP_MUSIC_MIDI = 1, MAP_MUSIC_SOUND = 2 };

class CMapEngine {
public:
    CMapEngine(IEngine* engine, IFileSystem* file_system);
    ~CMapEngine();
    CMapEngine(const CMapEngine&) = delete;
    CMapEngine& operator=(const CMapEngine&) = delete;

    const std::string& GetLastError() const { return last_error_; }

    // --- Running (map_engine.cpp) ------------------------------------------------
    // Loads the map and runs the frame loop until it ends.
    bool Run(const std::string& map, int fps);
    // For tools and benchmarks that drive the engine themselves (Update,
    // Render): Open loads the map and leaves the engine running without its
    // loop; Close closes the map and ends the run.
    bool Open(const std::string& map, int fps);
    bool Close();
    bool ChangeMap(const std::string& map);
    bool Exit();
    bool IsRunning() const { return running_; }
    // Whether a script run by the last Run ended the game run (Exit): the
    // caller then stops as well.
    bool WasEndedByScript() const { return ended_by_script_; }
    bool GetCurrentMap(std::string* name);
    bool Update();  // one world update outside the loop (UpdateMapEngine)
    bool Render();  // one render pass, no flip (RenderMap)
    bool SetFrameRate(int fps);
    bool GetFrameRate(int* fps);

    // --- Scripts of the engine (map_engine_scripts.cpp) ------------------------------
    bool SetUpdateScript(const std::string& text);
    bool SetRenderScript(const std::string& text);
    bool SetDefaultMapScript(int which, const std::string& text);
    bool CallDefaultMapScript(int which);
    bool CallMapScript(int which);
    bool SetDefaultPersonScript(int which, const std::string& text);
    bool SetDelayScript(int frames, const std::string& text);

    bool IsTriggerAt(int x, int y, int layer, bool* found);
    bool ExecuteTrigger(int x, int y, int layer);
    bool AreZonesAt(int x, int y, int layer, bool* found);
    bool ExecuteZones(int x, int y, int layer);
    bool ExecuteZoneScript(int zone);
    bool GetCurrentZone(int* zone);
    bool GetNumZones(int* count);
    // The map's own zone records; what: 'x', 'y', 'w', 'h' or 'l'.
    bool GetZoneValue(const char* function, int zone, char what, int* value);
    bool SetZoneLayer(int zone, int layer);
    bool SetZoneDimensions(int zone, int x, int y, int width, int height);

    bool BindKey(int key, const std::string& down, const std::string& up);
    bool UnbindKey(int key);
    bool BindJoystickButton(int joystick, int button, const std::string& down, const std::string& up);
    bool UnbindJoystickButton(int joystick, int button);
    void SetTalkActivationKey(int key) { talk_key_ = key; }
    int GetTalkActivationKey() const { return talk_key_; }
    void SetTalkActivationButton(int button) { talk_button_ = button; }
    int GetTalkActivationButton() const { return talk_button_; }
    void SetTalkDistance(int pixels) { talk_distance_ = pixels; }
    int GetTalkDistance() const { return talk_distance_; }

    // --- Layers and tiles (map_engine_layers.cpp) -------------------------------------
    // Fails unless the engine runs and layer exists; function names the
    // caller in the not-running text ("SetLayerMask()").
    bool CheckLayer(const char* function, int layer);
    bool GetNumLayers(int* count);
    bool GetLayerSize(const char* function, int layer, int* width, int* height);
    bool SetLayerWidth(int layer, int width);
    bool SetLayerHeight(int layer, int height);
    bool GetLayerName(int layer, std::string* name);
    bool IsLayerVisible(int layer, bool* visible);
    bool SetLayerVisible(int layer, bool visible);
    bool IsLayerReflective(int layer, bool* reflective);
    bool SetLayerReflective(int layer, bool reflective);
    bool SetLayerScaleFactor(const char* function, int layer, bool vertical, double factor);
    bool GetLayerAngle(int layer, double* angle);
    bool SetLayerAngle(int layer, double angle);
    bool SetLayerRenderer(int layer, const std::string& text);
    bool SetLayerMask(int layer, PixelRGBA mask);
    bool GetLayerMask(int layer, PixelRGBA* mask);
    bool GetNumObstructionSegments(int layer, int* count);
    bool AppendLayer(int width, int height, int tile);

    bool GetNumTiles(int* count);
    bool SetTile(int x, int y, int layer, int tile);
    bool GetTile(int x, int y, int layer, int* tile);
    bool ReplaceTilesOnLayer(int layer, int old_tile, int new_tile);
    // For the tile functions that need a running engine: function names
    // the caller ("GetTileName()"); tile is checked when it is not null.
    bool CheckTile(const char* function, const int* tile);
    bool GetTileName(int tile, std::string* name);
    bool GetTileSize(const char* function, int* width, int* height);
    const CTile* GetTileRecord(const char* function, int tile);
    // Replaces the tile's pixels with width × height pixels (the image and
    // surface functions pass their own texts for the size mismatch).
    bool SetTilePixels(const char* function, int tile, int width, int height, const PixelRGBA* pixels,
                       const char* width_error, const char* height_error);
    bool GetTileDelay(int tile, int* delay);
    bool SetTileDelay(int tile, int delay);
    // These two act on the tileset the map object holds, running or not.
    bool GetNextAnimatedTile(int tile, int* next);
    bool SetNextAnimatedTile(int tile, int next);
    // Appends tiles to the running map's tileset and keeps the animation
    // table and tile images in step (the tileset object's appendTiles).
    bool AppendTiles(int count);
    // The running map's tileset, else nullptr.
    CTileset* GetRunningTileset();
    bool SaveMap(const std::string& path, bool* written);

    // --- Camera (map_engine_layers.cpp) -----------------------------------------------
    bool SetCamera(const char* function, bool vertical, int value);
    bool GetCamera(const char* function, bool vertical, int* value);
    // MapToScreenX/Y (to_screen) and ScreenToMapX/Y.
    bool ConvertCoordinate(const char* function, int layer, bool vertical, bool to_screen, int value, int* result);
    bool IsCameraAttached() const { return camera_attached_; }
    void DetachCamera() { camera_attached_ = false; }
    bool IsInputAttached() const { return input_attached_; }

    // --- Colour mask (map_engine_update.cpp) -----------------------------------------
    void SetColorMask(PixelRGBA color, int frames);
    PixelRGBA GetColorMask() const { return mask_current_; }

    // --- Music (map_engine_music.cpp) ------------------------------------------------------
    const std::string& GetMusicName() const { return music_name_; }
    int GetMusicType() const;
    CSound* GetMusicSound() const { return sound_; }
    CMidiStream* GetMusicMidi() const { return midi_; }

    // --- Persons (map_engine_persons.cpp, person_operations.cpp) -----------------------------
    // Positions stay within this, so that integer tests never overflow.
    static constexpr double kMaxPersonPosition = 1e9;
    // The newest person of that name, -1 when there is none.
    int FindPerson(const std::string& name) const;
    int GetNumPersons() const { return static_cast<int>(persons_.size()); }
    CPerson& GetPerson(int index) { return *persons_[static_cast<size_t>(index)]; }
    const CPerson& GetPerson(int index) const { return *persons_[static_cast<size_t>(index)]; }
    // The newest person of that name, or nullptr after setting the error
    // "Person '<name>' doesn't exist". Valid until the next script runs.
    CPerson* LookupPerson(const std::string& name);
    bool CreatePerson(const std::string& name, const std::string& spriteset, bool destroy_with_map);
    bool DestroyPerson(const std::string& name);
    void GetPersonList(std::vector<std::string>* names) const;
    // x or y may be null (left as it is).
    bool SetPersonPosition(const std::string& name, const double* x, const double* y);
    bool SetPersonLayer(const std::string& name, int layer);
    // The obstruction search keeps the flag with the person's place.
    bool IgnorePersonObstructions(const std::string& name, bool ignore);
    bool SetPersonDirection(const std::string& name, const std::string& direction);
    bool SetPersonFrame(const std::string& name, int frame);
    bool SetPersonFrameNext(const std::string& name, int frames);
    bool SetPersonSpeed(const std::string& name, double speed_x, double speed_y);
    bool SetPersonScaleFactor(const std::string& name, double scale_x, double scale_y);
    bool SetPersonScaleAbsolute(const std::string& name, int width, int height);
    bool SetPersonBase(const std::string& name, const SpriteBase& base);
    bool SetPersonSpriteset(const std::string& name, std::unique_ptr<CSpriteset> spriteset);
    bool SetPersonAngle(const std::string& name, double angle);
    bool FollowPerson(const std::string& name, const std::string& leader, int distance);
    bool SetPersonScript(const std::string& name, int which, const std::string& text);
    bool CallPersonScript(const std::string& name, int which);
    bool GetCurrentPerson(std::string* name);
    // script is the text of COMMAND_RUN_SCRIPT.
    bool QueuePersonCommand(const std::string& name, int command, bool immediate, const std::string* script);
    bool ClearPersonCommands(const std::string& name);
    // what: 't' the obstructing tile, 'p' the obstructing person (index),
    // 'o' whether obstructed at all (1 or 0); -1 for none.
    bool GetObstruction(const std::string& name, int x, int y, char what, int* result);
    bool GetPersonData(const std::string& name, std::vector<PersonValue>* values);
    bool SetPersonData(const std::string& name, const std::vector<PersonValue>& values);
    bool GetPersonValue(const std::string& name, const std::string& key, PersonValue* value);
    bool SetPersonValue(const std::string& name, const PersonValue& value);
    bool AttachPlayerInput(const std::string& name, int player);
    bool DetachPlayerInput(const std::string& name);
    void DetachInput();
    bool GetInputPerson(std::string* name);
    bool AttachCamera(const std::string& name);
    bool GetCameraPerson(std::string* name);

private:
    struct AnimationEntry {
        int current = 0;
        int countdown = 0;
        int next = 0;
    };
    struct Trigger {
        ScriptHandle* script = nullptr;
        int x = 0;
        int y = 0;
        int layer = 0;
    };
    struct ZoneRuntime {
        ScriptHandle* script = nullptr;
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        int layer = 0;
        int reactivation_steps = 0;
        int counter = 0;
    };
    struct Binding {
        ScriptHandle* down = nullptr;
        ScriptHandle* up = nullptr;
    };
    struct JoystickBindings {
        std::map<int, Binding> buttons;
        std::vector<bool> pressed;  // buttons seen as pressed
    };
    struct DelayScript {
        uint64_t id = 0;
        int frames = 0;
        ScriptHandle* script = nullptr;
    };

    bool Fail(const std::string& message);
    bool NotRunning(const char* function);

    // Scripts (map_engine_scripts.cpp).
    ScriptHandle* Compile(const std::string& text, std::string* error);
    void Release(ScriptHandle*& handle);
    // Runs a compiled script; an ended run (Exit, an error) asks the loop
    // to stop. false with *error when the script failed.
    bool RunScript(ScriptHandle* handle, std::string* error);
    // Compiles text, runs it once and releases it.
    bool RunScriptText(const std::string& text, std::string* error);
    void ResyncIfLate();
    bool RunDefaultMapScript(int which);
    bool RunMapScript(int which);
    bool RunTrigger(int index);
    bool RunZone(int index);
    bool CompileMapScripts();
    bool RunDelayScripts();
    void ReleaseMapScripts();
    void ReleaseBindings();
    bool RunKeyBinding(int key, bool down);
    bool IsKeyBound(int key) const;
    bool IsJoystickButtonBound(int joystick, int button) const;
    bool RunJoystickBindings();
    // Trigger check for one input person (the world update, step 3).
    bool CheckTriggers(int person);
    int FindTrigger(int x, int y) const;
    // The zone step of an input person, run once per pixel it moved.
    bool StepZones(int person);

    // Loading (map_engine_load.cpp).
    bool LoadMap(const std::string& name);
    bool CloseMap();
    // Developer mode: the running map's file changed (map_engine_reload.cpp).
    bool ReloadChangedMap();
    bool BuildRunState();
    void ComputeMapSize();
    bool CreateTileImages(int first, int count);
    bool CreateTileImage(int tile);
    void DestroyTileImages();
    // Brings the tileset's pages up to date with the tile images.
    void RefreshTileAtlas();

    // The loop and the update (map_engine.cpp, map_engine_update.cpp).
    bool RunFrameLoop();
    void ResyncClock();
    bool UpdateWorld(bool in_loop);
    void AnimateTiles();
    void StepColorMask();
    bool CrossEdges();
    bool ProcessInput();
    void QueuePlayerMovement();

    // Music (map_engine_music.cpp).
    bool StartMapMusic();
    void ReleaseMusic();
    void StopMusic();

    // Persons (map_engine_persons.cpp).
    int FindPersonById(uint64_t id) const;
    // Appends to the list (and to the ids kept with it).
    void AddPerson(std::unique_ptr<CPerson> person);
    // Which persons may have followers, so that a step looks for followers
    // only behind those; a person beyond the table may.
    void RebuildLeaders();
    bool MayLead(int index) const;
    bool AttachSpriteset(CPerson& person, const std::string& file);
    void ReleasePersonResources(CPerson& person);
    bool RunAsPerson(int index, ScriptHandle* script, std::string* error, bool* gone);
    bool RunDefaultOnCreate(int index, bool* gone);
    bool CreateMapPersons();
    void DetachEverythingFrom(int index);
    bool DestroyPersonAt(int index);
    void RemoveMarkedPersons();
    bool DestroyMapPersons();
    void MovePersonsToStart();
    void DestroyAllPersons();
    bool UpdatePersons();
    void PrefetchForUpdate(size_t i) const;
    // The per-update step of one person; *talked when it reported a talk
    // activation. The person may be gone afterwards (person_step.cpp).
    bool UpdatePerson(int index, bool* talked);
    bool TalkStep(int index, bool* talked);
    int FindTalkTarget(int index) const;
    void FollowStep(int follower, int depth);
    bool RunPersonScriptAs(int target, ScriptHandle* script, const std::string& what, bool* gone);
    bool IsInInputList(int person) const;
    int FrameCount(const CPerson& person) const;
    int FrameDelay(const CPerson& person, int frame) const;
    void SetDirection(CPerson& person, const std::string& direction);
    void WrapFrame(CPerson& person);
    void AdvanceFrame(CPerson& person);
    void IdleRule(CPerson& person);
    void KeepInRange(CPerson& person);
    void WrapInputPerson(CPerson& person);
    void ApplyScale(CPerson& person);
    void DetachPlayerAt(int index);
    // Obstruction (person_obstruction.cpp), at integer map positions.
    static int Trunc(double value);
    bool IsFollowerOf(int follower, int leader) const;
    bool IsObstructedBySegments(int index, int x, int y) const;
    int FindObstructingPerson(int index, int x, int y) const;
    int FindObstructingTile(int index, int x, int y) const;
    bool IsObstructed(int index, int x, int y, int* person) const;
    static PersonGrid::Rect GridRect(const CPerson& person);
    // Places a person in the grid again after its position, layer or base
    // changed; the whole grid after the list's indices moved.
    void Regrid(int index);
    void RebuildGrid();
    void EnsureGrid() const;

    // Rendering (map_renderer.cpp holds the drawing itself).
    bool RenderPass();
    MapView View();

    // Links.
    IEngine* engine_;
    IFileSystem* file_system_;

    // Run state.
    bool running_ = false;
    bool exit_requested_ = false;
    bool ended_by_script_ = false;
    std::string current_map_;
    std::string last_error_;
    // Counts map loads and closes, so that code which ran a script can tell
    // that the map changed under it.
    uint64_t map_generation_ = 0;
    bool closing_ = false;
    int load_depth_ = 0;

    // Frame clock: next is in milliseconds × frame rate.
    int frame_rate_ = 0;
    bool frame_skipping_ = true;
    uint64_t next_frame_ = 0;

    // The map and its run-time state.
    CMap map_;
    bool map_loaded_ = false;  // the map object holds a map (the last loaded)
    std::vector<LayerState> layer_states_;
    std::vector<AnimationEntry> animation_;
    std::vector<int> shown_tiles_;  // animation_[i].current, as drawing reads it
    std::vector<DriverImage> tile_images_;
    // Every tile image in as few driver images as the driver takes, made
    // again (lazily, before the next drawing) whenever a tile image changes.
    ImageAtlas tile_atlas_;
    int map_width_ = 0;   // in tiles, the largest among layers without parallax
    int map_height_ = 0;
    std::vector<ScriptHandle*> layer_renderers_;
    MapRenderer renderer_;

    // Music.
    std::string music_name_;
    CSound* sound_ = nullptr;
    CMidiStream* midi_ = nullptr;
    std::vector<std::string> playlist_;

    // Camera.
    int camera_x_ = 0;
    int camera_y_ = 0;
    int camera_layer_ = 0;
    bool camera_attached_ = false;
    int camera_person_ = -1;

    // Persons and input.
    std::vector<std::unique_ptr<CPerson>> persons_;
    // The id of each person of the list, in step with it (what finding a
    // person by id and the start of an update read), and how many persons
    // follow someone.
    std::vector<uint64_t> person_ids_;
    int followers_ = 0;
    // A cache of the persons' positions for the obstruction test.
    mutable PersonGrid grid_;
    mutable bool grid_dirty_ = false;
    std::vector<char> leads_;
    // The persons to take out of the list (by index) and where the others
    // go, while persons are removed.
    std::vector<char> removing_;
    std::vector<int> removed_to_;
    uint64_t next_person_id_ = 1;
    std::vector<std::vector<uint64_t>> update_ids_;  // per update depth
    int update_depth_ = 0;
    int input_person_ = -1;
    bool input_attached_ = false;
    std::vector<int> input_list_;
    bool touch_armed_ = true;
    bool talk_armed_ = true;
    int talk_key_ = 61;  // KEY_SPACE
    int talk_button_ = 2;
    int talk_distance_ = 8;
    std::string current_person_;
    int person_script_depth_ = 0;

    // Scripts.
    std::array<ScriptHandle*, 4> edge_scripts_{};
    ScriptHandle* update_script_ = nullptr;
    ScriptHandle* render_script_ = nullptr;
    std::array<ScriptHandle*, kNumMapScripts> default_map_scripts_{};
    std::array<ScriptHandle*, kNumPersonScripts> default_person_scripts_{};
    std::vector<DelayScript> delay_scripts_;
    uint64_t next_delay_id_ = 0;
    std::map<int, Binding> key_bindings_;
    std::map<int, JoystickBindings> joystick_bindings_;
    std::vector<int> bound_joysticks_;
    // The error text of the last script the frame ran, kept so that a frame
    // allocates nothing while its scripts succeed.
    std::string script_error_;
    std::vector<Trigger> triggers_;
    std::vector<ZoneRuntime> zones_;
    int current_zone_ = -1;
    // The entry and exit scripts run from text: the map generation whose
    // script is running keeps it from running inside itself.
    uint64_t entry_script_generation_ = UINT64_MAX;
    uint64_t exit_script_generation_ = UINT64_MAX;

    // Colour mask.
    int mask_total_ = 0;
    int mask_remaining_ = 0;
    PixelRGBA mask_current_ = {0, 0, 0, 0};
    PixelRGBA mask_start_ = {0, 0, 0, 0};
    PixelRGBA mask_destination_ = {0, 0, 0, 0};

    // Input.
    std::array<uint8_t, 256> previous_keys_{};
};
