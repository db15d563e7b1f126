// Drawing text (plain, zoomed, word-wrapped in a box), word wrapping and
// measuring. Drawing on the screen goes through the video driver's masked
// blits of the character images; drawing into a surface uses its masked
// transfers. The mask multiplies each character pixel.
#include <algorithm>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"

namespace {

// Breaks text into lines. Policy receives the lines as they are made:
// AppendWord (the pending word and a separator go to the last line), NewLine
// (a new last line, starting with the pending word and a separator when one
// is given, else empty while the word stays pending) and AddCharacter (a
// byte joins the pending word). It is either a list of strings or a count.
template <class Policy>
void WrapText(const CFont& font, const std::string& text, int width, Policy& lines) {
    const int space_width = font.GetStringWidth(" ");
    const int tab_width = font.GetStringWidth("   ");
    int word_width = 0;
    int used = 0;
    for (unsigned char c : text) {
        if (c >= font.GetNumCharacters()) continue;
        if (c == ' ' || c == '\t') {
            const int separator_width = c == ' ' ? space_width : tab_width;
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
            const int character_width = font.GetCharacter(c).GetWidth();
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
    int count = 1;
    void AppendWord(const char*) {}
    void NewLine(const char*) { ++count; }
    void AddCharacter(char) {}
};

}  // namespace

void CFont::DrawText(int x, int y, const std::string& text, PixelRGBA mask, CSurface* target) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (target == nullptr && (images_.empty() || !driver.BlitImageMask)) return;
    if (target == nullptr && DrawTextFromAtlas(x, y, text, mask)) return;
    for (unsigned char c : text) {
        if (!IsCharacter(c)) continue;
        if (target == nullptr) {
            driver.BlitImageMask(images_[c], x, y, BLEND, mask, MULTIPLY);
        } else {
            target->BlitMaskSurface(characters_[c], x, y, mask, MULTIPLY);
        }
        x += CharacterWidth(c);
    }
}

void CFont::DrawZoomedText(int x, int y, double scale, const std::string& text, PixelRGBA mask,
                           CSurface* target) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (target == nullptr && (images_.empty() || !driver.TransformBlitImageMask)) return;
    double cx = x;
    for (unsigned char c : text) {
        if (!IsCharacter(c)) continue;
        const CSurface& character = characters_[c];
        const int left = static_cast<int>(cx);
        const int right = left + static_cast<int>(character.GetWidth() * scale);
        const int bottom = y + static_cast<int>(character.GetHeight() * scale);
        const int xs[4] = {left, right, right, left};
        const int ys[4] = {y, y, bottom, bottom};
        if (target == nullptr) {
            driver.TransformBlitImageMask(images_[c], xs, ys, BLEND, mask, MULTIPLY);
        } else {
            target->TransformBlitMaskSurface(character, xs, ys, mask, MULTIPLY);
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
        DrawText(x, y + offset + static_cast<int>(i) * height_, lines[i], mask, target);
    }
    if (on_screen) driver.SetClippingRectangle(cx, cy, cw, ch);
}

std::vector<std::string> CFont::WordWrap(const std::string& text, int width) const {
    LineList lines;
    WrapText(*this, text, width, lines);
    return std::move(lines.lines);
}

int CFont::GetStringWidth(const std::string& text) const {
    int width = 0;
    for (unsigned char c : text) {
        if (IsCharacter(c)) width += CharacterWidth(c);
    }
    return width;
}

int CFont::GetStringHeight(const std::string& text, int width) const {
    if (width == 0) return height_;
    LineCount lines;
    WrapText(*this, text, width, lines);
    return height_ * lines.count;
}
