// Bounds the loops of an MNG file before libmng sees it. libmng plays a
// LOOP chunk's turns (and a TERM chunk's repetitions) one after the other,
// also while it reads the file and also when they hold nothing to wait for,
// so a small file could keep it busy for years. Every repeat count is cut so
// that nested loops together make at most kMaxMngTurns turns; a loop meant
// to run for ever then ends after that many turns and the animation starts
// over, which looks the same.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kMaxMngTurns = 10000;

// Rewrites the repeat counts, and a magnification's last object 65535 (which
// libmng, counting objects in 16 bits, would magnify for ever) as 65534, and
// the checksums of the chunks it changes when they were right, in the bytes
// of an MNG file. Anything that is not an
// MNG datastream is left as it is.
void BoundMngLoops(std::vector<uint8_t>& bytes);

// Whether every image an MNG file declares (its PNG, JNG and basic images,
// the blocks of its delta images, and what magnification makes of the
// largest of them) has a size an animation may have. libmng computes the
// buffers of such images in 32 bits, so a huge declared size wraps to a
// small buffer that it then reads and writes far past. Anything that is not
// an MNG datastream fits (a JNG file's one image is the frame, checked when
// libmng reports the header).
bool MngImagesFit(const std::vector<uint8_t>& bytes);
