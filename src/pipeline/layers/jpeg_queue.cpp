#include "pipeline/layers/jpeg_queue.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/isis.h"
#include "core/log/log.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pipeline_control_tags.h"
#include "transport/command_record.h"

using namespace queue_layers;

namespace {

constexpr int32_t JPEG_COMPRESSION = 6;

// Marker codes: the byte after 0xFF.
namespace JpegMarker {
constexpr uint8_t Prefix = 0xFF;
constexpr uint8_t Temporary = 0x01;
constexpr uint8_t FirstRestart = 0xD0;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t StartOfFrame = 0xC0;  // baseline
constexpr uint8_t App0 = 0xE0;
}  // namespace JpegMarker

// Markers that stand alone, without a length field.
bool IsStandalone(uint8_t code) {
    return code == JpegMarker::Temporary ||
           (code >= JpegMarker::FirstRestart && code <= JpegMarker::StartOfImage);
}

constexpr size_t MARKER_BYTES = 2;
constexpr size_t LENGTH_BYTES = 2;
// Bytes made available before each segment: a marker and the start of what follows.
constexpr size_t SEGMENT_LOOKAHEAD = 24;

// The JFIF APP0 segment this layer writes.
struct JfifApp0Segment {
    uint8_t marker[2];
    uint8_t length[2];
    char identifier[5];
    uint8_t version[2];
    uint8_t densityUnits;
    uint8_t xDensity[2];
    uint8_t yDensity[2];
    uint8_t thumbnail[2];  // width and height
};
static_assert(sizeof(JfifApp0Segment) == 18 && offsetof(JfifApp0Segment, xDensity) == 12 &&
              offsetof(JfifApp0Segment, thumbnail) == 16);
constexpr uint8_t JFIF_LENGTH = sizeof(JfifApp0Segment) - MARKER_BYTES;
constexpr uint8_t JFIF_MAJOR_VERSION = 1;
constexpr uint8_t JFIF_MINOR_VERSION = 2;
constexpr uint8_t JFIF_DOTS_PER_INCH = 1;
constexpr int32_t MAX_DENSITY = 0xFFFF;
// An APP0 segment of at least this many bytes, marker included, has room for the JFIF fields.
constexpr size_t APP0_WITH_JFIF_ROOM = sizeof(JfifApp0Segment);

void PutBigEndian16(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

}  // namespace

std::unique_ptr<SDKMsgC> SDKFixJPEGQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (!m_bActive) {
            if (std::unique_ptr<SDKMsgC> held = TakeHeld()) return held;
        }
        std::unique_ptr<SDKMsgC> message = SDKFixPaletteQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                StartPage();
                return message;
            case SDK_MSG_DATA:
                if (m_bPageStart) {
                    m_bPageStart = false;
                    m_bActive = m_lCompression == JPEG_COMPRESSION && m_bEnable;
                    if (m_bActive) SDKPrint("SDKFixJPEGQueueC - JPEG compression filter activated");
                }
                if (!m_bActive) return message;
                m_dataQ.PutBuffer(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
            case SDK_MSG_ERROR:
            case SDK_MSG_SCAN_DONE:
                // The end of a page being collected: it is fixed, and this comes out after it.
                if (!m_bActive) return message;
                m_otherQ.PutBuffer(std::move(message));
                ProcessData();
                break;
            default:
                RecordTag(*message);
                if (!m_bActive) return message;
                m_otherQ.PutBuffer(std::move(message));
                break;
        }
    }
}

void SDKFixJPEGQueueC::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (!message) Raise(PIX_ERR_PARAM);
    SDKPrintMask(LogMask::ISIS_MSG, "%s got %s", "ScanQueue", GetMessageTypeName(message->GetType()));
    if (const SDKMsgTagLongC* tag = AsLongTag(*message)) {
        SDKPrintMask(LogMask::ISIS_MSG, "%s set tag %d to %d", "ScanQueue", tag->m_wTagID, tag->m_lValue);
    } else if (message->GetType() == SDK_MSG_ERROR) {
        SDKPrintMask(LogMask::ISIS_MSG, "%s got error %d", "ScanQueue", ErrorCode(*message));
    }
    SDKFixPaletteQueueC::PutBuffer(std::move(message));
}

std::unique_ptr<SDKMsgC> SDKFixJPEGQueueC::TakeHeld() {
    if (std::unique_ptr<SDKMsgC> fixed = TakeQueued(m_FixedQ)) return fixed;
    if (std::unique_ptr<SDKMsgC> data = TakeQueued(m_dataQ)) return data;
    return TakeQueued(m_otherQ);
}

void SDKFixJPEGQueueC::StartPage() {
    m_bPageStart = true;
    m_bActive = false;
    m_lWidth = 0;
    m_lLength = 0;
    m_resolution = SDKRatC{};
    m_lCompression = COMPRESSION_NONE;
    m_curData.clear();
    m_curData.shrink_to_fit();
    m_lCurDataPosition = 0;
    m_bEnable = false;
}

