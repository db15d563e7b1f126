// How the engine services and the frame-rate display reach fonts.
#include <new>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"
#include "engine/services/resource_hooks.h"

namespace {

// The caller receives a font ready to draw, or nullptr, and gives it back through DestroyFontHook.
CFont* LoadFontHook(IFileSystem& file_system, const char* path) {
    CFont* font = new (std::nothrow) CFont;
    if (font != nullptr && !font->Load(file_system, path)) {
        delete font;
        return nullptr;
    }
    return font;
}

// Deleting a null pointer does nothing, so a failed load can be passed here.
void DestroyFontHook(CFont* font) { delete font; }

void DrawTextBoxHook(CFont* font, int x, int y, int w, int h, const std::string& text, PixelRGBA color) {
    // Offset 0 starts at the top of the box; the null target means the screen.
    font->DrawTextBox(x, y, w, h, 0, text, color, nullptr);
}

void DrawOverlayText(const void* font, int x, int y, const char* text, PixelRGBA color) {
    // The pointer must have come from a CFont, since the cast checks nothing.
    static_cast<const CFont*>(font)->DrawText(x, y, text, color, nullptr);
}

}  // namespace

void InstallFontHooks() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.load_font = LoadFontHook;
    hooks.destroy_font = DestroyFontHook;
    hooks.draw_text_box = DrawTextBoxHook;
    SetOverlayTextFunction(DrawOverlayText);
}
