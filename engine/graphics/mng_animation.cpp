/*
 * Plays an MNG held in memory by letting libmng call back for data, canvas lines and timers. Open
 * loads and checks the bytes, creates the handle and has libmng read everything, during which the
 * header callback sizes the canvas. Each frame request then goes through Advance, which runs
 * libmng until it asks for a wait or ends, and copies the canvas out. Calls into libmng are made
 * with an MngMemory::Scope in force, because its allocation callbacks get no handle to tell them
 * whose memory is meant.
 */
#include "engine/graphics/mng_animation.h"

#include <libmng.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/mng_loops.h"
#include "engine/graphics/mng_memory.h"
#include "engine/platform/clock.h"

namespace {

mng_ptr MNG_DECL Allocate(mng_size_t size) { return MngMemory::Allocate(size); }
// libmng passes the block's size along as well, which MngMemory::Free does not need.
void MNG_DECL Free(mng_ptr memory, mng_size_t) { MngMemory::Free(memory); }

// Canvas lines one read may compose: a looping file with no delays would
// otherwise keep libmng playing inside a single call for ever.
constexpr int64_t kLinesPerReadFactor = 1024;

// libmng counts in unsigned 32 bits. A plain cast would make 0xFFFFFFFF into -1; here it becomes
// INT_MAX.
int Clamp(mng_uint32 value) { return static_cast<int>(std::min<mng_uint32>(value, INT_MAX)); }

}  // namespace

// Being nested, the struct may touch the reader's private fields, and its functions are static
// because libmng takes plain function pointers.
struct CMNGAnimation::Callbacks {
    static CMNGAnimation& Reader(mng_handle handle) {
        // The user data is the `this` given to mng_initialize, so the reader must stay at one
        // address while the handle lives.
        return *static_cast<CMNGAnimation*>(mng_get_userdata(handle));
    }
    static mng_bool MNG_DECL OpenStream(mng_handle) { return MNG_TRUE; }
    static mng_bool MNG_DECL CloseStream(mng_handle) { return MNG_TRUE; }
    static mng_bool MNG_DECL ReadData(mng_handle handle, mng_ptr buffer, mng_uint32 size, mng_uint32p read) {
        CMNGAnimation& reader = Reader(handle);
        // Near the end of the data the count is cut to what is left, finally 0, and libmng learns
        // of it through *read. The position never passes the size, so the subtraction cannot wrap.
        const size_t count = std::min<size_t>(size, reader.data_.size() - reader.read_position_);
        std::memcpy(buffer, reader.data_.data() + reader.read_position_, count);
        reader.read_position_ += count;
        *read = static_cast<mng_uint32>(count);
        return MNG_TRUE;
    }
    static mng_bool MNG_DECL ProcessHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
        CMNGAnimation& reader = Reader(handle);
        // Returning MNG_FALSE makes libmng give up, so during Open a refused size makes mng_read
        // fail and the file is rejected.
        if (!IsAcceptableAnimationSize(width, height)) return MNG_FALSE;
        // The frame size is fixed once the animation is open.
        if (!reader.canvas_.empty() && (static_cast<int>(width) != reader.width_ ||
                                        static_cast<int>(height) != reader.height_))
            return MNG_FALSE;
        reader.width_ = static_cast<int>(width);
        reader.height_ = static_cast<int>(height);
        // Four bytes a pixel, cleared to transparent black: 320 by 200 takes 256000 bytes. The
        // cast comes first so that the product is formed in size_t.
        reader.canvas_.assign(static_cast<size_t>(width) * height * 4, 0);
        reader.scratch_line_.assign(static_cast<size_t>(width) * 4, 0);
        reader.first_display_ = true;
        // The style must match the canvas: GetCanvasLine steps four bytes a pixel, and both frame
        // readers expect red first and alpha last.
        return mng_set_canvasstyle(handle, MNG_CANVAS_RGBA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
    }
    static mng_uint32 MNG_DECL GetTickCount(mng_handle) { return static_cast<mng_uint32>(GetTimeMs()); }
    static mng_ptr MNG_DECL GetCanvasLine(mng_handle handle, mng_uint32 line) {
        CMNGAnimation& reader = Reader(handle);
        // libmng keeps to the canvas; a line below it goes nowhere.
        if (line >= static_cast<mng_uint32>(reader.height_)) return reader.scratch_line_.data();
        // The equality fires once per read. For a height of 200 the limit is 1024 * 200 = 204800
        // lines. The line is still returned below, as libmng goes on writing until it stops.
        if (++reader.lines_this_read_ == kLinesPerReadFactor * std::max(reader.height_, 1)) {
            // A loop of frames without delays would keep libmng composing
            // for ever: freezing makes it stop at the end of this image.
            reader.runaway_ = true;
            mng_display_freeze(handle);
        }
        return reader.canvas_.data() + static_cast<size_t>(line) * reader.width_ * 4;
    }
    static mng_bool MNG_DECL Refresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) { return MNG_TRUE; }
    static mng_bool MNG_DECL SetTimer(mng_handle handle, mng_uint32 milliseconds) {
        // Nothing waits here. The delay is only stored for GetDelay, and libmng returns
        // MNG_NEEDTIMERWAIT to Advance.
        Reader(handle).timer_ = Clamp(milliseconds);
        return MNG_TRUE;
    }
};

