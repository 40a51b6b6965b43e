/*
 * Loads the two stage DLLs afresh for each test and puts recorders in front of the primitives, so
 * a test can check both the finished pixels and the order of the calls. Each entry is resolved
 * into g_real, the table is copied to entries, and chosen entries are then replaced by functions
 * that log their name and forward to g_real. The processor is constructed on entries before SetUp
 * fills that table. Start and Finished bracket the processing call that each test makes itself.
 */
#include "page_steps_fixture.h"

namespace pagesteps {
namespace {

// The unwrapped entries. It sits outside the fixture because the recorders are plain callbacks
// with no object to reach it through, and it must never hold a recorder, which would then call
// itself.
LibraryEntryTable g_real{};

template <typename Entry>
void Resolve(HMODULE module, Entry& entry, const char* name) {
    // Entry is deduced from the table field, so the pointer takes that field's signature
    // unchecked. A missing export fails the test, but ASSERT leaves only this helper and SetUp
    // goes on to the next entry.
    entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    ASSERT_NE(entry, nullptr) << name;
}

// The name is logged before the call, so a primitive that returns an error still appears in the
// record.
#define RECORDED_PRIMITIVE(name)                                                 \
    int32_t ISISAPI Recorded##name(void* image, ImageDescription* description) { \
        PrimitiveCalls().push_back(#name);                                       \
        return g_real.name(image, description);                                  \
    }
RECORDED_PRIMITIVE(ColorToGray)
RECORDED_PRIMITIVE(MirrorImage)
RECORDED_PRIMITIVE(RotateCW90Image)
RECORDED_PRIMITIVE(RotateCCW90Image)
RECORDED_PRIMITIVE(Rotate180Image)

int32_t ISISAPI RecordedGrayToBW(void* image, ImageDescription* description, int32_t threshold) {
    // The threshold joins the text, as in "GrayToBW 128", so tests can tell which side's setting
    // was used.
    PrimitiveCalls().push_back("GrayToBW " + std::to_string(threshold));
    return g_real.GrayToBW(image, description, threshold);
}
int32_t ISISAPI RecordedDeleteXYPixel(void* destination, const void* source, int32_t resolution,
                                      int32_t length, ImageDescription* description) {
    PrimitiveCalls().push_back("DeleteXYPixel");
    return g_real.DeleteXYPixel(destination, source, resolution, length, description);
}
int32_t ISISAPI RecordedInsertXYPixel(void* destination, const void* source, int32_t width, int32_t length,
                                      ImageDescription* description) {
    PrimitiveCalls().push_back("InsertXYPixel");
    return g_real.InsertXYPixel(destination, source, width, length, description);
}
int32_t ISISAPI RecordedDoPixelBoundary(void* destination, const void* source, int32_t multiple,
                                        ImageDescription* description) {
    PrimitiveCalls().push_back("DoPixelBoundary");
    return g_real.DoPixelBoundary(destination, source, multiple, description);
}

// The one recorded entry that comes from m_steps rather than m_primitives.
int32_t ISISAPI RecordedAutoOrientation(void* image, void* output, ImageParamBlock* block, void* fourth,
                                        int32_t* status) {
    PrimitiveCalls().push_back("AutoOrientation");
    return g_real.AutoOrientation(image, output, block, fourth, status);
}

}  // namespace

// One list for the whole process: it outlives each fixture, and tests that loop over cases clear
// it between them.
std::vector<std::string>& PrimitiveCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void PageStepsTest::SetUp() {
    const std::string folder = std::string(TEST_STAGE_DIR) + "/DERIDER/SCANDRV/KM772ZTP/";
    m_steps = LoadLibraryA((folder + "xoprant.dll").c_str());
    m_primitives = LoadLibraryA((folder + "RUZA.dll").c_str());
    ASSERT_NE(m_steps, nullptr);
    ASSERT_NE(m_primitives, nullptr);
    // Drops pointers left by the previous test, whose libraries TearDown has released.
    g_real = {};
    Resolve(m_steps, g_real.lThreshold, "lThreshold");
    Resolve(m_steps, g_real.AdvColorDrop2, "AdvColorDrop2");
    Resolve(m_steps, g_real.GrayQuality, "GrayQuality");
    Resolve(m_steps, g_real.BackgroundProcess, "BackgroundProcess");
    Resolve(m_steps, g_real.DoDespeckle, "DoDespeckle");
    Resolve(m_steps, g_real.FormLinesRemoval, "FormLinesRemoval");
    Resolve(m_steps, g_real.AutoOrientation, "AutoOrientation");
    Resolve(m_steps, g_real.PunchHoleRemoval, "PunchHoleRemoval");
    Resolve(m_steps, g_real.FreeMemory, "FreeMemory");
    Resolve(m_primitives, g_real.ColorToGray, "ColorToGray");
    Resolve(m_primitives, g_real.GrayToBW, "GrayToBW");
    Resolve(m_primitives, g_real.MirrorImage, "MirrorImage");
    Resolve(m_primitives, g_real.RotateCW90Image, "RotateCW90Image");
    Resolve(m_primitives, g_real.RotateCCW90Image, "RotateCCW90Image");
    Resolve(m_primitives, g_real.Rotate180Image, "Rotate180Image");
    Resolve(m_primitives, g_real.DeleteXYPixel, "DeleteXYPixel");
    Resolve(m_primitives, g_real.InsertXYPixel, "InsertXYPixel");
    Resolve(m_primitives, g_real.DoPixelBoundary, "DoPixelBoundary");
    Resolve(m_primitives, g_real.DoWatermark, "DoWatermark");
    Resolve(m_primitives, g_real.SetRUZAParameter, "SetRUZAParameter");

    // Copy first, then override: the other way round would wipe out the recorders. Entries not
    // replaced below, such as DoWatermark, run unrecorded.
    entries = g_real;
    entries.ColorToGray = RecordedColorToGray;
    entries.GrayToBW = RecordedGrayToBW;
    entries.MirrorImage = RecordedMirrorImage;
    entries.RotateCW90Image = RecordedRotateCW90Image;
    entries.RotateCCW90Image = RecordedRotateCCW90Image;
    entries.Rotate180Image = RecordedRotate180Image;
    entries.DeleteXYPixel = RecordedDeleteXYPixel;
    entries.InsertXYPixel = RecordedInsertXYPixel;
    entries.DoPixelBoundary = RecordedDoPixelBoundary;
    entries.AutoOrientation = RecordedAutoOrientation;
    PrimitiveCalls().clear();

    // Every mode at the scan resolution unless a test says otherwise.
    settings.BinaryResolution = settings.GrayResolution = settings.ColorResolution = 300;
    settings.FrontBinary = settings.BackBinary = 2;  // fixed threshold
    settings.FrontBinaryThreshold = settings.BackBinaryThreshold = 128;
    settings.FrontGray = settings.BackGray = 2;  // normal
    settings.FrontColor = settings.BackColor = 2;
}

void PageStepsTest::TearDown() {
    // The processor is a member and is destroyed only after TearDown, so its page is released here
    // while the DLLs are still loaded.
    processor.FreeXferImage();
    // Either handle is null if its load failed, since TearDown runs even after a failed SetUp.
    if (m_primitives) FreeLibrary(m_primitives);
    if (m_steps) FreeLibrary(m_steps);
}

void PageStepsTest::Start(const ImageFrame& frame, const std::vector<uint8_t>& page, int32_t pageNumber) {
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0x2B7A0772);
    ASSERT_EQ(processor.ScanImageInfo(page.data(), static_cast<uint32_t>(page.size()), frame, pageNumber), 0);
}

std::vector<uint8_t> PageStepsTest::Finished(ImageFrame& frame) {
    // Stays null when there is no page, which gives an empty vector. Otherwise the size comes from
    // the frame just filled in, not the one passed to Start: 10 x 2 grey turned bitonal and
    // widened to 16 gives 4 bytes.
    uint8_t* image = nullptr;
    processor.CopyXferImage(&image, &frame);
    if (!image) return {};
    return std::vector<uint8_t>(image, image + ImageByteCount(frame));
}

}  // namespace pagesteps
