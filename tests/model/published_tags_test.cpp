// The model's published settings on the unconfigured virtual scanner, as an ordinary host sees
// them through PixMain, and random messages against the real model.

#include <vector>

#include "message_fuzzer.h"
#include "model_fixture.h"

namespace {

constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr uint16_t TAG_XRESOLUTION = 282;
constexpr uint16_t TAG_YRESOLUTION = 283;
constexpr uint16_t TAG_PAGE_SIZE = 1294;
constexpr uint16_t TAG_SCAN_TYPE = 1300;
constexpr uint16_t TAG_AUTO_CROP = 5718;
constexpr uint16_t TAG_WINDOW = 1690;

// Members are built in the order declared, so the virtual scanner exists before the driver
// instance and outlives it. Nothing is loaded here: each test calls Load and Start itself, because
// what is published differs between the two.
class PublishedTags : public ModelDriverTest {
protected:
    VirtualScanner scanner;
    isishost::DriverInstance driver{module};

    // A helper that returns a value cannot use ASSERT, so a failed call is recorded, the test goes
    // on and 0 comes back.
    uint16_t PublishedCount() {
        uint16_t count = 0;
        EXPECT_EQ(driver.Send(PIX_TAG_GET_LENGTH, 0, ValueOf(&count)), 0);
        return count;
    }

    int32_t Long(uint16_t tag) {
        int32_t value = 0;
        EXPECT_EQ(driver.GetLong(tag, 0, value), 0) << tag;
        return value;
    }
};

TEST_F(PublishedTags, TheFrameworksTagsArePublishedAtLoadAndTheRestAtTheStart) {
    ASSERT_EQ(driver.Load(), 0);
    EXPECT_EQ(PublishedCount(), 20);
    ASSERT_EQ(driver.Start(), 0) << scanner.JournalText();
    // The start adds 69 tags to the 20 that loading published.
    EXPECT_EQ(PublishedCount(), 89);
}

TEST_F(PublishedTags, ChoicesFollowTheScannerAndTheResolution) {
    ASSERT_EQ(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0) << scanner.JournalText();

    // A duplex feeder: automatic, feeder, duplex, back only.
    uint16_t count = 0;
    ASSERT_EQ(driver.GetChoiceCount(TAG_SCAN_TYPE, count), 0);
    std::vector<int32_t> scanTypes(count);
    for (uint16_t i = 0; i < count; ++i) ASSERT_EQ(driver.GetChoiceLong(TAG_SCAN_TYPE, i, scanTypes[i]), 0);
    EXPECT_EQ(scanTypes, (std::vector<int32_t>{0, 3, 4, 6}));

    ASSERT_EQ(driver.GetChoiceCount(TAG_PAGE_SIZE, count), 0);
    EXPECT_EQ(count, 16);

    // 600 to 2550 (1/300 inch) at 200 dpi, on a grid of 16 pixels.
    int32_t minimum = 0, maximum = 0, step = 0;
    // On a range, the indexes 0xFFFF, 0xFFFE and 0xFFFD ask for the minimum, maximum and step
    // instead of a list entry.
    ASSERT_EQ(driver.GetChoiceLong(TAG_IMAGE_WIDTH, 0xFFFF, minimum), 0);
    ASSERT_EQ(driver.GetChoiceLong(TAG_IMAGE_WIDTH, 0xFFFE, maximum), 0);
    ASSERT_EQ(driver.GetChoiceLong(TAG_IMAGE_WIDTH, 0xFFFD, step), 0);
    EXPECT_EQ(minimum, 400);
    // 2550 * 200 / 300 is 1700, which the grid lowers to 106 * 16 = 1696; the minimum, 400, is
    // already 25 * 16.
    EXPECT_EQ(maximum, 1696);
    EXPECT_EQ(step, 16);

    // At 300 dpi the Letter window is 8.5 x 11 inches: 2550 rounded down to the grid, 3300.
    ASSERT_EQ(driver.SetRational(TAG_XRESOLUTION, 0, {300, 1}), 0);
    isishost::Rational y{};
    // Only the X resolution was set; Y has to follow it.
    ASSERT_EQ(driver.GetRational(TAG_YRESOLUTION, 0, y), 0);
    EXPECT_EQ(y.num / y.den, 300);
    EXPECT_EQ(Long(TAG_IMAGE_WIDTH), 2544);
    // 3300 is no multiple of 16, so this also shows that the length is not held to the width's
    // grid.
    EXPECT_EQ(Long(TAG_IMAGE_LENGTH), 3300);

    ASSERT_EQ(driver.SetAscii(TAG_PAGE_SIZE, "Automatic"), 0);
    EXPECT_EQ(Long(TAG_AUTO_CROP), 1);
}

TEST_F(PublishedTags, RandomMessagesBeforeAndAfterTheStart) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed gets its own instance, so no state carries over in the driver object; the
        // fixture's own driver stays unloaded in this test.
        isishost::DriverInstance instance(module);
        ASSERT_EQ(instance.Load(), 0);
        fuzz::MessageFuzzer before(seed, {});
        for (int i = 0; i < 200; ++i) before.SendOne(instance);
        ASSERT_EQ(instance.Start(), 0) << scanner.JournalText();
        std::vector<uint16_t> ids;
        {
            uint16_t count = 0;
            ASSERT_EQ(instance.Send(PIX_TAG_GET_LENGTH, 0, ValueOf(&count)), 0);
            for (uint16_t i = 0; i < count; ++i) {
                int32_t id = 0;
                // Tag 0 is the list of published tags: its length is the count, and entry i is a
                // tag's id.
                ASSERT_EQ(instance.GetLong(0, i, id), 0);
                ids.push_back(static_cast<uint16_t>(id));
            }
        }
        fuzz::MessageFuzzer after(seed, ids);
        for (int i = 0; i < 1500; ++i) after.SendOne(instance);
        // 99 lies outside the accepted range, so a call that reports success without storing a
        // value fails the check below.
        int32_t window = 99;
        if (instance.GetLong(TAG_WINDOW, 0, window) == 0) {
            EXPECT_TRUE(window >= -2 && window <= 2) << window;
        }
        // Unloading must succeed whatever state the random messages left behind.
        EXPECT_EQ(instance.Unload(), 0);
    }
}

}  // namespace
