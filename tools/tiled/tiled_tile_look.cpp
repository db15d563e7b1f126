/*
 * Reproduces how a flipped and tinted tile looks, for its pixels and for its obstruction segments,
 * one grid-sized piece at a time. DrawPiece walks the drawn pixels and maps each back to the
 * source image, whereas PieceSegment carries the segment forward into the drawn tile and clips it.
 * Both take the drawn size from TurnedSize and must apply the flips in matching order, or
 * obstructions would no longer lie over the picture.
 */
#include "tools/tiled/tiled_tile_look.h"

#include <algorithm>
#include <cmath>
#include <utility>

void TurnedSize(uint32_t flips, int width, int height, int* turned_width, int* turned_height) {
    const bool diagonal = (flips & kFlipDiagonal) != 0;
    *turned_width = diagonal ? height : width;
    *turned_height = diagonal ? width : height;
}

namespace {

uint8_t Scaled(uint8_t channel, double factor) {
    // Factors must stay within 0 to 1 for the result to fit a byte; 255 at 0.5 is 127.5 and rounds
    // to 128.
    return factor == 1 ? channel : static_cast<uint8_t>(std::lround(channel * factor));
}

}  // namespace

void DrawPiece(const CSurface& image, const TileLook& look, int column, int row, CSurface* piece) {
    // Tiled swaps the axes first, then mirrors left-right, then top-bottom;
    // each drawn pixel is found by undoing those steps.
    int width = 0, height = 0;
    TurnedSize(look.flips, image.GetWidth(), image.GetHeight(), &width, &height);
    const int pw = piece->GetWidth(), ph = piece->GetHeight();
    PixelRGBA* out = piece->GetPixels();
    const bool diagonal = (look.flips & kFlipDiagonal) != 0;
    const bool horizontal = (look.flips & kFlipHorizontal) != 0;
    const bool vertical = (look.flips & kFlipVertical) != 0;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            // Position in the whole drawn tile: with pieces 16 wide, x 3 of column 1 is 19.
            // Mirrored in a width of 32 it reads from 32 - 1 - 19 = 12.
            int u = column * pw + x, v = row * ph + y;
            if (vertical) v = height - 1 - v;
            if (horizontal) u = width - 1 - u;
            if (diagonal) std::swap(u, v);
            PixelRGBA pixel = image.GetPixel(u, v);
            pixel.red = Scaled(pixel.red, look.colour[0]);
            pixel.green = Scaled(pixel.green, look.colour[1]);
            pixel.blue = Scaled(pixel.blue, look.colour[2]);
            pixel.alpha = Scaled(pixel.alpha, look.colour[3]);
            out[y * pw + x] = pixel;
        }
}

std::optional<Segment> PieceSegment(const Segment& segment, uint32_t flips, int width, int height, int column, int row,
                                    int piece_width, int piece_height) {
    int turned_width = 0, turned_height = 0;
    TurnedSize(flips, width, height, &turned_width, &turned_height);
    auto turn = [&](double x, double y) {
        if (flips & kFlipDiagonal) std::swap(x, y);
        // There is no - 1 here, unlike in DrawPiece: segment ends are points from 0 to the full
        // width, not pixel indexes.
        if (flips & kFlipHorizontal) x = turned_width - x;
        if (flips & kFlipVertical) y = turned_height - y;
        return std::make_pair(x - column * piece_width, y - row * piece_height);
    };
    auto [x1, y1] = turn(segment.x1, segment.y1);
    auto [x2, y2] = turn(segment.x2, segment.y2);
    // Liang-Barsky clipping to the piece's rectangle, edges included.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, piece_width - x1, y1, piece_height - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it lies wholly inside or outside it, and
        // dividing by zero is avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this edge, positive that it leaves. From x -8
        // to 8 the left edge gives -8 / -16 = 0.5, so the kept part starts at x 0.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return std::nullopt;
    Segment out{static_cast<int32_t>(std::lround(x1 + t0 * dx)), static_cast<int32_t>(std::lround(y1 + t0 * dy)),
                static_cast<int32_t>(std::lround(x1 + t1 * dx)), static_cast<int32_t>(std::lround(y1 + t1 * dy))};
    // A segment that only touches a corner rounds to a single point and is dropped, but one that
    // was a point from the start is kept.
    if (out.x1 == out.x2 && out.y1 == out.y2 && !(segment.x1 == segment.x2 && segment.y1 == segment.y2)) return std::nullopt;
    return out;
}
