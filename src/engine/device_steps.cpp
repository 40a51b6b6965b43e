// The device scan thread's own image steps: the crop library's pass over the scanner's data,
// joining both sides of a sheet, and splitting a page in two.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/scanner_device.h"
#include "engine/trace_log.h"

namespace {

// MergeOption, and the flags that tell the library how to join the sides.
namespace MergeFlag {
constexpr uint8_t HORIZONTAL = 0x20;
constexpr uint8_t VERTICAL = 0xC0;
constexpr uint8_t HORIZONTAL_BACK_FLIPPED = 0x26;
constexpr uint8_t VERTICAL_BACK_FLIPPED = 0x80;
// VERTICAL_BACK_FLIPPED needs no mention, as its 0x80 lies within VERTICAL. Together the flags
// make 0xE6, so clearing them leaves the bits of 0x19 as they were.
constexpr uint8_t ALL = HORIZONTAL | VERTICAL | HORIZONTAL_BACK_FLIPPED;
}  // namespace MergeFlag

uint8_t MergeFlagsOf(int32_t mergeOption) {
    switch (mergeOption) {
        case 0:
            return MergeFlag::HORIZONTAL;
        case 1:
            return MergeFlag::VERTICAL;
        case 2:
            return MergeFlag::HORIZONTAL_BACK_FLIPPED;
        default:
            return MergeFlag::VERTICAL_BACK_FLIPPED;
    }
}

// SplitImage: left and right halves; any other value top and bottom.
constexpr int32_t SPLIT_LEFT_RIGHT_HALVES = 2;
constexpr uint8_t SINGLE_SIDE_CROP = 0x01;
constexpr uint16_t SINGLE_SIDE_SHEET = 1;
constexpr size_t DESKEW_WORK_AREA = 256;

const LibraryEntryTable& Entries() { return Libraries().Entries(); }

}  // namespace

