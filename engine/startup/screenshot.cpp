#include "engine/startup/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/devices/video.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/platform/reported_configuration.h"

namespace {

// More shots than this within one millisecond cannot come from one process.
constexpr int kMaxCopiesPerMillisecond = 1000;

bool MakeFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0777) == 0) return true;
    struct stat info;
    return errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates path only when no file of that name exists, so that the name is
// ours before anything is written into it.
bool ClaimFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0) return false;
    close(descriptor);
    return true;
}

}  // namespace

std::string ScreenshotFileName(const std::tm& local_time, int millisecond, int copy) {
    char copy_text[16] = "";
    if (copy > 1) std::snprintf(copy_text, sizeof(copy_text), " (%d)", copy);
    char name[96];
    std::snprintf(name, sizeof(name), "screenshot %04d.%02d.%02d %02d.%02d.%02d.%04d%s.png",
                  local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour,
                  local_time.tm_min, local_time.tm_sec, millisecond, copy_text);
    return name;
}

std::string SaveScreenshot(const CSurface& pixels, const std::string& folder, const std::tm& local_time,
                           int millisecond) {
    if (folder.empty() || !MakeFolder(folder)) return "";
    for (int copy = 1; copy <= kMaxCopiesPerMillisecond; ++copy) {
        const std::string path = folder + "/" + ScreenshotFileName(local_time, millisecond, copy);
        if (!ClaimFile(path)) {
            if (errno == EEXIST) continue;
            return "";
        }
        // The full path is written, so the working directory of the running
        // game is never touched.
        if (WriteImageFile(pixels, path)) return path;
        unlink(path.c_str());  // no empty or half-written file stays behind
        return "";
    }
    return "";
}

void TakeScreenshot() {
    const VideoDriverTable& driver = GetVideoDriver();
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    if (driver.DirectGrab == nullptr || width <= 0 || height <= 0) return;
    CSurface pixels(width, height);
    if (!pixels.IsValid()) return;
    driver.DirectGrab(0, 0, width, height, pixels.GetPixels());

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local_time;
    localtime_r(&now.tv_sec, &local_time);
    SaveScreenshot(pixels, GetScreenshotDirectory(), local_time, static_cast<int>(now.tv_nsec / 1000000));
}