CMNGAnimation::~CMNGAnimation() { Release(); }

// Brings the object back to its unopened state; it may be called at any time, also twice.
void CMNGAnimation::Release() {
    if (handle_ != nullptr) {
        // mng_cleanup frees its blocks through the Free callback, so the memory object must be in
        // scope here and may be reset only after the handle is gone.
        MngMemory::Scope scope(*memory_);
        mng_handle handle = static_cast<mng_handle>(handle_);
        mng_cleanup(&handle);
        handle_ = nullptr;
    }
    memory_.reset();
    data_.clear();
    read_position_ = 0;
    canvas_.clear();
    scratch_line_.clear();
    width_ = height_ = 0;
    first_display_ = true;
    done_ = false;
    frame_count_ = playtime_ = ticks_ = timer_ = 0;
}

bool CMNGAnimation::Open(IFileSystem& file_system, const std::string& path) {
    // Lets one object open several files in turn, with nothing left over from the last.
    Release();
    std::unique_ptr<IFile> file(file_system.Open(path.c_str(), FILE_READ));
    if (!file) {
        std::printf("Could not open animation file: %s\n", path.c_str());
        return false;
    }
    // The whole file is read first, so that its loops can be bounded.
    const int size = file->Size();
    // The early failures from here on leave handle_ null, so later frame requests simply return
    // false.
    if (size <= 0) return false;
    data_.resize(static_cast<size_t>(size));
    if (file->Read(data_.data(), size) != size) return false;
    if (!MngImagesFit(data_)) {
        std::printf("Image too large in animation file: %s\n", path.c_str());
        return false;
    }
    BoundMngLoops(data_);
    // This has to exist before mng_initialize, which already allocates through the callbacks.
    memory_ = std::make_unique<MngMemory>();
    MngMemory::Scope scope(*memory_);
    mng_handle handle = mng_initialize(this, Allocate, Free, MNG_NULL);
    if (handle == MNG_NULL) return false;
    handle_ = handle;
    // The chain runs left to right, so mng_read starts only once every callback is in place. An
    // empty canvas afterwards means that no header was processed, and so there is no frame size.
    if (mng_setcb_openstream(handle, Callbacks::OpenStream) != MNG_NOERROR ||
        mng_setcb_closestream(handle, Callbacks::CloseStream) != MNG_NOERROR ||
        mng_setcb_readdata(handle, Callbacks::ReadData) != MNG_NOERROR ||
        mng_setcb_processheader(handle, Callbacks::ProcessHeader) != MNG_NOERROR ||
        mng_setcb_gettickcount(handle, Callbacks::GetTickCount) != MNG_NOERROR ||
        mng_setcb_getcanvasline(handle, Callbacks::GetCanvasLine) != MNG_NOERROR ||
        mng_setcb_refresh(handle, Callbacks::Refresh) != MNG_NOERROR ||
        mng_setcb_settimer(handle, Callbacks::SetTimer) != MNG_NOERROR || mng_read(handle) != MNG_NOERROR ||
        canvas_.empty()) {
        Release();
        return false;
    }
    frame_count_ = Clamp(mng_get_framecount(handle));
    playtime_ = Clamp(mng_get_playtime(handle));
    ticks_ = Clamp(mng_get_ticks(handle));
    return true;
}

bool CMNGAnimation::Advance() {
    if (handle_ == nullptr) return false;
    mng_handle handle = static_cast<mng_handle>(handle_);
    MngMemory::Scope scope(*memory_);
    // The line budget and the runaway mark apply to one read, so both start afresh here.
    lines_this_read_ = 0;
    runaway_ = false;
    mng_retcode result;
    if (first_display_) {
        first_display_ = false;
        result = mng_display(handle);
    } else {
        // libmng stopped at a timer wait last time and must be resumed; mng_display is only for a
        // fresh start.
        result = mng_display_resume(handle);
    }
    if (result != MNG_NEEDTIMERWAIT) {
        // The end (or a failure): the next read starts over.
        // After the end libmng only plays again from mng_display.
        mng_display_reset(handle);
        first_display_ = true;
        // Stays true until Release, even though the next read starts the animation again.
        done_ = true;
    }
    // MNG_NOERROR means the animation has ended, and its last canvas still counts as a frame. A
    // runaway read fails whatever libmng returned.
    return !runaway_ && (result == MNG_NOERROR || result == MNG_NEEDTIMERWAIT);
}

bool CMNGAnimation::ReadNextFrameRGBA(PixelRGBA* pixels) {
    if (!Advance()) return false;
    // The caller's buffer must hold width * height pixels of four bytes. It is left untouched when
    // Advance fails.
    std::memcpy(pixels, canvas_.data(), canvas_.size());
    return true;
}

bool CMNGAnimation::ReadNextFrameBGRA(uint8_t* pixels) {
    if (!Advance()) return false;
    const uint8_t* canvas = canvas_.data();
    for (size_t i = 0; i < canvas_.size(); i += 4) {
        // Swaps red and blue and keeps green and alpha: canvas bytes 10, 20, 30, 255 come out as
        // 30, 20, 10, 255.
        pixels[i] = canvas[i + 2];
        pixels[i + 1] = canvas[i + 1];
        pixels[i + 2] = canvas[i];
        pixels[i + 3] = canvas[i + 3];
    }
    return true;
}
