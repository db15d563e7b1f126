// Drawing text (plain, zoomed, word-wrapped in a box), word wrapping and
// measuring. Drawing on the screen goes through the video driver's masked
// blits of the character images; drawing into a surface uses its masked
// transfers. The mask multiplies each character pixel.
#include <algorithm>
#include <cstdint>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"
#include "engine/graphics/raster_math.h"

namespace {

// Breaks text into lines. Policy receives the lines as they are made:
// AppendWord (the pending word and a separator go to the last line), NewLine
// (a new last line, starting with the pending word and a separator when one
// is given, else empty while the word stays pending) and AddCharacter (a
// byte joins the pending word). It is either a list of strings or a count.
template <class Policy>
void WrapText(const CFont& font, const std::string& text, int width, Policy& lines) {
    // Widths are summed in 64 bits: a long word of wide characters passes
    // the int range long before it passes a width of INT_MAX.
    const int64_t space_width = font.GetStringWidth(" ");
    const int64_t tab_width = font.GetStringWidth("   ");
    int64_t word_width = 0;
    int64_t used = 0;
    for (unsigned char c : text) {
        if (c >= font.GetNumCharacters()) continue;
        if (c == ' ' || c == '\t') {
            const int64_t separator_width = c == ' ' ? space_width : tab_width;
            const char* separator = c == ' ' ? " " : "   ";
            if (used + word_width + separator_width > width) {
                lines.NewLine(separator);
                used = word_width + separator_width;
            } else {
                lines.AppendWord(separator);
                used += word_width + separator_width;
            }
            word_width = 0;
        } else if (c == '\n') {
            lines.AppendWord("");
            lines.NewLine(nullptr);
            used = 0;
            word_width = 0;
        } else {
            const int64_t character_width = font.GetCharacter(c).GetWidth();
            if (word_width + character_width > width && used == 0) {
                // The word alone no longer fits on an empty line: break it.
                lines.AppendWord("");
                lines.NewLine(nullptr);
                word_width = 0;
            } else if (used + word_width + character_width > width) {
                // The word moves on to a line of its own.
                lines.NewLine(nullptr);
                used = 0;
            }
            lines.AddCharacter(static_cast<char>(c));
            word_width += character_width;
        }
    }
    lines.AppendWord("");
}

// Builds the lines. The pending word is held apart until it is placed.
struct LineList {
    std::vector<std::string> lines{std::string()};
    std::string word;
    void AppendWord(const char* separator) {
        lines.back() += word;
        lines.back() += separator;
        word.clear();
    }
    // With a separator the pending word starts the new line; without one the
    // line starts empty and the pending word, if any, stays pending.
    void NewLine(const char* separator) {
        if (separator != nullptr) {
            lines.push_back(word + separator);
            word.clear();
        } else {
            lines.emplace_back();
        }
    }
    void AddCharacter(char c) { word += c; }
};

struct LineCount {
    int64_t count = 1;
    void AppendWord(const char*) {}
    void NewLine(const char*) { ++count; }
    void AddCharacter(char) {}
};

// Positions handed on to a blit: far enough out that nothing placed there
// reaches a surface or a screen, near enough that adding an image size cannot
// overflow.
constexpr int64_t kFar = int64_t(1) << 30;
int Placed(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kFar, kFar)); }

// A scaled position or size, truncated and kept where sums of two cannot
// overflow: anything beyond 2^40 is as far off as 2^40.
int64_t Scaled(double v) { return std::clamp<int64_t>(TruncToInt64(v), -(int64_t(1) << 40), int64_t(1) << 40); }

// The columns [left, right) and rows [top, bottom) that drawing can change:
// the target surface, or the screen's clipping rectangle.
struct Reach {
    int64_t left, top, right, bottom;
    bool Meets(int64_t x1, int64_t x2, int64_t y1, int64_t y2) const {
        return std::max(x1, x2) >= left && std::min(x1, x2) < right && std::max(y1, y2) >= top &&
               std::min(y1, y2) < bottom;
    }
};

Reach DrawingReach(const CSurface* target) {
    if (target != nullptr) return Reach{0, 0, target->GetWidth(), target->GetHeight()};
    const VideoDriverTable& driver = GetVideoDriver();
    if (!driver.GetClippingRectangle) return Reach{-kFar, -kFar, kFar, kFar};
    int x = 0, y = 0, w = 0, h = 0;
    driver.GetClippingRectangle(&x, &y, &w, &h);
    return Reach{x, y, int64_t{x} + std::max(w, 0), int64_t{y} + std::max(h, 0)};
}

}  // namespace

