// Barcode reading: when the model reads barcodes, and the types it hands the image-processing
// manager.

#include <vector>

#include "core/barcode_types.h"
#include "tag_fixture.h"

namespace tagtest {
namespace {

constexpr uint16_t TAG_ID_BITS_PER_SAMPLE = 258;
constexpr uint16_t TAG_ID_SAMPLES_PER_PIXEL = 277;
constexpr uint16_t TAG_ID_BAR_TYPE = 1692;

class BarcodeDriver : public TagTestDriver {
public:
    using SDKDriverBaseC::FixUpTagIds;
    void SetOptions(int32_t imageProcessing, int32_t driverOptions) {
        m_caps.imageProcessing = imageProcessing;
        m_caps.driverOptions = driverOptions;
    }
};

class RecordingTypeList : public SDKBarcodeTypeListC {
public:
    void ClearBarcodeTypes() override { calls.push_back(-1); }
    void AddBarcodeType(uint32_t type) override { calls.push_back(static_cast<int32_t>(type)); }
    std::vector<int32_t> calls;  // -1 for a clear
};

class BarcodeTypesTest : public ::testing::Test {
protected:
    void Start(std::initializer_list<SDKTagBaseC*> tags) {
        for (SDKTagBaseC* tag : tags) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
        driver.FixUpTagIds();
    }

    BarcodeDriver driver;
};

TEST_F(BarcodeTypesTest, BarcodesAreReadOnBitonalImagesOrOnAnyImageWhenTheModelSaysSo) {
    RangeTag samples(&driver, "SamplesPerPixel", 1, 3, 2, 1, {}, TAG_ID_SAMPLES_PER_PIXEL);
    RangeTag bits(&driver, "BitsPerSample", 1, 8, 1, 1, {}, TAG_ID_BITS_PER_SAMPLE);
    Start({&samples, &bits});
    const struct {
        int32_t imageProcessing, driverOptions, samples, bits;
        bool supported;
    } cases[] = {
        {0, 0, 1, 1, false},                                           // the model reads no barcodes
        {0, 2, 1, 1, false}, {1, 0, 1, 1, true}, {1, 0, 1, 8, false},  // grey
        {1, 0, 3, 8, false},                                           // colour
        {1, 2, 1, 8, true},  {1, 2, 3, 8, true}, {2, 2, 1, 1, false},  // another image-processing bit
    };
    for (const auto& c : cases) {
        driver.SetOptions(c.imageProcessing, c.driverOptions);
        samples.UserSetLong(0, c.samples);
        bits.UserSetLong(0, c.bits);
        EXPECT_EQ(driver.IsBarcodeSupported(), c.supported)
            << c.imageProcessing << " " << c.driverOptions << " " << c.samples << "x" << c.bits;
    }
}

TEST_F(BarcodeTypesTest, TheManagerGetsTheBarcodeTypesInOrderWithoutFreePlacesOrThePatchCode) {
    RangeTag barType(&driver, "BarType", 0, 40, 1, 0, {}, TAG_ID_BAR_TYPE);
    Start({&barType});
    barType.SetLength(5);
    const int32_t values[] = {3, 8, 0, 15, 1};
    for (int32_t i = 0; i < 5; ++i) barType.UserSetLong(i, values[i]);

    RecordingTypeList manager;
    manager.calls = {99};
    driver.CopyBarcodeTypes(manager);
    EXPECT_EQ(manager.calls, (std::vector<int32_t>{99, -1, 3, 15, 1}));
}

TEST_F(BarcodeTypesTest, WithoutABarTypeTagTheManagerIsLeftAlone) {
    RecordingTypeList manager;
    driver.CopyBarcodeTypes(manager);
    EXPECT_TRUE(manager.calls.empty());
}

}  // namespace
}  // namespace tagtest
