// The repacking, mirror, 8-to-4-bit and palette layers of the scan queue, fed as the scan side
// feeds them. Every expected byte is worked out by hand from the layer's rules, and every page
// is fed cut into messages of several sizes, down to one byte: a layer's output must not depend
// on where its input was cut.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/isis.h"
#include "layer_feed.h"
#include "pipeline/layers/pipeline_control_tags.h"

namespace {

using namespace layer_feed;

constexpr int32_t kPlaneLines = 5000;  // each image line as three plane lines
constexpr uint8_t kPad = 0xEE;

std::vector<TagValue> Join(std::vector<TagValue> a, const std::vector<TagValue>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The format tags of a page, as they reach the reader. PhotoMetric RGB keeps the photometric
// layer from inverting anything; it then tells a colour page's PhotoMetric once more.
std::vector<TagValue> Format(int32_t samples, int32_t bits, int32_t width) {
    return {{kSamplesPerPixel, samples}, {kBitsPerSample, bits}, {kPhotometric, kRgb}, {kImageWidth, width}};
}
Seen PhotometricAdded(int32_t samples) { return samples == 3 ? Seen{TagText(kPhotometric, kRgb)} : Seen{}; }

class ConversionLayers : public LayerFeed {};

// Repacking ------------------------------------------------------------------------------------

struct InterleaveCase {
    const char* name;
    int32_t bits;
    int32_t width;
    int32_t alignment;
    Bytes planeLines;  // red, green, blue line of each image line
    Bytes pixels;
};

TEST_F(ConversionLayers, PlaneLinesBecomeInterleavedPixels) {
    const InterleaveCase cases[] = {
        // Two lines of R G B plane lines, each padded to 4 bytes, then the red line of a third
        // that never completes and is left out.
        {"8-bit, alignment 4",
         8,
         3,
         4,
         {0x10, 0x11, 0x12, kPad, 0x20, 0x21, 0x22, kPad, 0x30, 0x31, 0x32, kPad,  //
          0x40, 0x41, 0x42, kPad, 0x50, 0x51, 0x52, kPad, 0x60, 0x61, 0x62, kPad,  //
          0x70, 0x71, 0x72, kPad},
         {0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0x12, 0x22, 0x32,  //
          0x40, 0x50, 0x60, 0x41, 0x51, 0x61, 0x42, 0x52, 0x62}},
        // r 10110000, g 01100001, b 11000011: pixels 101 011 110 100 000 000 001 011; then
        // r FF, g 00, b FF: 101 eight times.
        {"1-bit", 1, 8, 1, {0xB0, 0x61, 0xC3, 0xFF, 0x00, 0xFF}, {0xAF, 0x40, 0x0B, 0xB6, 0xDB, 0x6D}},
        // r 0 1 2 3, g 3 2 1 0, b 1 1 1 1: 00 11 01 | 01 10 01 | 10 01 01 | 11 00 01.
        {"2-bit", 2, 4, 1, {0x1B, 0xE4, 0x55}, {0x35, 0x99, 0x71}},
        // r 1 2, g 3 4, b 5 6, each plane line one byte padded to two: 1 3 5 2 4 6.
        {"4-bit, alignment 2", 4, 2, 2, {0x12, kPad, 0x34, kPad, 0x56, kPad}, {0x13, 0x52, 0x46}},
    };
    for (const InterleaveCase& c : cases) {
        const std::vector<TagValue> format =
            Join(Format(3, c.bits, c.width), {{kPlanarConfiguration, kPlaneLines}});
        for (size_t cut : kCuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            const Output out = PageThrough(
                Join(format, {{PipelineControlTag::LineByteAlignment, c.alignment}}), c.planeLines, cut);
            EXPECT_EQ(out.seen,
                      PageSeen(format, {TagText(kPhotometric, kRgb), TagText(kPlanarConfiguration, 1)}));
            EXPECT_EQ(out.bytes, c.pixels);
        }
    }
}

struct PaddingCase {
    const char* name;
    int32_t samples;
    int32_t bits;
    int32_t width;
    int32_t alignment;
    Bytes lines;
    Bytes kept;
};

TEST_F(ConversionLayers, LinePaddingIsStripped) {
    const PaddingCase cases[] = {
        {"8-bit grey, 10 of 12",
         1,
         8,
         10,
         4,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kPad, kPad, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, kPad, kPad},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"1-bit, 2 of 4",
         1,
         1,
         12,
         4,
         {0xAB, 0xCD, kPad, kPad, 0x12, 0x34, kPad, kPad},
         {0xAB, 0xCD, 0x12, 0x34}},
        {"8-bit colour, 3 of 4",
         3,
         8,
         1,
         4,
         {0x11, 0x22, 0x33, kPad, 0x44, 0x55, 0x66, kPad},
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
    };
    for (const PaddingCase& c : cases) {
        const std::vector<TagValue> format = Format(c.samples, c.bits, c.width);
        for (size_t cut : kCuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            const Output out = PageThrough(
                Join(format, {{PipelineControlTag::LineByteAlignment, c.alignment}}), c.lines, cut);
            EXPECT_EQ(out.seen, PageSeen(format, PhotometricAdded(c.samples)));
            EXPECT_EQ(out.bytes, c.kept);
        }
    }
}

TEST_F(ConversionLayers, RepackingLeavesOtherPagesAsTheyCame) {
    const struct {
        const char* name;
        std::vector<TagValue> format;
        int32_t alignment;
    } cases[] = {
        {"alignment 1", Format(1, 8, 10), 1},
        {"compressed", Join(Format(1, 8, 10), {{kCompression, kJpeg}}), 4},
        {"alignment 0", Format(1, 8, 10), 0},
        {"plane lines without width", Join(Format(3, 8, 0), {{kPlanarConfiguration, kPlaneLines}}), 4},
        {"plane lines wider than a message", Join(Format(3, 8, 30000), {{kPlanarConfiguration, kPlaneLines}}),
         4},
    };
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t samples = c.format[0].value;
        const Output out =
            PageThrough(Join(c.format, {{PipelineControlTag::LineByteAlignment, c.alignment}}), bytes, 5);
        EXPECT_EQ(out.seen, PageSeen(c.format, PhotometricAdded(samples)));
        EXPECT_EQ(out.bytes, bytes);
    }
}

// Mirror ---------------------------------------------------------------------------------------

struct MirrorCase {
    const char* name;
    int32_t samples;
    int32_t bits;
    int32_t width;
    int32_t mirror;
    int32_t newWidth;
    Bytes lines;
    Bytes out;
    bool widthTold;  // a width tag with the new width precedes the data
};

TEST_F(ConversionLayers, LinesAreMirroredAndCut) {
    const MirrorCase cases[] = {
        {"8-bit", 1, 8, 3, 1, 0, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}, false},
        {"1-bit", 1, 1, 16, 1, 0, {0x80, 0x00}, {0x00, 0x01}, false},
        {"4-bit", 1, 4, 4, 1, 0, {0x12, 0x34}, {0x43, 0x21}, false},
        {"24-bit",
         3,
         8,
         2,
         1,
         0,
         {0x11, 0x12, 0x13, 0x21, 0x22, 0x23},
         {0x21, 0x22, 0x23, 0x11, 0x12, 0x13},
         false},
        {"cut", 1, 8, 4, 0, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 5, 6}, true},
        {"mirrored and cut", 1, 8, 4, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 8, 7}, true},
        // A new width wider than the page is no new width.
        {"mirrored, wider width", 1, 8, 3, 1, 5, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}, false},
        {"wider width alone", 1, 8, 3, 0, 5, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, false},
        // No byte rule for 12 bits a pixel: the page goes on as it came.
        {"12-bit",
         1,
         12,
         2,
         1,
         0,
         {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56},
         {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56},
         false},
    };
    for (const MirrorCase& c : cases) {
        const std::vector<TagValue> format = Format(c.samples, c.bits, c.width);
        const std::vector<TagValue> control = {{PipelineControlTag::MirrorLines, c.mirror},
                                               {PipelineControlTag::MirrorLineWidth, c.newWidth}};
        Seen added = PhotometricAdded(c.samples);
        if (c.widthTold) added.push_back(TagText(kImageWidth, c.newWidth));
        for (size_t cut : kCuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            const Output out = PageThrough(Join(format, control), c.lines, cut);
            EXPECT_EQ(out.seen, PageSeen(format, added));
            EXPECT_EQ(out.bytes, c.out);
        }
        // The mirror stays on until a control tag turns it off.
        PutTag(PipelineControlTag::MirrorLines, 0);
    }
}

