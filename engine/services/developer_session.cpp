/*
 * Gathers change reports for the game folder into batches and turns each batch into a map reload
 * or a restart. PollGameFolder, run as the pump hook, moves the watcher's reports into the one
 * shared Session, and Apply judges them once they settle. A restart leaves waits interrupted until
 * DeveloperRunStarts or StopWatchingGameFolder clears that. StartDeveloperMode must come before
 * WatchGameFolder, which otherwise does nothing.
 */
#include "engine/services/developer_session.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/devices/video_clock.h"
#include "engine/platform/developer_mode.h"
#include "engine/platform/directories.h"
#include "engine/platform/file_watcher.h"
#include "engine/platform/message_pump.h"
#include "engine/services/developer_console.h"

namespace {

// Changes that come close together (an editor writing a file and its
// backup, a tool writing a map and its tileset) are taken as one.
constexpr uint64_t kQuietMs = 40;
// Counted from the first change, so steady writing cannot postpone a batch for ever: with a change
// every 30 ms the quiet time is never reached, and the first poll at 150 ms or later applies it.
constexpr uint64_t kMaxGatherMs = 150;
constexpr uint64_t kPollMs = 10;

struct Session {
    std::unique_ptr<FileWatcher> watcher;
    std::string root;
    DeveloperRestartHandler handler = nullptr;
    void* data = nullptr;
    std::vector<std::string> pending;
    uint64_t first_change = 0;
    uint64_t last_change = 0;
    uint64_t last_poll = 0;
};

Session& State() {
    static Session session;
    return session;
}

// Resolves links and relative parts so that paths compare as text; empty when the path does not
// resolve, as for a deleted file.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Acts on the gathered changes: a reload when they all are the running map.
// A file that is gone again was a step of a save (written under another
// name, then renamed over the file); the rename shows as a change of its own.
void Apply(Session& session) {
    std::vector<std::string> gathered;
    gathered.swap(session.pending);
    std::vector<std::string> changes;
    for (const std::string& change : gathered)
        if (change.empty() || !RealPath(session.root + "/" + change).empty()) changes.push_back(change);
    // Keeps the list non-empty for back() below. A deleted file resolves to an empty path, which
    // never matches a running map, so deletions lead to a restart.
    if (changes.empty()) changes = gathered;  // only deletions
    const std::string& running_map = GetRunningMapFile();
    bool only_map = !running_map.empty();
    for (const std::string& change : changes) {
        // An empty entry stands for the folder as a whole and forces a restart, as does one file
        // other than the map.
        if (change.empty() || RealPath(session.root + "/" + change) != running_map) only_map = false;
    }
    const std::string& named = changes.back().empty() ? std::string("the game folder") : changes.back();
    if (only_map) {
        std::printf("Developer mode: %s changed, reloading the map\n", named.c_str());
        std::fflush(stdout);
        RequestMapReload();
        return;
    }
    std::printf("Developer mode: %s changed, restarting the game\n", named.c_str());
    std::fflush(stdout);
    SetWaitsInterrupted(true);
    if (session.handler != nullptr) session.handler(session.data);
}

}  // namespace

void StartDeveloperMode() {
    SetDeveloperMode(true);
    SetPumpHook(PollGameFolder);
    StartDeveloperConsole();
}

void WatchGameFolder(DeveloperRestartHandler handler, void* data) {
    if (!IsDeveloperMode()) return;
    Session& session = State();
    session.root = RealPath(".");
    session.handler = handler;
    session.data = data;
    session.pending.clear();
    session.watcher = std::make_unique<FileWatcher>();
    if (session.root.empty() || !session.watcher->Start(session.root, {"logs", "save"})) {
        std::printf("Developer mode: cannot watch the game folder for changes\n");
        std::fflush(stdout);
        session.watcher.reset();
    }
}

void StopWatchingGameFolder(void* data) {
    Session& session = State();
    // Only the data pointer that registered the watch can end it, so a late call from an earlier
    // owner leaves a newer watch running.
    if (session.data != data) return;
    session.watcher.reset();
    session.handler = nullptr;
    session.data = nullptr;
    session.pending.clear();
    SetWaitsInterrupted(false);
}

void DeveloperRunStarts() {
    SetWaitsInterrupted(false);
    SetRunningMapFile(std::string());
}

void PollGameFolder() {
    Session& session = State();
    if (!session.watcher) return;
    const uint64_t now = VideoClockMs();
    if (now - session.last_poll < kPollMs) return;
    session.last_poll = now;
    std::vector<std::string> changes = session.watcher->TakeChanges();
    if (!changes.empty()) {
        if (session.pending.empty()) session.first_change = now;
        session.last_change = now;
        session.pending.insert(session.pending.end(), changes.begin(), changes.end());
    }
    if (session.pending.empty()) return;
    // Changes at 0 and 30 ms are applied together by the first poll at 70 ms or later.
    if (now - session.last_change >= kQuietMs || now - session.first_change >= kMaxGatherMs) Apply(session);
}
