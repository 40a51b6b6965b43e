// The image list's reduction of a picture: every source pixel adds to the destination pixels its
// area covers, weighted by the part it covers.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi_objects.h"
#include "ui/controls/image_list.h"

namespace {

// A 24-bit picture of grey pixels, rows from the top.
OwnedBitmap GreyPicture(int width, int height, const std::vector<uint8_t>& greys) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                static_cast<uint8_t*>(bits)[y * stride + x * 3 + channel] = greys[y * width + x];
        }
    }
    return bitmap;
}

std::vector<uint8_t> Greys(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::vector<uint8_t> greys;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) greys.push_back(rows[y * stride + x * 3]);
    }
    return greys;
}

}  // namespace

TEST(BitmapReduction, EachDestinationPixelAveragesTheSourceItCovers) {
    const struct {
        const char* name;
        int sw, sh;
        std::vector<uint8_t> source;
        int dw, dh;
        std::vector<uint8_t> reduced;
    } cases[] = {
        // Halved both ways: each pixel is the mean of a 2 x 2 block.
        {"Halved", 4, 2, {0, 40, 100, 200, 20, 60, 100, 0}, 2, 1, {30, 100}},
        // Three into two: the middle pixel gives half of itself to each side, so each side is
        // (its own + half the middle) / 1.5: (0 + 45) / 1.5 and (45 + 180) / 1.5.
        {"ThreeIntoTwo", 3, 1, {0, 90, 180}, 2, 1, {30, 150}},
        {"SameSizeUnchanged", 2, 1, {7, 250}, 2, 1, {7, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnedBitmap source = GreyPicture(c.sw, c.sh, c.source);
        const OwnedBitmap reduced(ReduceBitmap(source.get(), c.dw, c.dh));
        ASSERT_TRUE(reduced);
        BITMAP description{};
        GetObjectA(reduced.get(), sizeof description, &description);
        EXPECT_EQ(description.bmWidth, c.dw);
        EXPECT_EQ(description.bmHeight, c.dh);
        EXPECT_EQ(Greys(reduced.get(), c.dw, c.dh), c.reduced);
    }
}

TEST(BitmapReduction, ALargerDestinationIsRefused) {
    const OwnedBitmap source = GreyPicture(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(ReduceBitmap(source.get(), 3, 2), nullptr);
}
