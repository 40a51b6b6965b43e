#pragma once
// The JPEG fix-up layer, the top of the scan queue's stack and the class of the driver's scan
// queue. When a page arrives JPEG-compressed and the scan side asks for it with its control
// tag, the layer collects the page's stream up to its window done (or an error or scan done),
// walks its marker segments, writes the page's real width and height into the start-of-frame
// header and makes sure a JFIF APP0 segment with the page's resolution is present; it then
// hands the stream out again, followed by the messages that arrived with the page.
//
// The walk ends at the first bytes that are no marker segment, normally the compressed data
// after the start-of-scan header, or at a segment longer than the data; everything from there
// goes on unchanged. An APP0 segment of its own with room for the JFIF fields is replaced by the
// layer's JFIF APP0; a stream without one gets it before its first segment after the start of
// image.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.
// PutBuffer is the writer side of the whole stack: it only logs and appends.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/values.h"
#include "pipeline/layers/palette_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKFixJPEGQueueC : public SDKFixPaletteQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;
    // Logs what the scan side puts, then appends.
    void PutBuffer(std::unique_ptr<SDKMsgC> message) override;

private:
    using FixedPiece = SDKMsgDataC<65550>;

    // One marker segment as it stood in the stream: fill bytes, the marker, and for a segment
    // with a length its length field and contents.
    struct Segment {
        std::vector<uint8_t> bytes;
        size_t fillBytes = 0;
        uint8_t code = 0;
        // The bytes from the length field on.
        std::span<uint8_t> Body() { return std::span<uint8_t>(bytes).subspan(fillBytes + 2); }
    };

    // The next message held back for the reader, while no page is being collected.
    std::unique_ptr<SDKMsgC> TakeHeld();
    void StartPage();
    void RecordTag(const SDKMsgC& message);
    // Makes at least `need` bytes available from the read position; `keep` keeps what was
    // read before it. False when the page's data runs out first.
    bool FillBuffer(size_t need, bool keep);
    std::optional<Segment> GetNextMarker();
    // The fix-up pass over the collected page.
    void ProcessData();
    void FixFrameHeader(Segment& segment);
    // The JFIF APP0 segment with the page's resolution.
    std::vector<uint8_t> FillInApp0() const;
    // Into m_FixedQ, in pieces that fit a message.
    void QueueFixed(std::span<const uint8_t> bytes, const char* pieceLog);

    SDKQueueC m_FixedQ;  // the fixed stream, handed out first
    SDKQueueC m_dataQ;   // the page's data while collecting
    SDKQueueC m_otherQ;  // everything else that arrives while collecting
    bool m_bPageStart = false;
    bool m_bActive = false;
    bool m_bEnable = false;
    int32_t m_lWidth = 0;
    int32_t m_lLength = 0;
    SDKRatC m_resolution;
    int32_t m_lCompression = queue_layers::COMPRESSION_NONE;
    // The part of the stream being walked; its size is m_lCurDataSize.
    std::vector<uint8_t> m_curData;
    size_t m_lCurDataPosition = 0;
};