TEST_F(ConversionLayers, NewWidthLastsOnePageAndAPartLineMakesNoMessage) {
    const std::vector<TagValue> format = Format(1, 8, 4);
    const Output first = PageThrough(Join(format, {{PipelineControlTag::MirrorLineWidth, 2}}), {1, 2, 3}, 0);
    EXPECT_EQ(first.seen, PageSeen(format, {TagText(kImageWidth, 2)}, false)) << "no empty data message";

    PutStart();
    PutData({1, 2, 3, 4}, 0);
    PutDone();
    const Output second = ReadAll();
    EXPECT_EQ(second.seen, (Seen{"start", "data", "done"}));
    EXPECT_EQ(second.bytes, (Bytes{1, 2, 3, 4}));
}

// 8 to 4 bits ----------------------------------------------------------------------------------

TEST_F(ConversionLayers, GreyBecomesFourBitsAndEveryLineStartsAByte) {
    const struct {
        int32_t width;
        Bytes grey;
        Bytes packed;
    } cases[] = {
        {3, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {0x13, 0x50, 0x79, 0xB0}},
        {4, {0x12, 0x34, 0x56, 0x78}, {0x13, 0x57}},
        {1, {0x12, 0x34}, {0x10, 0x30}},
        {3, {0x12, 0x34, 0x56}, {0x13, 0x50}},  // the last byte is made at the window done
    };
    for (const auto& c : cases) {
        const std::vector<TagValue> format = Format(1, 8, c.width);
        for (size_t cut : kCuts) {
            SCOPED_TRACE("width " + std::to_string(c.width) + ", cut " + std::to_string(cut));
            const Output out = PageThrough(Join(format, {{PipelineControlTag::Convert8to4, 1}}), c.grey, cut);
            EXPECT_EQ(out.seen, PageSeen(format, {TagText(kBitsPerSample, 4)}));
            EXPECT_EQ(out.bytes, c.packed);
        }
    }
}

