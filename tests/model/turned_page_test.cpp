// The shipped driver's filter stage on the virtual scanner: a host that asks for a data
// orientation other than the scan's receives each page turned, and without the page-image
// library that the stage needs the scan ends in an error instead of pages in the wrong turn.

#include <string>

#include "model_scan.h"

namespace {

using isishost::ImageFormat;
using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr uint16_t TAG_DATA_ORIENTATION = 276;
constexpr int32_t PORTRAIT = 1;
constexpr int32_t LANDSCAPE = 2;  // a quarter turn clockwise of the scanned page

class ModelTurnedPage : public ModelDriverTest {
protected:
    // One sheet's front in grey at 50 dpi, in the data orientation given.
    Batch ScanFront(int32_t orientation) {
        ScanSession session(module, "[Feeder]\r\nSheets=1\r\n");
        EXPECT_TRUE(session.Loaded());
        BatchSetup setup;
        setup.format = ImageFormat::Grey;
        setup.resolution = 50;
        setup.pageSize = modelscan::LETTER;
        EXPECT_EQ(session.Configure(setup), 0);
        EXPECT_EQ(session.Driver().SetLong(TAG_DATA_ORIENTATION, 0, orientation), 0);
        return session.ReadBatch();
    }
};

TEST_F(ModelTurnedPage, LandscapeDataTurnsEveryPixelAQuarterClockwise) {
    const Batch upright = ScanFront(PORTRAIT);
    const Batch turned = ScanFront(LANDSCAPE);
    EXPECT_EQ(upright.end, PIX_ERR_NOPAGE);
    EXPECT_EQ(turned.end, PIX_ERR_NOPAGE);
    ASSERT_EQ(upright.pages.size(), 1u);
    ASSERT_EQ(turned.pages.size(), 1u);
    const isishost::ScannedPage& before = upright.pages[0];
    const isishost::ScannedPage& after = turned.pages[0];
    const int32_t width = before.format.width, length = before.format.length;
    ASSERT_GT(width, 0);
    ASSERT_GT(length, 0);
    EXPECT_EQ(after.format.width, length);
    EXPECT_EQ(after.format.length, width);
    ASSERT_EQ(after.bytes.size(), before.bytes.size());
    // Turned clockwise, line y of the turned page is column y of the scan read from its last
    // line up.
    int64_t differing = 0;
    for (int32_t y = 0; y < width; ++y) {
        for (int32_t x = 0; x < length; ++x) {
            const uint8_t scanned = before.bytes[static_cast<size_t>(length - 1 - x) * width + y];
            differing += after.bytes[static_cast<size_t>(y) * length + x] != scanned;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The page-image library beside the program, hidden for the life of the object.
class HiddenPageLibrary {
public:
    HiddenPageLibrary() {
        char exe[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string folder = exe;
        folder.resize(folder.find_last_of("\\/") + 1);
        m_path = folder + "PIXMDLN.DLL";
        m_hidden = m_path + ".hidden";
        m_moved = MoveFileA(m_path.c_str(), m_hidden.c_str()) != 0;
    }
    ~HiddenPageLibrary() {
        if (m_moved) MoveFileA(m_hidden.c_str(), m_path.c_str());
    }
    HiddenPageLibrary(const HiddenPageLibrary&) = delete;
    HiddenPageLibrary& operator=(const HiddenPageLibrary&) = delete;
    bool Hidden() const { return m_moved; }

private:
    std::string m_path;
    std::string m_hidden;
    bool m_moved = false;
};

TEST_F(ModelTurnedPage, WithoutThePageImageLibraryATurnedScanEndsInItsError) {
    {
        HiddenPageLibrary hidden;
        ASSERT_TRUE(hidden.Hidden());
        const Batch batch = ScanFront(LANDSCAPE);
        EXPECT_TRUE(batch.pages.empty());
        EXPECT_EQ(batch.end, PIX_ERR_IMAGEPROCESSING);
    }
    const Batch after = ScanFront(LANDSCAPE);
    EXPECT_EQ(after.pages.size(), 1u) << "the library is found again";
}

}  // namespace
