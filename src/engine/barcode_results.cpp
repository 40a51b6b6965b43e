// The barcode step and the results file TmBarcode.csv.

#include "engine/barcode_results.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "engine/image_processor.h"
#include "engine/image_records.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/trace_log.h"
#include "platform/kernel_handles.h"
#include "platform/critical_section.h"

namespace {

constexpr const char* HEADER_COLUMNS = "Timestamp,Computer,User,Model,Serial Number,Firmware Version";
constexpr const char* RESULT_COLUMNS = "Image,Type,Result,X,Y,Width,Height";
constexpr const char* TRACE_STEP = "BarcodeDetection";
constexpr const char* TRACE_BARCODE = "Type: %s, Result: %s, X: %d, Y: %d, Width: %d, Height: %d";

// The first barcode's text is kept in a buffer of this size, terminator included.
constexpr size_t FIRST_TEXT_SIZE = 512;
constexpr size_t MAX_TEXT = FIRST_TEXT_SIZE - 1;
// The user and computer names are asked for with room for this many characters.
constexpr DWORD MAX_NAME = 63;

struct SymbologyName {
    int32_t type;
    const char* name;
};
constexpr SymbologyName SYMBOLOGY_NAMES[] = {
    {BarcodeSymbology::AZTEC, "Aztec"},
    {BarcodeSymbology::CODABAR, "Codabar"},
    {BarcodeSymbology::CODE39, "Code39"},
    {BarcodeSymbology::CODE93, "Code93"},
    {BarcodeSymbology::CODE128, "Code128"},
    {BarcodeSymbology::DATA_MATRIX, "DataMatrix"},
    {BarcodeSymbology::EAN8, "EAN8"},
    {BarcodeSymbology::EAN13, "EAN13"},
    {BarcodeSymbology::EAN13_ADD_ON, "EAN13"},
    {BarcodeSymbology::INTERLEAVED_2_OF_5, "Interleaved2of5"},
    {BarcodeSymbology::MAXICODE, "MaxiCode"},
    {BarcodeSymbology::PDF417, "PDF417"},
    {BarcodeSymbology::QR_CODE, "QRCode"},
    {BarcodeSymbology::GS1_DATABAR, "GS1 DataBar"},
    {BarcodeSymbology::GS1_DATABAR_EXPANDED, "GS1 DataBar"},
    {BarcodeSymbology::UPCA, "UPCA"},
    {BarcodeSymbology::UPCE, "UPCE"},
};

// The bitmap's header and colour entries, as the library reads them.
#pragma pack(push, 1)
struct SearchBitmapHeader {
    uint32_t Size;
    int32_t Width;
    int32_t Height;  // positive: rows bottom-up
    uint16_t Planes;
    uint16_t BitCount;
    uint32_t Compression;
    uint32_t SizeImage;
    int32_t XPelsPerMeter;
    int32_t YPelsPerMeter;
    uint32_t ClrUsed;
    uint32_t ClrImportant;
};
struct ColourEntry {
    uint8_t Blue, Green, Red, Reserved;
};
#pragma pack(pop)
static_assert(sizeof(SearchBitmapHeader) == 40 && offsetof(SearchBitmapHeader, SizeImage) == 20 &&
              offsetof(SearchBitmapHeader, ClrImportant) == 36);
static_assert(sizeof(ColourEntry) == 4);

constexpr double INCHES_PER_METRE = 39.37;

CriticalSection g_firstTextLock;
std::string g_firstText;

void SetFirstBarcodeText(const std::string& text) {
    std::lock_guard guard(g_firstTextLock);
    g_firstText = text.substr(0, MAX_TEXT);
}

// Reads what a record needs in order and says when the memory ran out.
class ResultReader {
public:
    ResultReader(const uint8_t* memory, size_t bytes) : m_at(memory), m_end(memory + bytes) {}
    template <typename Value>
    bool Read(Value& value) {
        if (Left() < sizeof value) return false;
        memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool ReadText(std::string& text, int32_t length) {
        if (length < 0 || Left() < static_cast<size_t>(length)) return false;
        text.assign(reinterpret_cast<const char*>(m_at), static_cast<size_t>(length));
        m_at += length;
        return true;
    }

private:
    size_t Left() const { return static_cast<size_t>(m_end - m_at); }
    const uint8_t* m_at;
    const uint8_t* m_end;
};

int32_t Truncated(float coordinate) {
    constexpr float LIMIT = static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
    if (!std::isfinite(coordinate)) return 0;
    return static_cast<int32_t>(std::clamp(coordinate, -LIMIT, LIMIT));
}

bool ReadRecord(ResultReader& reader, BarcodeRecord& record) {
    int32_t length = 0, points = 0;
    if (!reader.Read(record.type) || !reader.Read(length) || !reader.ReadText(record.text, length) ||
        !reader.Read(points) || points < 0)
        return false;
    if (record.text.size() > MAX_TEXT) record.text.resize(MAX_TEXT);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t i = 0; i < points; ++i) {
        float x = 0, y = 0;
        if (!reader.Read(x) || !reader.Read(y)) return false;
        const int32_t px = Truncated(x), py = Truncated(y);
        if (i == 0) {
            left = right = px;
            top = bottom = py;
        } else {
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    record.left = left;
    record.top = top;
    record.width = right - left;
    record.height = bottom - top;
    return true;
}

// The results file. A file that could not be opened, and every write that fails, loses its
// lines without disturbing the detection.
class ResultsFile {
public:
    static ResultsFile Replace(const std::string& path) {
        return ResultsFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    }
    static ResultsFile Append(const std::string& path) {
        return ResultsFile(path, FILE_APPEND_DATA, OPEN_ALWAYS);
    }

    void Line(const std::string& line) {
        if (!m_file) return;
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(m_file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

private:
    ResultsFile(const std::string& path, DWORD access, DWORD disposition)
        : m_file(CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    OwnedHandle m_file;
};

std::string Format(const char* format, auto... values) {
    const int length = snprintf(nullptr, 0, format, values...);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), format, values...);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string BarcodeRow(int32_t image, const BarcodeRecord& record) {
    return Format("%d,%s,%s,%d,%d,%d,%d", image, BarcodeTypeName(record.type), CsvField(record.text).c_str(),
                  record.left, record.top, record.width, record.height);
}

std::string LocalTimestamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Format("%d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond);
}

template <typename Query>
std::string SystemName(Query query) {
    char name[MAX_NAME + 1] = "";
    DWORD size = sizeof name;
    if (!query(name, &size)) return {};
    return std::string(name, strnlen(name, MAX_NAME));
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The library's result memory is global memory that the caller frees.
struct GlobalFreer {
    void operator()(void* memory) const noexcept { GlobalFree(memory); }
};
using OwnedGlobal = std::unique_ptr<void, GlobalFreer>;

}  // namespace

const char* BarcodeTypeName(int32_t type) {
    for (const SymbologyName& entry : SYMBOLOGY_NAMES)
        if (entry.type == type) return entry.name;
    return "";
}

std::vector<BarcodeRecord> ParseBarcodeResults(const void* memory, size_t bytes, int32_t count) {
    std::vector<BarcodeRecord> records;
    if (!memory || count <= 0) return records;
    ResultReader reader(static_cast<const uint8_t*>(memory), bytes);
    int32_t stored = 0;
    if (!reader.Read(stored)) return records;
    const int32_t wanted = std::min(count, stored);
    for (int32_t i = 0; i < wanted; ++i) {
        BarcodeRecord record;
        if (!ReadRecord(reader, record)) break;
        records.push_back(std::move(record));
    }
    return records;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::vector<uint8_t> BuildSearchBitmap(const uint8_t* image, const ImageDescription& description) {
    const uint16_t bitCount = description.ImageType == ImageType::BLACK_AND_WHITE ? 1
                              : description.ImageType == ImageType::GREY          ? 8
                                                                                  : 24;
    const uint32_t width = description.Width, length = description.Length;
    const uint32_t stride = ((width * bitCount + 31) / 32) * 4;
    const uint32_t packed = bitCount == 1 ? (width + 7) / 8 : width * (bitCount / 8);
    const uint32_t colours = bitCount == 1 ? 2 : bitCount == 8 ? 256 : 0;
    const int32_t pelsPerMetre =
        static_cast<int32_t>((description.XResolution & 0xFFFF) * INCHES_PER_METRE + 0.5);

    const SearchBitmapHeader header{sizeof(SearchBitmapHeader),
                                    static_cast<int32_t>(width),
                                    static_cast<int32_t>(length),
                                    1,
                                    bitCount,
                                    BI_RGB,
                                    stride * length,
                                    pelsPerMetre,
                                    pelsPerMetre,
                                    colours,
                                    bitCount == 1 ? 2u : 0u};
    const size_t tableBytes = colours * sizeof(ColourEntry);
    std::vector<uint8_t> bitmap(sizeof header + tableBytes + size_t{stride} * length);
    memcpy(bitmap.data(), &header, sizeof header);

    auto* table = reinterpret_cast<ColourEntry*>(bitmap.data() + sizeof header);
    if (bitCount == 1) {
        table[0] = {0, 0, 0, 0};
        table[1] = {0xFF, 0xFF, 0xFF, 0};
    } else if (bitCount == 8) {
        for (uint32_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<uint8_t>(i);
            table[i] = {grey, grey, grey, 0};
        }
    }

    uint8_t* rows = bitmap.data() + sizeof header + tableBytes;
    for (uint32_t y = 0; y < length; ++y) {
        const uint8_t* source = image + size_t{y} * packed;
        uint8_t* target = rows + size_t{length - 1 - y} * stride;
        memcpy(target, source, packed);
        if (bitCount == 24)
            for (uint32_t x = 0; x < width; ++x) std::swap(target[3 * x], target[3 * x + 2]);
    }
    return bitmap;
}

void StartBarcodeResults(const std::string& path, bool detectionOn, bool libraryLoaded,
                         const BarcodeResultsHeader& header) {
    ClearFirstBarcodeText();
    DeleteFileA(path.c_str());
    if (!detectionOn || !libraryLoaded) return;

    CreateDirectoryA(ParentFolder(path).c_str(), nullptr);
    const std::string timestamp = LocalTimestamp();
    const std::string user = SystemName(GetUserNameA);
    const std::string computer = SystemName(GetComputerNameA);

    ResultsFile file = ResultsFile::Replace(path);
    file.Line(HEADER_COLUMNS);
    file.Line(timestamp + "," + CsvField(computer) + "," + CsvField(user) + "," +
              CsvField(header.scannerName) + "," + CsvField(header.serialNumber) + "," +
              CsvField(header.firmwareVersion));
    file.Line("");
    file.Line(RESULT_COLUMNS);
}

std::string FirstBarcodeText() {
    std::lock_guard guard(g_firstTextLock);
    return g_firstText;
}

void ClearFirstBarcodeText() { SetFirstBarcodeText({}); }

void ImageProcessor::BarcodeDetection(const uint8_t* image, const ImageDescription& description) {
    if (m_settings.BarcodeDetection == 0) return;
    ClearFirstBarcodeText();
    if (!m_entries.Search) return;
    Trace().Number(TRACE_STEP, TRACE_NO_VALUE, "In ");

    const std::vector<uint8_t> bitmap = BuildSearchBitmap(image, description);
    ResultsFile file = ResultsFile::Append(ModelGlobals().barcodeResultsPath);
    int32_t count = 0;
    const OwnedGlobal results(m_entries.Search(bitmap.data(), static_cast<uint32_t>(bitmap.size()), &count));
    const std::vector<BarcodeRecord> records =
        results ? ParseBarcodeResults(results.get(), GlobalSize(results.get()), count)
                : std::vector<BarcodeRecord>{};

    for (size_t i = 0; i < records.size(); ++i) {
        const BarcodeRecord& record = records[i];
        Trace().Number(Format(TRACE_BARCODE, BarcodeTypeName(record.type), record.text.c_str(), record.left,
                              record.top, record.width, record.height)
                           .c_str(),
                       TRACE_NO_VALUE, "   ", static_cast<int32_t>(i + 1), TraceLevel::ENVIRONMENT);
        file.Line(BarcodeRow(m_pageNumber, record));
    }
    if (records.empty())
        file.Line(Format("%d,,,0,0,0,0", m_pageNumber));
    else
        SetFirstBarcodeText(records.front().text);
    Trace().Number(TRACE_STEP, static_cast<int32_t>(records.size()), "Out");
}