// Palette --------------------------------------------------------------------------------------

TEST_F(ConversionLayers, ColourBecomesIndexesIntoTheCube) {
    const struct {
        const char* name;
        int32_t bits;
        int32_t width;
        Bytes colour;
        Bytes indexes;
        int32_t indexBits;
    } cases[] = {
        // (255, 0, 128): 36 x 5 + 6 x 0 + 3; (0, 0, 0): 0; (100, 200, 50): 36 x 2 + 6 x 4 + 1.
        {"8-bit", 8, 3, {0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x64, 0xC8, 0x32}, {183, 0, 97}, 8},
        // Lines 101 011 110 and 111 000 001, each followed by unused bits: indexes 5 3 6, 7 0 1.
        {"1-bit", 1, 3, {0xAF, 0x00, 0xE0, 0x80}, {0x53, 0x60, 0x70, 0x10}, 4},
        // (3, 0, 1) and (1, 2, 3): 16R + 4G + B.
        {"2-bit", 2, 2, {0xC5, 0xB0}, {49, 27}, 8},
        // (15, 5, 9) to levels 5 2 3; (0, 2, 14) to levels 0 1 5.
        {"4-bit", 4, 2, {0xF5, 0x90, 0x2E}, {195, 11}, 8},
    };
    for (const auto& c : cases) {
        const std::vector<TagValue> format = Format(3, c.bits, c.width);
        const Seen added{TagText(kPhotometric, kRgb), TagText(kSamplesPerPixel, 1),
                         TagText(kBitsPerSample, c.indexBits), TagText(kPhotometric, 3),
                         TagText(kColorMap, 0)};
        for (size_t cut : kCuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            const Output out =
                PageThrough(Join(format, {{PipelineControlTag::ColorReductionMethod, 2}}), c.colour, cut);
            EXPECT_EQ(out.seen, PageSeen(format, added));
            EXPECT_EQ(out.bytes, c.indexes);
        }
    }
}

