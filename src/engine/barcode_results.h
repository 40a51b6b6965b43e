#pragma once
// The model's own barcode reading: the optional barcode library (DynamicBarcode.dll) searches
// each finished page, and every barcode it finds becomes one row of the results file
// TmBarcode.csv; the first barcode's text is what the host reads as BarDataText for that page.
//
// The file lives for one batch: StartBarcodeResults deletes it at batch start and, while
// detection is on and the library is loaded, writes its header; each page then appends its rows
// (ImageProcessor::BarcodeDetection). A file that cannot be written loses its lines; the
// detection and the first barcode's text are not affected.
//
// Threads: the header is written on the scan thread before the batch's first page, the rows on
// the image-step pipeline's thread; they never overlap. The first barcode's text is locked, since
// the host's thread reads it while the pipeline works on the next page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImageDescription;

// The barcode library's type bits and the names the results file gives them.
namespace BarcodeSymbology {
constexpr int32_t AZTEC = 1;
constexpr int32_t CODABAR = 2;
constexpr int32_t CODE39 = 4;
constexpr int32_t CODE93 = 8;
constexpr int32_t CODE128 = 16;
constexpr int32_t DATA_MATRIX = 32;
constexpr int32_t EAN8 = 64;
constexpr int32_t EAN13 = 128;
constexpr int32_t INTERLEAVED_2_OF_5 = 256;
constexpr int32_t MAXICODE = 512;
constexpr int32_t PDF417 = 1024;
constexpr int32_t QR_CODE = 2048;
constexpr int32_t GS1_DATABAR = 4096;
constexpr int32_t GS1_DATABAR_EXPANDED = 8192;
constexpr int32_t UPCA = 16384;
constexpr int32_t UPCE = 32768;
constexpr int32_t EAN13_ADD_ON = 65536;
}  // namespace BarcodeSymbology

// The name written for a type value; empty for a value that is not exactly one known type.
const char* BarcodeTypeName(int32_t type);

// One barcode as the library reported it.
struct BarcodeRecord {
    int32_t type = 0;
    std::string text;
    // The smallest box around the barcode's points, in pixels of the page.
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// Reads the library's result memory: a count, then the records. A record that runs past `bytes`
// ends the list, so a damaged answer cannot make the driver read beyond it.
std::vector<BarcodeRecord> ParseBarcodeResults(const void* memory, size_t bytes, int32_t count);

// One field of a results row: as it stands, or quoted (inner quotes doubled) when it holds a
// comma, a quote or a line break, so that a barcode's text cannot break the row apart.
std::string CsvField(std::string_view text);

// The device-independent bitmap the library searches: header, colour table and bottom-up rows.
std::vector<uint8_t> BuildSearchBitmap(const uint8_t* image, const ImageDescription& description);

// What the second line of the results file names.
struct BarcodeResultsHeader {
    std::string scannerName;
    std::string serialNumber;
    std::string firmwareVersion;
};

// Batch start: deletes the results file at `path`, then, when detection is on and the library is
// loaded, creates it with its header.
void StartBarcodeResults(const std::string& path, bool detectionOn, bool libraryLoaded,
                         const BarcodeResultsHeader& header);

// The first barcode's text of the latest page; empty when it had none or detection is off.
std::string FirstBarcodeText();
void ClearFirstBarcodeText();