void CFont::DrawText(int x, int y, const std::string& text, PixelRGBA mask, CSurface* target) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (target == nullptr && (images_.empty() || !driver.BlitImageMask)) return;
    // Characters advance to the right only: those left of what can change
    // are passed over and the first one beyond it ends the text.
    const Reach reach = DrawingReach(target);
    if (target == nullptr) {
        // The visible run of characters as one run of quads from the atlas,
        // when the driver and the font have one.
        int64_t pen = x;
        size_t first = text.size(), last = text.size();
        int64_t first_pen = pen;
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (!IsCharacter(c)) continue;
            if (pen >= reach.right) {
                last = i;
                break;
            }
            const int width = CharacterWidth(c);
            if (first == text.size() && pen + width > reach.left) {
                first = i;
                first_pen = pen;
            }
            pen += width;
        }
        if (first >= last || int64_t{y} >= reach.bottom || int64_t{y} + GetHeight() <= reach.top) return;
        if (DrawTextFromAtlas(static_cast<int>(first_pen), y, std::string_view(text).substr(first, last - first), mask)) return;
    }
    int64_t pen = x;
    for (unsigned char c : text) {
        if (!IsCharacter(c)) continue;
        if (pen >= reach.right) break;
        const int width = CharacterWidth(c);
        if (pen + width > reach.left && int64_t{y} + characters_[c].GetHeight() > reach.top && y < reach.bottom) {
            if (target == nullptr) {
                driver.BlitImageMask(images_[c], static_cast<int>(pen), y, BLEND, mask, MULTIPLY);
            } else {
                target->BlitMaskSurface(characters_[c], static_cast<int>(pen), y, mask, MULTIPLY);
            }
        }
        pen += width;
    }
}

void CFont::DrawZoomedText(int x, int y, double scale, const std::string& text, PixelRGBA mask,
                           CSurface* target) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (target == nullptr && (images_.empty() || !driver.TransformBlitImageMask)) return;
    const Reach reach = DrawingReach(target);
    double cx = x;
    for (unsigned char c : text) {
        if (!IsCharacter(c)) continue;
        const CSurface& character = characters_[c];
        const int64_t left = Scaled(cx);
        if (scale >= 0 && left >= reach.right) break;
        const int64_t right = left + Scaled(character.GetWidth() * scale);
        const int64_t bottom = y + Scaled(character.GetHeight() * scale);
        if (reach.Meets(left, right, y, bottom)) {
            const int xs[4] = {Placed(left), Placed(right), Placed(right), Placed(left)};
            const int ys[4] = {Placed(y), Placed(y), Placed(bottom), Placed(bottom)};
            if (target == nullptr) {
                driver.TransformBlitImageMask(images_[c], xs, ys, BLEND, mask, MULTIPLY);
            } else {
                target->TransformBlitMaskSurface(character, xs, ys, mask, MULTIPLY);
            }
        }
        cx += scale * character.GetWidth();
    }
}

void CFont::DrawTextBox(int x, int y, int w, int h, int offset, const std::string& text, PixelRGBA mask,
                        CSurface* target) const {
    const VideoDriverTable& driver = GetVideoDriver();
    const bool on_screen = target == nullptr && driver.GetClippingRectangle && driver.SetClippingRectangle;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    if (on_screen) {
        // The box within the clipping rectangle in force.
        driver.GetClippingRectangle(&cx, &cy, &cw, &ch);
        const int64_t left = std::max<int64_t>(x, cx);
        const int64_t top = std::max<int64_t>(y, cy);
        const int64_t right = std::min<int64_t>(int64_t{x} + w, int64_t{cx} + cw);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + h, int64_t{cy} + ch);
        driver.SetClippingRectangle(static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(std::max<int64_t>(right - left, 0)),
                                    static_cast<int>(std::max<int64_t>(bottom - top, 0)));
    }
    const std::vector<std::string> lines = WordWrap(text, w);
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line whose row does not fit an int lies beyond every screen.
        const int64_t line_y = int64_t{y} + offset + static_cast<int64_t>(i) * height_;
        if (line_y < INT32_MIN || line_y > INT32_MAX) continue;
        DrawText(x, static_cast<int>(line_y), lines[i], mask, target);
    }
    if (on_screen) driver.SetClippingRectangle(cx, cy, cw, ch);
}

std::vector<std::string> CFont::WordWrap(const std::string& text, int width) const {
    LineList lines;
    WrapText(*this, text, width, lines);
    return std::move(lines.lines);
}

int CFont::GetStringWidth(const std::string& text) const {
    int64_t width = 0;
    for (unsigned char c : text) {
        if (IsCharacter(c)) width += CharacterWidth(c);
    }
    return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

int CFont::GetStringHeight(const std::string& text, int width) const {
    if (width == 0) return height_;
    LineCount lines;
    WrapText(*this, text, width, lines);
    return static_cast<int>(std::min<int64_t>(int64_t{height_} * lines.count, INT32_MAX));
}
