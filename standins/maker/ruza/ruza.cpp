// The maker's image-primitive library, as far as loading and the diagnostic image files need
// it: the raw and TIFF writers. The pixel primitives come with the scan job; until then they
// refuse.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/maker_standin.h"
#include "platform/module_unload.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "ruza";
constexpr int32_t PRIMITIVE_REFUSED = -1;
constexpr int32_t WRITE_FAILED = -1;

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

int32_t Refuse(const char* entry) {
    if (auto failure = maker::FailureOf(entry)) return Answer(entry, *failure);
    return Answer(entry, PRIMITIVE_REFUSED);
}

bool WriteFileBytes(const char* path, const void* first, size_t firstBytes, const void* second,
                    size_t secondBytes) {
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    const bool written = fwrite(first, 1, firstBytes, file) == firstBytes &&
                         (secondBytes == 0 || fwrite(second, 1, secondBytes, file) == secondBytes);
    return fclose(file) == 0 && written;
}

// A baseline TIFF of one uncompressed strip: header, then the directory, then its values, then
// the rows.
class TiffHeader {
public:
    explicit TiffHeader(const ImageDescription& image) {
        enum : uint16_t { SHORT = 3, LONG = 4, RATIONAL = 5 };
        constexpr uint16_t kEntries = 12;
        const bool colour = image.ImageType == 2;
        const uint32_t directoryEnd = 8 + 2 + kEntries * 12 + 4;
        const uint32_t bitsOffset = directoryEnd;
        const uint32_t xResolutionOffset = bitsOffset + 6;
        const uint32_t yResolutionOffset = xResolutionOffset + 8;
        const uint32_t dataOffset = yResolutionOffset + 8;
        const uint16_t bits = image.ImageType == 0 ? 1 : 8;
        const uint16_t photometric = image.ImageType == 0 ? 0
                                     : colour             ? 2
                                                          : 1;  // white is zero; black is zero; RGB

        Bytes("II*\0", 4);
        Long(8);
        Short(kEntries);
        Entry(256, LONG, 1, image.Width);
        Entry(257, LONG, 1, image.Length);
        Entry(258, SHORT, colour ? 3 : 1, colour ? bitsOffset : bits);
        Entry(259, SHORT, 1, 1);
        Entry(262, SHORT, 1, photometric);
        Entry(273, LONG, 1, dataOffset);
        Entry(277, SHORT, 1, colour ? 3 : 1);
        Entry(278, LONG, 1, image.Length);
        Entry(279, LONG, 1, image.BytesPerLine * image.Length);
        Entry(282, RATIONAL, 1, xResolutionOffset);
        Entry(283, RATIONAL, 1, yResolutionOffset);
        Entry(296, SHORT, 1, 2);  // inches
        Long(0);
        for (int i = 0; i < 3; ++i) Short(8);
        Long(image.XResolution), Long(1);
        Long(image.YResolution), Long(1);
    }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    void Bytes(const char* bytes, size_t count) { m_bytes.insert(m_bytes.end(), bytes, bytes + count); }
    void Short(uint16_t value) { m_bytes.push_back(value & 0xFF), m_bytes.push_back(value >> 8); }
    void Long(uint32_t value) { Short(value & 0xFFFF), Short(value >> 16); }
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Short(tag), Short(type), Long(count);
        if (type == 3 && count == 1) {
            Short(static_cast<uint16_t>(value)), Short(0);
        } else {
            Long(value);
        }
    }
    std::vector<uint8_t> m_bytes;
};

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI WriteDataToRaw(const char* path, const void* data, uint32_t bytes) {
    if (auto failure = maker::FailureOf("WriteDataToRaw")) return Answer("WriteDataToRaw", *failure);
    if (!path || !data) return Answer("WriteDataToRaw", WRITE_FAILED);
    return Answer("WriteDataToRaw", WriteFileBytes(path, data, bytes, nullptr, 0) ? 0 : WRITE_FAILED);
}

__declspec(dllexport) int32_t ISISAPI
    WriteDataToTIFF(const char* path, const void* data, ImageDescription description) {
    if (auto failure = maker::FailureOf("WriteDataToTIFF")) return Answer("WriteDataToTIFF", *failure);
    if (!path || !data) return Answer("WriteDataToTIFF", WRITE_FAILED);
    const TiffHeader header(description);
    const size_t rows = static_cast<size_t>(description.BytesPerLine) * description.Length;
    return Answer(
        "WriteDataToTIFF",
        WriteFileBytes(path, header.Data().data(), header.Data().size(), data, rows) ? 0 : WRITE_FAILED);
}

__declspec(dllexport) int32_t ISISAPI ColorToGray(void*, ImageDescription*) { return Refuse("ColorToGray"); }
__declspec(dllexport) int32_t ISISAPI GrayToBW(void*, ImageDescription*, int32_t) {
    return Refuse("GrayToBW");
}
__declspec(dllexport) int32_t ISISAPI InvertImageEx(void*, ImageDescription*) {
    return Refuse("InvertImageEx");
}
__declspec(dllexport) int32_t ISISAPI MirrorImage(void*, ImageDescription*) { return Refuse("MirrorImage"); }
__declspec(dllexport) int32_t ISISAPI FlipImage(void*, ImageDescription*) { return Refuse("FlipImage"); }
__declspec(dllexport) int32_t ISISAPI RotateCW90Image(void*, ImageDescription*) {
    return Refuse("RotateCW90Image");
}
__declspec(dllexport) int32_t ISISAPI RotateCCW90Image(void*, ImageDescription*) {
    return Refuse("RotateCCW90Image");
}
__declspec(dllexport) int32_t ISISAPI Rotate180Image(void*, ImageDescription*) {
    return Refuse("Rotate180Image");
}
__declspec(dllexport) int32_t ISISAPI DoPixelBoundary(void*, const void*, int32_t, ImageDescription*) {
    return Refuse("DoPixelBoundary");
}
__declspec(dllexport) int32_t ISISAPI InsertXYPixel(void*, const void*, int32_t, int32_t, ImageDescription*) {
    return Refuse("InsertXYPixel");
}
__declspec(dllexport) int32_t ISISAPI DeleteXYPixel(void*, const void*, int32_t, int32_t, ImageDescription*) {
    return Refuse("DeleteXYPixel");
}
__declspec(dllexport) int32_t ISISAPI ReadDataFromRaw(const char*, void*, uint32_t) {
    return Refuse("ReadDataFromRaw");
}
__declspec(dllexport) int32_t ISISAPI DoBlur(void*, ImageDescription*) { return Refuse("DoBlur"); }
__declspec(dllexport) int32_t ISISAPI BWToGray(void*, ImageDescription*) { return Refuse("BWToGray"); }
__declspec(dllexport) int32_t ISISAPI
    DoWatermark(void*, const void*, int32_t, int32_t, int32_t, const char*, int32_t, int32_t, int32_t,
                uint32_t, int32_t, int32_t, int32_t) {
    return Refuse("DoWatermark");
}
__declspec(dllexport) int32_t ISISAPI SetRUZAParameter(RuzaParameters) { return Refuse("SetRUZAParameter"); }

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    ModuleUnload::Notice(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