// Only ever grows, so a smaller image later reuses the memory. The resize may move the bytes,
// hence the lock, and a pointer into the buffer has to be fetched again after this call. False
// means the memory could not be had.
bool ScannerDevice::GrowScanBuffer(uint32_t bytes) {
    std::lock_guard guard(m_transfer.receiveLock);
    if (m_transfer.scanBuffer.size() >= bytes) return true;
    try {
        m_transfer.scanBuffer.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Feeds one part of a page to the library and, once the last part is in, collects the cropped
// image into the scan buffer. Part 0 or 1 starts a page; with `more` set the answer is
// PART_FOLLOWS and the output waits for a later call. Parts must come in order, as the block in
// m_transfer is carried from one to the next.
int32_t ScannerDevice::DoJpegCrop(uint8_t* data, uint32_t bytes, int32_t part, bool more) {
    ScanTransfer& t = m_transfer;
    const JpegCropProc jpegCrop = Entries().JpegCrop;
    const FreeMemoryProc freeMemory = Entries().FreeMemory;
    if (!jpegCrop || !freeMemory) return DeviceCode::NO_IMAGE;
    const bool firstPart = part <= 1;

    ImageParamBlock& block = t.cropBlock;
    // Later parts go on with the block as the library left it.
    if (firstPart) block = m_libraryBlock;
    block.PageNumber = static_cast<uint16_t>(t.imagesScanned);
    block.Length = t.linesReceived;
    if (m_bLibraryCrop) block.PixelFormat |= PixelFormat::COMPRESSED_INPUT;
    block.OutputSideFlags = 0;
    if (t.joinSides) {
        // Joined sides are cropped once they are one image.
        block.CropFlags = 0;
        block.CropMode = 0;
    }
    char name[16];
    if (part == 0) {
        snprintf(name, sizeof name, "jpg");
    } else {
        snprintf(name, sizeof name, "(%d)", static_cast<int>(part));
    }
    DumpDebugImage(t.imagesScanned, name, data, bytes, BuildImageDescription(m_scanWindow));
    // The call with nothing but nulls and zeros brackets a page: here before its first part, and
    // again after the last output.
    if (firstPart) jpegCrop(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);

    int32_t work = 0;
    int32_t status = 0;
    uint32_t lines = t.linesReceived;
    Trace().Number("JpegCrop InImage", TRACE_NO_VALUE, "In ");
    int32_t result = jpegCrop(data, nullptr, &block, &work, &status, bytes, &lines);
    Trace().Number("JpegCrop InImage", status, "Out");
    if (result != 0) return DeviceCode::NO_IMAGE;
    if (more) return DeviceCode::PART_FOLLOWS;

    void* firstOutput = nullptr;
    uint32_t written = 0;
    result = DeviceCode::OK;
    // Each round fetches one piece of lines and appends it behind the earlier ones, until the
    // status no longer says MORE_OUTPUT.
    do {
        void* output = nullptr;
        lines = 0;
        Trace().Number("JpegCrop OutImage", TRACE_NO_VALUE, "In ");
        const int32_t answer = jpegCrop(nullptr, &output, &block, &work, &status, 0, &lines);
        Trace().Number("JpegCrop OutImage", status, "Out");
        if (answer != 0 || !output) {
            result = DeviceCode::NO_IMAGE;
            break;
        }
        // The output size is taken from the block along with the first piece, and the buffer is
        // grown once for the whole image.
        if (!firstOutput) {
            firstOutput = output;
            m_scanWindow.Width = block.OutputWidth;
            m_scanWindow.Length = block.OutputLength;
            if (!GrowScanBuffer(ImageByteCount(m_scanWindow))) {
                result = DeviceCode::NO_IMAGE;
                break;
            }
        }
        // Counted in 64 bits so that the product does not wrap before the check below. For
        // example, 3 channels, 2480 pixels and 100 lines make 744000 bytes.
        const uint64_t piece = uint64_t{block.Channels} * block.OutputWidth * lines;
        if (written + piece > ImageByteCount(m_scanWindow) || written + piece > t.scanBuffer.size()) {
            // A piece beyond the image the library announced: the image is not what it said.
            Trace().Number("Unexpected size", static_cast<int32_t>(piece));
            result = DeviceCode::NO_IMAGE;
            break;
        }
        memcpy(t.scanBuffer.data() + written, output, static_cast<size_t>(piece));
        written += static_cast<uint32_t>(piece);
    } while (status == StepStatus::MORE_OUTPUT);
    if (firstOutput) freeMemory(firstOutput);
    jpegCrop(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    if (result == DeviceCode::OK) {
        FitWindowToData(written);
        if (m_scanWindow.Length == 0) result = DeviceCode::NO_IMAGE;
    }
    Trace().Number("DoJpegCrop", result);
    return result;
}

// Works in m_libraryBlock itself and puts the saved copy back at the end, so the flags and numbers
// of this sheet do not reach the next. Either side may be null; with both null the result stays
// NO_IMAGE. The joined or cropped image ends up in the scan buffer and its size in m_scanWindow.
int32_t ScannerDevice::DoMerge2Sides(const uint8_t* front, const uint8_t* back) {
    ScanTransfer& t = m_transfer;
    const ImageParamBlock saved = m_libraryBlock;
    ImageParamBlock& block = m_libraryBlock;
    Trace().Number("DoMerge2Sides", TRACE_NO_VALUE, "In ");
    block.Length = m_scanWindow.Length;
    block.OutputSideFlags |= MergeFlagsOf(m_jobSettings.MergeOption);
    // Two images make a sheet: after 6 images this is 3.
    block.PageNumber = static_cast<uint16_t>(t.imagesScanned / 2);
    block.FormatWord = block.PixelFormat;

    void* output = nullptr;
    int32_t status = 0;
    int32_t result = DeviceCode::NO_IMAGE;
    if (!front || !back) {
        // One side is blank: the other is the sheet, cropped alone.
        block.OutputSideFlags &= static_cast<uint8_t>(~MergeFlag::ALL);
        block.PageNumber = SINGLE_SIDE_SHEET;
        block.CropFlags = SINGLE_SIDE_CROP;
        uint8_t work[DESKEW_WORK_AREA] = {};
        const uint8_t* side = front ? front : back;
        Trace().Number("DeskewCrop", TRACE_NO_VALUE, "In ");
        if (side && Entries().DeskewCrop) {
            result = Entries().DeskewCrop(const_cast<uint8_t*>(side), &output, &block, work, &status);
        }
        Trace().Number("DeskewCrop", result, "Out");
    } else if (Entries().Merge2Side) {
        result = Entries().Merge2Side(const_cast<uint8_t*>(front), &output, &block,
                                      const_cast<uint8_t*>(back), &status);
    }
    if (result == DeviceCode::OK && !output) result = DeviceCode::NO_IMAGE;
    if (result == DeviceCode::OK) {
        m_scanWindow.Width = block.OutputWidth;
        m_scanWindow.Length = block.OutputLength;
        const uint32_t bytes = ImageByteCount(m_scanWindow);
        if (GrowScanBuffer(bytes)) {
            memcpy(t.scanBuffer.data(), output, bytes);
        } else {
            result = DeviceCode::NO_IMAGE;
        }
    }
    // The library's image has been copied or given up by now, so it is released in both cases.
    if (output && Entries().FreeMemory) Entries().FreeMemory(output);
    block = saved;
    Trace().Number("DoMerge2Sides", result, "Out");
    return result;
}

// The first half is handed out from the scan buffer; once the pipeline has taken it, the
// second half moves to the start of the buffer as the next image.
void ScannerDevice::SplitImageHalves() {
    ScanTransfer& t = m_transfer;
    const ImageFrame whole = m_scanWindow;
    const uint32_t bytesPerPixel = whole.ImageType == ImageType::COLOUR ? 3 : 1;
    const uint32_t rowBytes = BytesPerLineOf(whole.ImageType, whole.Width);
    ImageFrame first = whole, second = whole;
    if (m_jobSettings.SplitImage == SPLIT_LEFT_RIGHT_HALVES) {
        // With an odd width the right half takes the extra column: 2481 pixels split into 1240 and
        // 1241.
        first.Width = whole.Width / 2;
        second.Width = whole.Width - first.Width;
        second.XPosition = whole.XPosition + first.Width;
        const uint32_t firstRow = first.Width * bytesPerPixel, secondRow = second.Width * bytesPerPixel;
        t.splitBuffer.resize(static_cast<size_t>(secondRow) * whole.Length);
        // Rows of the left half close up in place; those of the right half go aside.
        for (uint32_t y = 0; y < whole.Length; ++y) {
            const uint8_t* row = t.scanBuffer.data() + static_cast<size_t>(y) * rowBytes;
            memcpy(t.splitBuffer.data() + static_cast<size_t>(y) * secondRow, row + firstRow, secondRow);
            // With those widths in colour, row 1 of the left half lands at byte 3720, where the
            // right half of row 0 stood, so that half must have been saved by then. In row 0
            // source and destination are the same place, which memmove allows and memcpy does not.
            memmove(t.scanBuffer.data() + static_cast<size_t>(y) * firstRow, row, firstRow);
        }
    } else {
        // An odd line count gives the extra line to the lower half: 3507 becomes 1753 and 1754.
        first.Length = whole.Length / 2;
        second.Length = whole.Length - first.Length;
        second.YPosition = whole.YPosition + first.Length;
        const size_t offset = static_cast<size_t>(rowBytes) * first.Length;
        t.splitBuffer.assign(t.scanBuffer.begin() + offset,
                             t.scanBuffer.begin() + offset + static_cast<size_t>(rowBytes) * second.Length);
    }
    m_scanWindow = first;
    HandOver(DeviceCode::OK);
    // The first half must stay in the scan buffer until this wait ends. If it ends without a job,
    // the second half is dropped and the window still describes the first.
    if (!WaitForJob(t.go.get())) return;
    t.imageReadyFlag = false;
    // The half fits without growing the buffer, being part of what it held. It is not handed over
    // here; the method returns with the half in place and its window set.
    memcpy(t.scanBuffer.data(), t.splitBuffer.data(), t.splitBuffer.size());
    m_scanWindow = second;
}
