// Helpers for vx-gl pixel tests: the fixture loads the staged vx-gl.so
// through the engine's binding; the driver's own exports are looked up in
// that same loaded library.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "drivers/vx-gl/vx_exports.h"
#include "tests/video/driver_test.h"

namespace talvek_test {

inline VideoTestOptions VxOptions() {
    VideoTestOptions options;
    options.driver = "vx-gl.so";
    options.config = "";
    return options;
}

// An export of the loaded driver that the engine's table does not hold.
template <typename Function>
Function DriverExport(const char* name) {
    Dl_info info;
    if (!GetVideoDriver().FlipScreen || !dladdr(reinterpret_cast<void*>(GetVideoDriver().FlipScreen), &info)) {
        return nullptr;
    }
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(library, name));
    dlclose(library);  // the engine's own reference keeps it loaded
    return function;
}
#define VX_EXPORT(name) ::talvek_test::DriverExport<decltype(&::name)>(#name)

class VxTest : public DriverTest {
protected:
    static void SetUpTestSuite() { OpenOnce(VxOptions()); }
};

inline const VideoDriverTable& Driver() { return GetVideoDriver(); }

}  // namespace talvek_test