// A page cut short by an error leaves the next batch's first page to start at a line start.
TEST_F(ConversionLayers, PaletteStartsTheNextBatchAtALineStart) {
    const std::vector<TagValue> page = Join(Format(3, 1, 3), {{PipelineControlTag::ColorReductionMethod, 2}});
    PutStart();
    PutTags(page);
    PutData({0xA0}, 0);  // two pixels of a line of three
    Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_CANCEL));
    EXPECT_EQ(ReadAll().seen.back(), "error -4526");

    const Output out = PageThrough(page, {0xAF, 0x00}, 0);
    EXPECT_EQ(out.bytes, (Bytes{0x53, 0x60}));
}

// Pages the layers leave alone, and errors that end a page in the middle ------------------------

TEST_F(ConversionLayers, SwitchedLayersLeaveOtherPagesAlone) {
    const struct {
        const char* name;
        std::vector<TagValue> format;
        std::vector<TagValue> control;
    } cases[] = {
        {"mirror, compressed",
         Join(Format(1, 8, 3), {{kCompression, kJpeg}}),
         {{PipelineControlTag::MirrorLines, 1}}},
        {"8 to 4, off", Format(1, 8, 3), {{PipelineControlTag::Convert8to4, 0}}},
        {"8 to 4, colour", Format(3, 8, 1), {{PipelineControlTag::Convert8to4, 1}}},
        {"8 to 4, 4 bits", Format(1, 4, 6), {{PipelineControlTag::Convert8to4, 1}}},
        {"palette, method 0", Format(3, 8, 1), {{PipelineControlTag::ColorReductionMethod, 0}}},
        {"palette, method 1", Format(3, 8, 1), {{PipelineControlTag::ColorReductionMethod, 1}}},
        {"palette, grey", Format(1, 8, 3), {{PipelineControlTag::ColorReductionMethod, 2}}},
    };
    const Bytes bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Output out = PageThrough(Join(c.format, c.control), bytes, 2);
        EXPECT_EQ(out.seen, PageSeen(c.format, PhotometricAdded(c.format[0].value)));
        EXPECT_EQ(out.bytes, bytes);
        PutTags({{PipelineControlTag::MirrorLines, 0}, {PipelineControlTag::Convert8to4, 0}});
    }
}

TEST_F(ConversionLayers, AnErrorDropsWhatALayerHeldOfThePage) {
    const struct {
        const char* name;
        std::vector<TagValue> format;
        std::vector<TagValue> control;
        Seen added;
        Bytes line;  // a whole line, which the layer keeps until its output message is full
    } cases[] = {
        {"mirror", Format(1, 8, 3), {{PipelineControlTag::MirrorLines, 1}}, {}, {1, 2, 3}},
        {"8 to 4",
         Format(1, 8, 2),
         {{PipelineControlTag::Convert8to4, 1}},
         {TagText(kBitsPerSample, 4)},
         {1, 2}},
        {"palette",
         Format(3, 8, 1),
         {{PipelineControlTag::ColorReductionMethod, 2}},
         {TagText(kPhotometric, kRgb), TagText(kSamplesPerPixel, 1), TagText(kBitsPerSample, 8),
          TagText(kPhotometric, 3), TagText(kColorMap, 0)},
         {1, 2, 3}},
        // Last: the plane lines' planar configuration stays for the pages after it.
        {"repacking",
         Join(Format(3, 8, 1), {{kPlanarConfiguration, kPlaneLines}}),
         {},
         {TagText(kPhotometric, kRgb), TagText(kPlanarConfiguration, 1)},
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutStart();
        PutTags(Join(c.format, c.control));
        PutData(c.line, 0);
        Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_CANCEL));
        const Output out = ReadAll();
        Seen expected = PageSeen(c.format, c.added, false);
        expected.back() = "error -4526";
        EXPECT_EQ(out.seen, expected);
        EXPECT_TRUE(out.bytes.empty());
        PutTags({{PipelineControlTag::MirrorLines, 0},
                 {PipelineControlTag::Convert8to4, 0},
                 {PipelineControlTag::ColorReductionMethod, 0}});
    }
}

}  // namespace
