// The library steps over the image-step library's stand-in: what reaches the host's pages.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"

namespace {

// Loads the library anew for each test and fills the entry table from its exports. Entries that
// SetUp does not resolve stay null, so a test of another step must resolve its entry there first.
class ImageStepLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string path = std::string(TEST_STAGE_DIR) + "/DERIDER/SCANDRV/KM772ZTP/xoprant.dll";
        m_module = LoadLibraryA(path.c_str());
        ASSERT_NE(m_module, nullptr) << path;
        Resolve(entries.lThreshold, "lThreshold");
        Resolve(entries.AdvColorDrop2, "AdvColorDrop2");
        Resolve(entries.BlankPageDetection, "BlankPageDetection");
        Resolve(entries.AutoColorDetection, "AutoColorDetection");
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, and then there is no module to
        // free.
        if (m_module) FreeLibrary(m_module);
    }
    // Entry is deduced from the table's member, so the exported address takes on that member's
    // function type; nothing checks that the export really has that signature. A missing export
    // ends only this helper, but the fatal failure still keeps the test body from running.
    template <typename Entry>
    void Resolve(Entry& entry, const char* name) {
        entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
        ASSERT_NE(entry, nullptr) << name;
    }
    // The settings are handed over here, so a test fills them in first and calls this again after
    // changing them.
    void Begin() { processor.BeginJob(0x2B7B0001, FeedMode::FEEDER, 230, settings); }
    static ImageDescription Page(uint8_t type, uint32_t width, uint32_t length) {
        return BuildImageDescription({0, 0, width, length, type, 200});
    }
    // A colour page of `width` x `length` whose pixels come from `pixel(x, y)`.
    template <typename Pixel>
    static std::vector<uint8_t> ColourPage(uint32_t width, uint32_t length, Pixel pixel) {
        // Three bytes a pixel, row after row without padding: a row of 16 pixels takes 48 bytes.
        std::vector<uint8_t> page;
        for (uint32_t y = 0; y < length; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const std::array<uint8_t, 3> rgb = pixel(x, y);
                page.insert(page.end(), rgb.begin(), rgb.end());
            }
        }
        return page;
    }

    // Members are initialised in the order they are declared, so the table must stand before the
    // processor that is built from it. It is still all null at that moment; SetUp fills it later.
    LibraryEntryTable entries{};
    ImageProcessor processor{entries};
    ScanJobSettings settings{};

private:
    HMODULE m_module = nullptr;
};

TEST_F(ImageStepLibraryTest, ThresholdPacksLightPixelsAsSetBitsAndDarkOnesAsClearBits) {
    Begin();
    // Two rows of 16: dark left half, light right half; then the other way round.
    std::vector<uint8_t> page(32);
    // Grey takes one byte a pixel, so index 16 + x is column x of the second row.
    for (int x = 0; x < 16; ++x) page[x] = x < 8 ? 20 : 230, page[16 + x] = x < 8 ? 230 : 20;
    ImageDescription description = Page(ImageType::GREY, 16, 2);
    ASSERT_EQ(processor.DoDynamicThreshold(page.data(), description, false, 0), 0);
    EXPECT_EQ(description.ImageType, ImageType::BLACK_AND_WHITE);
    EXPECT_EQ(description.Width, 16u);
    EXPECT_EQ(description.BytesPerLine, 2u);
    // Sixteen pixels make two bytes a row, written over the start of the same buffer: dark then
    // light gives 00 FF, light then dark gives FF 00.
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 4),
              (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0x00}));
}

TEST_F(ImageStepLibraryTest, GreyDropOutRemovesTheColourAndLeavesOneBytePerPixel) {
    struct DropOutCase {
        int32_t colour;
        // The ink fills the even columns and the other colour the odd ones, so the first two
        // pixels of a row show both results.
        std::array<uint8_t, 3> ink, other;
        uint8_t inkGrey, otherGrey;
    };
    const DropOutCase cases[] = {
        // Red ink is as bright as the paper in the red channel; black stays black.
        {1, {220, 30, 30}, {0, 0, 0}, 220, 0},
        // A custom green, and what lies within 10 of it, goes white; grey stays as it is.
        {4, {15, 195, 5}, {100, 100, 100}, 255, 100},
    };
    for (const DropOutCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << test.colour);
        settings.GrayDropout = test.colour;
        settings.GrayDropoutRed = 10, settings.GrayDropoutGreen = 200, settings.GrayDropoutBlue = 10;
        Begin();
        std::vector<uint8_t> page =
            ColourPage(16, 3, [&](uint32_t x, uint32_t) { return x % 2 ? test.other : test.ink; });
        ImageDescription description = Page(ImageType::COLOUR, 16, 3);
        ASSERT_EQ(processor.DoColorDropOut(page.data(), description, ImageType::GREY), 0);
        EXPECT_EQ(description.ImageType, ImageType::GREY);
        EXPECT_EQ(description.BytesPerLine, 16u);
        // Every row is where the grey description says it is.
        for (uint32_t y = 0; y < 3; ++y) {
            // The grey rows lie 16 bytes apart, no longer 48. Rows left at their colour offsets
            // would pass for row 0 and fail for rows 1 and 2.
            EXPECT_EQ(page[y * description.BytesPerLine], test.inkGrey) << "row " << y;
            EXPECT_EQ(page[y * description.BytesPerLine + 1], test.otherGrey) << "row " << y;
        }
    }
}

TEST_F(ImageStepLibraryTest, BlankAndColourAreToldFromThePixels) {
    settings.BlankPageRemoval = 1;
    settings.BlankPageThreshold = 128;
    Begin();
    const ImageDescription grey = Page(ImageType::GREY, 100, 100);
    std::vector<uint8_t> page(100 * 100, 250);
    page[5050] = 0;  // a speck is no print
    EXPECT_EQ(processor.DoBlankPageRemoval(page.data(), grey), StepStatus::BLANK_PAGE);
    // Bytes 2000 to 2099 are the whole of row 20, one pixel in a hundred of the page, against the
    // single pixel of the speck.
    std::fill(page.begin() + 2000, page.begin() + 2100, 10);  // a line of text
    EXPECT_EQ(processor.DoBlankPageRemoval(page.data(), grey), 0);

    const ImageDescription colour = Page(ImageType::COLOUR, 20, 20);
    bool notColour = false;
    // The channels of a pixel differ by 5 at most, which still counts as grey. The largest value
    // is 19 * 10 + 5 = 195, so the casts lose nothing.
    std::vector<uint8_t> greyish = ColourPage(20, 20, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(x * 10 + 5),
                                      static_cast<uint8_t>(x * 10)};
    });
    EXPECT_EQ(processor.DoAutoColorDetection(greyish.data(), colour, 0, false, notColour), 0);
    EXPECT_TRUE(notColour);
    // The stamp covers 16 of 400 pixels, and its channels lie 180 apart.
    std::vector<uint8_t> stamped = ColourPage(20, 20, [](uint32_t x, uint32_t y) {
        return x < 4 && y < 4 ? std::array<uint8_t, 3>{200, 20, 20} : std::array<uint8_t, 3>{240, 240, 240};
    });
    // notColour is still true from the call before, so the step has to clear it and not merely
    // leave it alone.
    EXPECT_EQ(processor.DoAutoColorDetection(stamped.data(), colour, 0, false, notColour), 0);
    EXPECT_FALSE(notColour);
}

}  // namespace
