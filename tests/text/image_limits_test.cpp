// Image files declaring huge pictures in a few header bytes are refused
// before any decoder allocates for them; small files of every format whose
// header is read still load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "tests/map/memory_file_system.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a file field by field.
struct File {
    // The methods return the object itself so that calls can be chained. A chain that starts from
    // a temporary File() must be copied, or its bytes taken, within the same expression, because
    // the temporary dies at the end of it.
    Bytes bytes;
    // A string literal ends at its first zero byte here, so zeros inside a file are added with U8
    // or Zeros.
    File& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The cast keeps the low eight bits, which is why the wider writers can shift without masking:
    // Le16(0x1234) adds 0x34 and then 0x12, Be16 the reverse.
    File& U8(uint32_t v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    File& Le16(uint32_t v) { return U8(v).U8(v >> 8); }
    File& Le32(uint32_t v) { return Le16(v).Le16(v >> 16); }
    File& Be16(uint32_t v) { return U8(v >> 8).U8(v); }
    File& Be32(uint32_t v) { return Be16(v >> 16).Be16(v); }
    File& Zeros(size_t n) {
        bytes.resize(bytes.size() + n, 0);
        return *this;
    }
};

// "BM", file size, reserved, pixel offset, then a BITMAPINFOHEADER.
File Bmp(int32_t w, int32_t h) {
    // The headers take 14 + 40 = 54 bytes, the pixel offset, and 24 more make the stated 78. A
    // negative height, meaning rows stored from the top, keeps its bits through the cast.
    return File().Text("BM").Le32(78).Le32(0).Le32(54).Le32(40).Le32(uint32_t(w)).Le32(uint32_t(h)).Le16(1).Le16(32)
        .Le32(0).Le32(0).Le32(0).Le32(0).Le32(0).Le32(0).Zeros(24);
}
File Png(uint32_t w, uint32_t h) {
    // IHDR has 13 bytes of data: the two sizes, 8 bits per channel, colour type 6 (RGBA) and three
    // zeros. The checksum after it is written as 0.
    return File().Text("\x89PNG\r\n\x1a\n").Be32(13).Text("IHDR").Be32(w).Be32(h).U8(8).U8(6).U8(0).U8(0).U8(0)
        .Be32(0);
}
File Jpeg(uint32_t w, uint32_t h) {
    // Segment lengths include their own two bytes: 2 + 4 + 10 = 16 for the JFIF segment and 17 for
    // the frame header. The frame header stores the height before the width.
    return File().U8(0xFF).U8(0xD8).U8(0xFF).U8(0xE0).Be16(16).Text("JFIF").Zeros(10)
        .U8(0xFF).U8(0xC0).Be16(17).U8(8).Be16(h).Be16(w).U8(3).Zeros(9).U8(0xFF).U8(0xD9);
}
File Tga(uint32_t w, uint32_t h) {
    // The 18-byte header of an uncompressed true-colour picture; 0x28 means eight alpha bits and
    // rows from the top. Pixels have to be added by the caller.
    return File().U8(0).U8(0).U8(2).Zeros(9).Le16(w).Le16(h).U8(32).U8(0x28);
}
// One colour of a global table, then the image descriptor.
File Gif(uint32_t screen_w, uint32_t screen_h, uint32_t w, uint32_t h, bool extension = false) {
    // The size appears twice, for the screen and for the image, and the two may differ. The global
    // table has two colours, white and then black.
    File f;
    f.Text("GIF89a").Le16(screen_w).Le16(screen_h).U8(0x80).U8(0).U8(0).Text("\xff\xff\xff").Zeros(3);
    if (extension) f.U8(0x21).U8(0xF9).U8(4).Zeros(4).U8(0);
    // The pixel data 0x44 0x01 holds three 3-bit codes, lowest bits first: 4 (clear), 0 (the white
    // entry) and 5 (end), which is a single white pixel.
    return f.U8(0x2C).Le16(0).Le16(0).Le16(w).Le16(h).U8(0).U8(2).U8(2).U8(0x44).U8(0x01).U8(0).U8(0x3B);
}
// A directory at offset 8 with two entries, tag 256 for the width and 257 for the height. The
// width may be a 16-bit (type 3) or a 32-bit (type 4) value.
File Tiff(bool big_endian, uint32_t w, uint32_t h, uint16_t width_type) {
    File f;
    auto u16 = [&](uint32_t v) -> File& { return big_endian ? f.Be16(v) : f.Le16(v); };
    auto u32 = [&](uint32_t v) -> File& { return big_endian ? f.Be32(v) : f.Le32(v); };
    f.Text(big_endian ? "MM" : "II");
    u16(42);
    u32(8);
    u16(2);
    u16(256), u16(width_type), u32(1);
    // A short value fills the first two of the four value bytes in either byte order, so the
    // padding comes after it. Writing it as 32 bits would put it in the wrong half of a big-endian
    // file.
    if (width_type == 3) u16(w), u16(0); else u32(w);
    u16(257), u16(4), u32(1), u32(h);
    u32(0);
    return f;
}

struct Hostile {
    const char* name;
    Bytes bytes;
    const char* declared;
};

// Reads the bytes as a memory file called name and returns what was printed; the result of the
// read goes to *loaded. The name matters because the messages repeat it.
std::string Load(const Bytes& bytes, const char* name, CSurface* surface, bool* loaded) {
    MemoryFileSystem files;
    files.files[name] = bytes;
    testing::internal::CaptureStdout();
    *loaded = ReadImageFile(files, name, surface);
    return testing::internal::GetCapturedStdout();
}

TEST(ImageLimits, HugeDeclaredSizesAreRefusedBeforeDecoding) {
    // Some sizes are derived. PCX stores the last column, so 65534 means 65535 wide, and WebP
    // stores the size less one. The GIF figure takes the larger of screen and image on each axis:
    // 2 × 2 and 65535 × 1 give 65535 x 2. The icon's directory says 16 × 16, but the bitmap header
    // inside it counts. In the LBM file the three-byte chunk is padded to an even length before
    // the size chunk.
    const Hostile cases[] = {
        {"info header.bmp", Bmp(40000, 40000).bytes, "40000 x 40000"},
        {"top-down.bmp", Bmp(20, -30000).bytes, "20 x 30000"},
        {"core header.bmp", File().Text("BM").Le32(26).Le32(0).Le32(26).Le32(12).Le16(65535).Le16(2).Le16(1).Le16(24)
                                .bytes, "65535 x 2"},
        {"wide.png", Png(16385, 1).bytes, "16385 x 1"},
        {"square.png", Png(100000, 100000).bytes, "100000 x 100000"},
        {"frame.jpg", Jpeg(65535, 65535).bytes, "65535 x 65535"},
        // Fill bytes may come before a marker.
        {"padded.jpg", File().U8(0xFF).U8(0xD8).U8(0xFF).U8(0xFF).U8(0xC2).Be16(11).U8(8).Be16(30000).Be16(2).U8(1)
                           .Zeros(3).U8(0xFF).U8(0xD9).bytes, "2 x 30000"},
        {"image.gif", Gif(1, 1, 30000, 30000).bytes, "30000 x 30000"},
        {"after an extension.gif", Gif(2, 2, 65535, 1, true).bytes, "65535 x 2"},
        {"screen.gif", Gif(20000, 3, 1, 1).bytes, "20000 x 3"},
        {"icon.ico", File().Le16(0).Le16(1).Le16(1).U8(16).U8(16).Zeros(2).Le16(1).Le16(32).Le32(40).Le32(22)
                         .Le32(40).Le32(100000).Le32(200).Zeros(28).bytes, "100000 x 200"},
        {"interleaved.lbm", File().Text("FORM").Be32(40).Text("ILBM").Text("ANNO").Be32(3).Text("abc").U8(0)
                                .Text("BMHD").Be32(20).Be16(60000).Be16(60000).Zeros(16).bytes, "60000 x 60000"},
        {"corners.pcx", File().U8(0x0A).U8(5).U8(1).U8(8).Le16(0).Le16(0).Le16(65534).Le16(0).Zeros(116).bytes,
         "65535 x 1"},
        {"binary.ppm", File().Text("P6\n100000 100000\n255\n").bytes, "100000 x 100000"},
        {"comments.pgm", File().Text("P5 # a comment\n 20000 # another\n 3 255\n").bytes, "20000 x 3"},
        {"header.qoi", File().Text("qoif").Be32(70000).Be32(70000).U8(4).U8(0).bytes, "70000 x 70000"},
        {"header.tga", Tga(65535, 65535).bytes, "65535 x 65535"},
        {"short width.tif", Tiff(false, 60000, 5, 3).bytes, "60000 x 5"},
        {"long width.tif", Tiff(true, 1000000, 5, 4).bytes, "1000000 x 5"},
        {"canvas.webp", File().Text("RIFF").Le32(30).Text("WEBPVP8X").Le32(10).Le32(0).Le16(19999).U8(0).Le16(19999)
                            .U8(0).bytes, "20000 x 20000"},
        {"string.xpm", File().Text("/* XPM */\nstatic char *x[] = {\n\"100000 100000 1 1\",\n").bytes,
         "100000 x 100000"},
    };
    for (const Hostile& test : cases) {
        SCOPED_TRACE(test.name);
        CSurface surface(1, 1);
        // Starts as true so that the false checked below must come from the read; the 1 × 1
        // surface likewise shows that a refusal leaves it alone.
        bool loaded = true;
        const std::string printed = Load(test.bytes, test.name, &surface, &loaded);
        // Two sides of 16384 make exactly 268435456 pixels, so a picture over the total also has a
        // side over the limit.
        EXPECT_EQ(printed, "Image too large: " + std::string(test.name) + " declares " + test.declared +
                               " pixels (at most 16384 per side and 268435456 in all)\n");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(surface.GetWidth(), 1);
    }
}

TEST(ImageLimits, SizesAtTheLimitReachTheDecoder) {
    // The header is accepted and the decoder runs: it fails on the missing
    // pixels or the bad checksum silently, or (TGA) reads what is there.
    struct Case {
        const char* name;
        Bytes bytes;
        int w, h;
    } const cases[] = {{"edge.png", Png(16384, 1).bytes, 16384, 1},
                       {"edge.tga", Tga(1, 16384).bytes, 1, 16384},
                       {"edge.bmp", Bmp(16384, -1).bytes, 16384, 1}};
    for (const Case& test : cases) {
        CSurface surface;
        bool loaded = true;
        // No output means that the size check let the header pass.
        EXPECT_EQ(Load(test.bytes, test.name, &surface, &loaded), "") << test.name;
        // Whether the decoder succeeds is left open here; if it does, the size must be the
        // declared one, with the negative BMP height read as 1.
        if (loaded) {
            EXPECT_EQ(surface.GetWidth(), test.w) << test.name;
            EXPECT_EQ(surface.GetHeight(), test.h) << test.name;
        }
    }
}

TEST(ImageLimits, FormatsWhoseSizeCannotBeReadFirstAreRefused) {
    CSurface surface;
    bool loaded = true;
    // The refusal goes by the format, before any size is known, so the message names SVG and gives
    // no dimensions.
    const Bytes svg = File().Text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9e9\" height=\"9e9\"></svg>").bytes;
    EXPECT_EQ(Load(svg, "vector.svg", &surface, &loaded), "Image format not supported: vector.svg (SVG)\n");
    EXPECT_FALSE(loaded);
}

