// The clean-up steps of the image-step library's stand-in, through the engine's steps: what
// they take out of a page and what they leave.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "page_steps_fixture.h"

namespace pagesteps {
namespace {

// A bitonal page of `width` x `length` (whole bytes a row), white: a bit of 1 is white, 0 black.
struct Bitonal {
    uint32_t width, length;
    std::vector<uint8_t> bytes;
    Bitonal(uint32_t w, uint32_t l) : width(w), length(l), bytes(static_cast<size_t>(w / 8) * l, 0xFF) {}
    void Black(uint32_t x, uint32_t y) {
        bytes[y * (width / 8) + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    bool IsBlack(uint32_t x, uint32_t y) const {
        return !(bytes[y * (width / 8) + x / 8] & (0x80 >> (x % 8)));
    }
    ImageDescription Description() const {
        return BuildImageDescription({0, 0, width, length, ImageType::BLACK_AND_WHITE, 300});
    }
};

TEST_F(PageStepsTest, DespeckleTakesSpecksAndLeavesStrokes) {
    settings.NoiseNumber = 10;
    settings.NoiseRedius = 3;
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    Bitonal page(32, 32);
    for (uint32_t y = 5; y < 7; ++y)
        for (uint32_t x = 5; x < 7; ++x) page.Black(x, y);
    for (uint32_t x = 4; x < 24; ++x) page.Black(x, 20);
    ASSERT_EQ(processor.DespeckleImage(page.bytes.data(), page.Description()), 0);
    EXPECT_FALSE(page.IsBlack(5, 5));
    EXPECT_FALSE(page.IsBlack(6, 6));
    for (uint32_t x = 4; x < 24; ++x) EXPECT_TRUE(page.IsBlack(x, 20)) << x;
}

TEST_F(PageStepsTest, LineRemovalTakesLinesOfItsDirectionAndLength) {
    const struct {
        int32_t kind;  // 2 horizontal, 3 vertical
        bool horizontalGone, verticalGone;
    } cases[] = {{2, true, false}, {3, false, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << test.kind);
        settings.LineRemoval = test.kind;
        settings.LineRemovalLength = 1;  // millimetre: 11 dots at 300 dpi
        processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
        Bitonal page(64, 64);
        for (uint32_t x = 2; x < 40; ++x) page.Black(x, 10);   // a line across
        for (uint32_t y = 20; y < 60; ++y) page.Black(50, y);  // a line down
        for (uint32_t x = 2; x < 8; ++x) page.Black(x, 30);    // a dash: shorter than the length
        ASSERT_EQ(processor.DoLineRemoval(page.bytes.data(), page.Description()), 0);
        EXPECT_EQ(!page.IsBlack(20, 10), test.horizontalGone);
        EXPECT_EQ(!page.IsBlack(50, 40), test.verticalGone);
        EXPECT_TRUE(page.IsBlack(4, 30));
    }
}

TEST_F(PageStepsTest, GreyQualityOfADocumentWhitensThePaper) {
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    const ImageDescription description = BuildImageDescription({0, 0, 4, 1, ImageType::GREY, 300});
    std::vector<uint8_t> page = {30, 100, 235, 250};
    ASSERT_EQ(processor.DoGrayQuality(page.data(), description, 0, 0), 0);
    EXPECT_EQ(page, (std::vector<uint8_t>{30, 100, 255, 255}));
    page = {30, 100, 235, 250};
    ASSERT_EQ(processor.DoGrayQuality(page.data(), description, 1, 0), 0);  // a photo keeps its greys
    EXPECT_EQ(page, (std::vector<uint8_t>{30, 100, 235, 250}));
}

TEST_F(PageStepsTest, BackgroundRemovalFillsThePaperWhite) {
    settings.BackgroundProcessing = BackgroundProcessingMode::REMOVAL;
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    std::vector<uint8_t> page(20 * 20, 200);          // greyish paper
    for (int x = 0; x < 20; ++x) page[200 + x] = 20;  // a line of print
    page[5] = 190;                                    // paper a little darker
    ASSERT_EQ(processor.DoBackgroundProcessing(page.data(),
                                               BuildImageDescription({0, 0, 20, 20, ImageType::GREY, 300})),
              0);
    EXPECT_EQ(page[0], 255);
    EXPECT_EQ(page[5], 255);
    EXPECT_EQ(page[200], 20);
}

TEST_F(PageStepsTest, PunchHolesAtTheEdgeTakeThePapersColour) {
    settings.AutoCrop = settings.PunchHoleRemoval = 1;
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    const uint32_t size = 600;  // 2 inches at 300 dpi
    std::vector<uint8_t> page(size * size, 240);
    const auto disc = [&](int cx, int cy, int radius) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (std::hypot(x - cx, y - cy) <= radius) page[y * size + x] = 10;
    };
    disc(70, 300, 40);                                         // a hole of 7 mm near the left edge
    disc(300, 300, 40);                                        // the same in the middle of the page: print
    for (int y = 100; y < 160; ++y) page[y * size + 60] = 10;  // a thin stroke near the edge
    ASSERT_EQ(processor.DoPunchHoleRemoval(page.data(),
                                           BuildImageDescription({0, 0, size, size, ImageType::GREY, 300})),
              0);
    EXPECT_EQ(page[300 * size + 70], 240);
    EXPECT_EQ(page[300 * size + 300], 10);
    EXPECT_EQ(page[130 * size + 60], 10);
}

}  // namespace
}  // namespace pagesteps
