// CMapEngine: reloading the running map in place when its file changes in
// developer mode. The map's own persons are made again from the new file;
// every other person keeps its position and state, and the camera, the
// music, the bindings and the delay scripts stay as they are. The map's
// entry and exit scripts do not run: the game is where it was.

#include <algorithm>
#include <cstdio>

#include "engine/map/map_engine.h"
#include "engine/platform/directories.h"
#include "engine/platform/developer_mode.h"
#include "engine/storage/resource_path.h"

bool CMapEngine::ReloadChangedMap() {
    if (!TakeMapReload() || !map_loaded_ || closing_ || load_depth_ > 0 || current_map_.empty()) return true;
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(current_map_, "maps/", &path, &entered)) return true;
    CMap fresh;
    const bool loaded = fresh.Load(*file_system_, path.c_str());
    if (entered) LeaveDirectory();
    // A file caught half written, or broken by the edit: the running map
    // stays until the next save.
    if (!loaded || fresh.tileset.GetNumTiles() == 0 || fresh.layers.empty()) {
        std::printf("Could not reload map '%s'; it stays as it was\n", current_map_.c_str());
        std::fflush(stdout);
        return true;
    }

    bool destroyed;
    {
        const bool was_closing = closing_;
        closing_ = true;  // their OnDestroy scripts cannot change the map meanwhile
        destroyed = DestroyMapPersons();
        closing_ = was_closing;
    }
    if (!destroyed) return false;
    map_ = std::move(fresh);
    ++map_generation_;
    const std::string error = "Could not reload map '" + current_map_ + "'";
    if (!BuildRunState()) return Fail(error);
    const int last_layer = static_cast<int>(map_.layers.size()) - 1;
    for (const std::unique_ptr<CPerson>& person : persons_) person->layer = std::min(person->layer, last_layer);
    camera_layer_ = std::min(camera_layer_, last_layer);
    RebuildGrid();
    if (!CompileMapScripts() || !CreateMapPersons()) return false;
    ResyncClock();
    return true;
}