void SDKFixJPEGQueueC::RecordTag(const SDKMsgC& message) {
    if (const SDKMsgTagLongC* tag = AsLongTag(message)) {
        switch (tag->m_wTagID) {
            case TagId::ImageWidth:
                m_lWidth = tag->m_lValue;
                break;
            case TagId::ImageLength:
                m_lLength = tag->m_lValue;
                break;
            case TagId::Compression:
                m_lCompression = tag->m_lValue;
                break;
            case PipelineControlTag::FixJpegHeaders:
                // Read here, and passed on like any other tag.
                m_bEnable = tag->m_lValue != 0;
                break;
            default:
                break;
        }
        return;
    }
    if (message.GetType() == SDK_MSG_TAG_RAT) {
        const auto& tag = static_cast<const SDKMsgTagRatC&>(message);
        if (tag.m_wTagID == TagId::XResolution) m_resolution = SDKRatC(tag.m_lNum, tag.m_lDen);
    }
}

bool SDKFixJPEGQueueC::FillBuffer(size_t need, bool keep) {
    SDKPrint("SDKFixJPEGQueueC - Enter FillBuffer");
    while (m_curData.size() - m_lCurDataPosition < need) {
        std::unique_ptr<SDKMsgC> message = TakeQueued(m_dataQ);
        if (!message) {
            SDKPrint("SDKFixJPEGQueueC - Exit FillBuffer - No more data left");
            return false;
        }
        const std::span<const uint8_t> bytes = DataBytes(*message);
        if (m_curData.empty()) {
            SDKPrint("SDKFixJPEGQueueC - FillBuffer - First buffer");
            m_lCurDataPosition = 0;
        } else if (keep) {
            SDKPrint("SDKFixJPEGQueueC - FillBuffer - Found more data, NOT destroying old data");
        } else {
            SDKPrint(
                "SDKFixJPEGQueueC - FillBuffer - Found more data, destroying old data (old "
                "m_lCurDataPosition = %ld)",
                static_cast<long>(m_lCurDataPosition));
            m_curData.erase(m_curData.begin(),
                            m_curData.begin() + static_cast<ptrdiff_t>(m_lCurDataPosition));
            m_lCurDataPosition = 0;
        }
        m_curData.insert(m_curData.end(), bytes.begin(), bytes.end());
    }
    SDKPrint("SDKFixJPEGQueueC - Exit FillBuffer good, m_lCurDataSize = %ld, m_lCurDataPosition = %ld",
             static_cast<long>(m_curData.size()), static_cast<long>(m_lCurDataPosition));
    return true;
}

std::optional<SDKFixJPEGQueueC::Segment> SDKFixJPEGQueueC::GetNextMarker() {
    SDKPrint("SDKFixJPEGQueueC - Enter GetNextMarker");
    // Only a look ahead: what it could not get, the steps below ask for again.
    FillBuffer(SEGMENT_LOOKAHEAD, false);
    const size_t start = m_lCurDataPosition;
    // A failure leaves every byte of the segment in the stream, for what goes on unchanged.
    const auto fail = [&](const char* why) -> std::optional<Segment> {
        SDKPrint("%s", why);
        m_lCurDataPosition = start;
        return std::nullopt;
    };

    Segment segment;
    for (;;) {
        if (!FillBuffer(MARKER_BYTES, true)) return fail("SDKFixJPEGQueueC - FillBuffer returned 0  (QRW1)");
        if (m_curData[m_lCurDataPosition++] != JpegMarker::Prefix) {
            return fail("SDKFixJPEGQueueC - Marker didn't begin with 0xFF");
        }
        segment.code = m_curData[m_lCurDataPosition++];
        if (segment.code != JpegMarker::Prefix) break;
        // A fill byte before the marker.
        --m_lCurDataPosition;
        SDKPrint("SDKFixJPEGQueueC - Marker contained extra 0xFF");
        ++segment.fillBytes;
    }

    size_t length = 0;
    if (!IsStandalone(segment.code)) {
        if (!FillBuffer(LENGTH_BYTES, true)) return fail("SDKFixJPEGQueueC - FillBuffer returned 0  (QRW2)");
        length = static_cast<size_t>(m_curData[m_lCurDataPosition]) << 8 | m_curData[m_lCurDataPosition + 1];
        SDKPrint("SDKFixJPEGQueueC - Marker size returned %ld", static_cast<long>(length));
        if (!FillBuffer(length, true)) return fail("SDKFixJPEGQueueC - FillBuffer returned 0  (QRW3)");
    }

    segment.bytes.assign(segment.fillBytes + 1, JpegMarker::Prefix);
    segment.bytes.push_back(segment.code);
    const auto body = m_curData.begin() + static_cast<ptrdiff_t>(m_lCurDataPosition);
    segment.bytes.insert(segment.bytes.end(), body, body + static_cast<ptrdiff_t>(length));
    m_lCurDataPosition += length;
    SDKPrint("SDKFixJPEGQueueC - Exit GetNextMarker");
    return segment;
}

