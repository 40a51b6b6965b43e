/*
 * Drives a driver instance through batches and works out which drawn side each delivered page
 * shows. ScanSession writes the scanner settings first, then loads and starts the driver and
 * connects the pipe; Configure must come before ReadBatch for its choices to apply to that batch.
 * SideOf has the scanner's own library draw each candidate side at the page's size and resolution,
 * and compares the two inside the number's box only.
 */
#include "model_scan.h"

#include <algorithm>
#include <fstream>

#include "engine/scan_parameters.h"
#include "virtual_scanner.h"

namespace modelscan {

namespace {

constexpr const char* TAG_FILE_SECTION = "ModelSettings";

// The scanner draws in 1/300 inch: a side's number of up to two digits in this box at the top
// left, in cells of 40 by 40.
constexpr int32_t DRAWING_UNITS = 300;
constexpr int32_t NUMBER_LEFT = 150, NUMBER_TOP = 150;
// The box is 480 by 280 units and ends at 630 across and 430 down. At 100 dpi that is pixels 50 to
// 209 across and 50 to 142 down.
constexpr int32_t NUMBER_RIGHT = NUMBER_LEFT + 2 * 6 * 40, NUMBER_BOTTOM = NUMBER_TOP + 7 * 40;
// Raw grey levels that are surely ink or surely paper; the rest (bands, edges) is not compared.
constexpr int32_t INK_AT_MOST = 60;
constexpr int32_t PAPER = 255;
// A page shows a side when at most this share of the compared pixels disagree.
constexpr double MOST_DISAGREEING = 0.01;

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// How light the page is at a pixel, 0 black to 255 white, whatever its format.
int32_t Lightness(const isishost::ScannedPage& page, int32_t x, int32_t y) {
    const isishost::PageFormat& f = page.format;
    const uint8_t* row = page.bytes.data() + static_cast<size_t>(y) * f.BytesPerLine();
    if (f.samplesPerPixel == 3) return (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3;
    if (f.bitsPerSample == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
        const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
        const bool black = f.photometric == WHITE_IS_ZERO ? set : !set;
        return black ? 0 : 255;
    }
    return f.photometric == WHITE_IS_ZERO ? 255 - row[x] : row[x];
}

// The side as the scanner draws it in grey for the page's window.
std::vector<uint8_t> DrawnSide(const isishost::PageFormat& f, int32_t side) {
    std::vector<uint8_t> image;
    HMODULE library = LoadLibraryA((DriverFolder() + MakerLibrary::DEVICE).c_str());
    if (!library) return image;
    const auto draw = reinterpret_cast<VirtualScannerDrawSideProc>(
        reinterpret_cast<void*>(GetProcAddress(library, VIRTUAL_SCANNER_DRAW_SIDE)));
    DeviceScanParams params{};
    params.Size = sizeof params;
    params.XRes = params.YRes =
        static_cast<uint16_t>(f.xResolution.den ? f.xResolution.num / f.xResolution.den : 0);
    params.PixelNum = static_cast<uint32_t>(f.width);
    params.LineNum = static_cast<uint32_t>(f.length);
    // One byte per pixel and no padding at the line's end; Disagreement relies on this when it
    // indexes by y * width + x.
    params.BytesPerLine = params.PixelNum;
    params.BitsPerPixel = 8;
    image.resize(static_cast<size_t>(params.BytesPerLine) * params.LineNum);
    if (!draw || draw(&params, side, image.data(), static_cast<uint32_t>(image.size())) != 0) image.clear();
    FreeLibrary(library);
    return image;
}

// The share of the compared pixels of the number's box where page and side disagree; above 1
// when nothing could be compared.
double Disagreement(const isishost::ScannedPage& page, const std::vector<uint8_t>& side) {
    const isishost::PageFormat& f = page.format;
    const int32_t resolution = f.xResolution.den ? f.xResolution.num / f.xResolution.den : 0;
    // Multiplies before dividing, so only the final result is truncated: 430 units at 100 dpi give
    // 143 pixels.
    auto pixels = [resolution](int32_t units) { return units * resolution / DRAWING_UNITS; };
    // Clipping to the page keeps the indexes within both images when the page is smaller than the
    // box.
    const int32_t right = std::min(f.width, pixels(NUMBER_RIGHT));
    const int32_t bottom = std::min(f.length, pixels(NUMBER_BOTTOM));
    int64_t compared = 0, disagreeing = 0;
    for (int32_t y = pixels(NUMBER_TOP); y < bottom; ++y) {
        for (int32_t x = pixels(NUMBER_LEFT); x < right; ++x) {
            const int32_t raw = side[static_cast<size_t>(y) * f.width + x];
            // Skips levels 61 to 254, where a black and white page could fall either way by its
            // threshold. What remains is 60 or less, or exactly 255.
            if (raw > INK_AT_MOST && raw < PAPER) continue;
            ++compared;
            const bool dark = Lightness(page, x, y) < 128;
            if (dark != (raw <= INK_AT_MOST)) ++disagreeing;
        }
    }
    return compared ? static_cast<double>(disagreeing) / static_cast<double>(compared) : 2.0;
}

}  // namespace

// The settings file exists before Reload loads the driver because m_scanner is initialized first.
// A failed start is recorded but does not end the test, so callers check Loaded.
ScanSession::ScanSession(const isishost::DriverModule& module, const std::string& scannerSettings)
    : m_module(module), m_scanner(scannerSettings), m_tagFile(TempFile("km772ztp-scan-settings.ini")) {
    if (Reload() != 0) ADD_FAILURE() << "the driver does not start\n" << m_scanner.JournalText();
}

int32_t ScanSession::Reload() {
    // The old instance must go before the new one is made; assigning over it alone would construct
    // the new one while the old was still alive.
    m_driver.reset();
    m_driver = std::make_unique<isishost::DriverInstance>(m_module);
    int32_t result = m_driver->Load();
    if (result >= 0) result = m_driver->Start();
    // The driver is handed the address of a row in m_pipe, which is declared before m_driver and
    // so outlives it.
    if (result >= 0) result = m_driver->Send(PIX_DRV_SETNEXT, ValueOf(&m_pipe.Row()), 0);
    if (result < 0) m_driver->Unload();
    return result < 0 ? result : 0;
}

ScanSession::~ScanSession() {
    // Ends the driver while the scanner's settings and journal still exist; the members' own
    // destructors remove those afterwards.
    m_driver.reset();
    DeleteFileA(m_tagFile.c_str());
}

int32_t ScanSession::Configure(const BatchSetup& setup) {
    isishost::DriverInstance& driver = *m_driver;
    if (!setup.modelSettings.empty()) {
        std::ofstream(m_tagFile, std::ios::binary | std::ios::trunc) << "[" << TAG_FILE_SECTION << "]\r\n"
                                                                     << setup.modelSettings;
        // Flushes the profile cache, so that a profile read of the same path, rewritten by each
        // call with model settings, gets the new text.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_tagFile.c_str());
        if (int32_t result =
                driver.Send(PIX_TAG_RESTORE_FILE, ValueOf(TAG_FILE_SECTION), ValueOf(m_tagFile.c_str()));
            result < 0)
            return result;
    }
    const isishost::ImageFormat format = setup.format;
    if (int32_t result = isishost::SelectSideFormats(driver, format, format, setup.duplex); result < 0)
        return result;
    if (int32_t result = driver.SetRational(Tag::X_RESOLUTION, 0, {setup.resolution, 1}); result < 0)
        return result;
    if (setup.pageSize) {
        if (int32_t result = driver.SetAscii(Tag::PAGE_SIZE, setup.pageSize); result < 0) return result;
    }
    return driver.SetLong(Tag::SCAN_AHEAD, 0, setup.scanAhead ? 1 : 0);
}

Batch ScanSession::ReadBatch(uint16_t readSize, int mostPages) {
    Batch batch;
    isishost::BatchReader reader(*m_driver, m_pipe, readSize);
    // Asks once more than mostPages, so that a full batch can still report its end: with 64, the
    // 65th call must give a nonzero result. If it gives a page instead, the failure is recorded
    // and end stays 0.
    for (int i = 0; i <= mostPages; ++i) {
        isishost::ScannedPage page;
        batch.end = reader.NextPage(page);
        if (batch.end != 0) return batch;
        batch.pages.push_back(std::move(page));
    }
    ADD_FAILURE() << "a batch that does not end";
    return batch;
}

int32_t ScanSession::Long(uint16_t tag) {
    int32_t value = 0;
    const int32_t result = m_driver->GetLong(tag, 0, value);
    // A failure comes back as its error number in place of the value, so an expectation on the
    // value shows which error occurred.
    return result < 0 ? ResultErrorNumber(result) : value;
}

int32_t SideOf(const isishost::ScannedPage& page, int32_t sides) {
    const isishost::PageFormat& f = page.format;
    // The size check also keeps Lightness from reading past the page's bytes.
    if (f.width <= 0 || f.length <= 0 || page.bytes.size() != PageBytes(f)) return 0;
    int32_t best = 0;
    bool alike = false;  // two sides match equally well: they tell nothing
    double bestShare = MOST_DISAGREEING;
    for (int32_t side = 1; side <= sides; ++side) {
        const std::vector<uint8_t> drawn = DrawnSide(f, side);
        if (drawn.empty()) return 0;
        const double share = Disagreement(page, drawn);
        // The first side may match at exactly the 1% limit; after that only a smaller share
        // replaces it. Shares of 0.004, 0.004 and 0 pick side 3, since the better match clears the
        // tie, while 0, 0 and 0.5 leave the tie standing and give 0.
        if (share < bestShare || (share == bestShare && best == 0 && !alike)) {
            best = side;
            alike = false;
            bestShare = share;
        } else if (share == bestShare && best != 0) {
            alike = true;
        }
    }
    return alike ? 0 : best;
}

std::vector<int32_t> SidesOf(const std::vector<isishost::ScannedPage>& pages, int32_t sides) {
    std::vector<int32_t> found;
    // An unrecognized page adds a 0 instead of being dropped, so a comparison with the expected
    // list shows lost, repeated, swapped and unreadable pages alike.
    for (const isishost::ScannedPage& page : pages) found.push_back(SideOf(page, sides));
    return found;
}

}  // namespace modelscan