TEST(ImageLimits, SmallFilesOfEveryFormatStillLoad) {
    const PixelRGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // The pictures are one row high. In the TIFF the directory takes 8 + 2 + 9 × 12 + 4 = 122
    // bytes, which is the strip offset it states. TGA pixels are stored as blue, green, red,
    // alpha. In the PCX a 255 needs the 0xC1 prefix, since a byte with both top bits set is read
    // as a repeat count.
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<PixelRGBA> pixels;  // a row of them
    } const cases[] = {
        {"one.gif", Gif(1, 1, 1, 1).bytes, {white}},
        {"two.ppm", File().Text("P6\n# made by hand\n2 1\n255\n").U8(255).U8(0).U8(0).U8(0).U8(0).U8(255).bytes,
         {red, blue}},
        {"two.qoi", File().Text("qoif").Be32(2).Be32(1).U8(4).U8(0).U8(0xFF).U8(255).U8(0).U8(0).U8(255).U8(0xFF)
                        .U8(0).U8(0).U8(255).U8(128).Zeros(7).U8(1).bytes,
         {red, PixelRGBA{0, 0, 255, 128}}},
        {"two.tga", File().U8(0).U8(0).U8(2).Zeros(9).Le16(2).Le16(1).U8(32).U8(0x28).U8(0).U8(0).U8(255).U8(255)
                        .U8(255).U8(0).U8(0).U8(255).bytes,
         {red, blue}},
        {"two.tif", File().Text("II").Le16(42).Le32(8).Le16(9)
                        .Le16(256).Le16(3).Le32(1).Le32(2).Le16(257).Le16(3).Le32(1).Le32(1)
                        .Le16(258).Le16(3).Le32(1).Le32(8).Le16(259).Le16(3).Le32(1).Le32(1)
                        .Le16(262).Le16(3).Le32(1).Le32(1).Le16(273).Le16(4).Le32(1).Le32(122)
                        .Le16(277).Le16(3).Le32(1).Le32(1).Le16(278).Le16(3).Le32(1).Le32(1)
                        .Le16(279).Le16(4).Le32(1).Le32(2).Le32(0).U8(0).U8(255).bytes,
         {black, white}},
        {"two.xpm", File().Text("/* XPM */\nstatic char *two[] = {\n\"2 1 2 1\",\n\"r c #FF0000\",\n\"b c #0000FF\",\n"
                                "\"rb\"\n};\n").bytes,
         {red, blue}},
        {"two.pcx", File().U8(0x0A).U8(5).U8(1).U8(8).Le16(0).Le16(0).Le16(1).Le16(0).Le16(72).Le16(72).Zeros(48)
                        .U8(0).U8(3).Le16(2).Le16(1).Zeros(58)
                        // Each scan line: the red, green and blue planes; 0xC1 repeats the next byte once.
                        .U8(0xC1).U8(255).U8(0).U8(0).U8(0).U8(0).U8(0xC1).U8(255).bytes,
         {red, blue}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSurface surface;
        bool loaded = false;
        EXPECT_EQ(Load(test.bytes, test.name, &surface, &loaded), "");
        ASSERT_TRUE(loaded);
        // The sizes are asserted, not just expected, because the loop below indexes the pixel
        // array by the expected count.
        ASSERT_EQ(surface.GetWidth(), int(test.pixels.size()));
        ASSERT_EQ(surface.GetHeight(), 1);
        for (size_t i = 0; i < test.pixels.size(); ++i) {
            const PixelRGBA p = surface.GetPixels()[i];
            EXPECT_EQ(PackPixel(p), PackPixel(test.pixels[i])) << "pixel " << i << ": " << int(p.red) << ","
                                                               << int(p.green) << "," << int(p.blue) << ","
                                                               << int(p.alpha);
        }
    }
}

}  // namespace