void SDKFixJPEGQueueC::ProcessData() {
    SDKPrint("SDKFixJPEGQueueC - Enter ProcessData()");
    bool app0Seen = false;
    while (std::optional<Segment> segment = GetNextMarker()) {
        char marker[8];
        snprintf(marker, sizeof marker, "0x%02X%02X", JpegMarker::Prefix, segment->code);
        SDKPrint("SDKFixJPEGQueueC - Got Marker: %s", marker);
        // Told by the marker itself, after any fill bytes.
        const size_t segmentBytes = segment->bytes.size() - segment->fillBytes;
        switch (segment->code) {
            case JpegMarker::StartOfFrame:
                SDKPrint("SDKFixJPEGQueueC - Got SOF marker");
                FixFrameHeader(*segment);
                break;
            case JpegMarker::StartOfImage:
                break;
            case JpegMarker::App0:
                app0Seen = true;
                if (segmentBytes >= APP0_WITH_JFIF_ROOM) {
                    SDKPrint("SDKFixJPEGQueueC - Got APP0 marker");
                    // Replaced whole, so that its length says what it holds; a thumbnail or
                    // extension it carried is not kept.
                    const std::vector<uint8_t> app0 = FillInApp0();
                    segment->bytes.resize(segment->fillBytes);
                    segment->bytes.insert(segment->bytes.end(), app0.begin(), app0.end());
                }
                break;
            default:
                if (!app0Seen) {
                    SDKPrint("SDKFixJPEGQueueC - Creating new APP0 marker");
                    app0Seen = true;
                    QueueFixed(FillInApp0(), nullptr);
                }
                break;
        }
        QueueFixed(segment->bytes, nullptr);
    }
    if (m_lCurDataPosition < m_curData.size()) {
        QueueFixed(std::span<const uint8_t>(m_curData).subspan(m_lCurDataPosition),
                   "SDKFixJPEGQueueC - Adding leftover buffer to m_FixedQ");
    }
    m_lCurDataPosition = m_curData.size();
    m_bActive = false;
    SDKPrint("SDKFixJPEGQueueC - Exit ProcessData()");
}

void SDKFixJPEGQueueC::FixFrameHeader(Segment& segment) {
    FrameHeaderData header;
    const std::span<uint8_t> body = segment.Body();
    if (body.size() <= LENGTH_BYTES + header.GetSize()) return;  // no room for the fields
    const std::span<uint8_t> fields = body.subspan(LENGTH_BYTES, header.GetSize());
    std::copy(fields.begin(), fields.end(), header.GetBuffer().begin());
    if (m_lWidth != 0) {
        SDKPrint("SDKFixJPEGQueueC - Changing width from %ld to %ld",
                 static_cast<long>(header.GetWord(FrameHeaderData::X)), static_cast<long>(m_lWidth));
        header.SetWord(FrameHeaderData::X, static_cast<uint32_t>(m_lWidth));
    }
    if (m_lLength != 0) {
        SDKPrint("SDKFixJPEGQueueC - Changing length from %ld to %ld",
                 static_cast<long>(header.GetWord(FrameHeaderData::Y)), static_cast<long>(m_lLength));
        header.SetWord(FrameHeaderData::Y, static_cast<uint32_t>(m_lLength));
    }
    const std::span<const uint8_t> fixed = header.GetBuffer();
    std::copy(fixed.begin(), fixed.end(), fields.begin());
}

std::vector<uint8_t> SDKFixJPEGQueueC::FillInApp0() const {
    const int32_t resolution = m_resolution.num / m_resolution.den;
    SDKPrint("SDKFixJPEGQueueC - FillInApp0 - Setting resolution to %ld", static_cast<long>(resolution));
    const auto density = static_cast<uint32_t>(std::clamp(resolution, 0, MAX_DENSITY));

    JfifApp0Segment app0{};
    app0.marker[0] = JpegMarker::Prefix;
    app0.marker[1] = JpegMarker::App0;
    PutBigEndian16(app0.length, JFIF_LENGTH);
    std::memcpy(app0.identifier, "JFIF", sizeof app0.identifier);
    app0.version[0] = JFIF_MAJOR_VERSION;
    app0.version[1] = JFIF_MINOR_VERSION;
    app0.densityUnits = JFIF_DOTS_PER_INCH;
    PutBigEndian16(app0.xDensity, density);
    PutBigEndian16(app0.yDensity, density);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&app0);
    return {bytes, bytes + sizeof app0};
}

void SDKFixJPEGQueueC::QueueFixed(std::span<const uint8_t> bytes, const char* pieceLog) {
    while (!bytes.empty()) {
        const size_t count = std::min(bytes.size(), static_cast<size_t>(FixedPiece::kCapacity));
        auto piece = NewDataMessage<FixedPiece::kCapacity>(false);
        std::copy_n(bytes.begin(), count, piece->m_data.begin());
        piece->m_lByteCount = static_cast<int32_t>(count);
        if (pieceLog) SDKPrint("%s", pieceLog);
        m_FixedQ.PutBuffer(std::move(piece));
        bytes = bytes.subspan(count);
    }
}
