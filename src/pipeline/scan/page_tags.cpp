// Tag messages of a page: the framework's format and pipeline control tags that the scan thread
// sends ahead of every page's data, and their application on the host's side, where they are
// written into the driver's tags and passed down the module chain.

#include <windows.h>

#include <cstring>
#include <memory>

#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "pipeline/queues/scan_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"

namespace {

// Carries an array value down the module chain: lParam1 the tag id and, above it, the number
// of values; lParam2 the values.
constexpr uint32_t PIX_TAG_SET_ARRAY = 0x371;
constexpr int32_t RUNTIME_BLOCK_WRITABLE = 1;

// Relative orientations that turn a quarter; on the back of a sheet they turn the other way.
constexpr int32_t TURN_QUARTER_RIGHT = 2;
constexpr int32_t TURN_QUARTER_LEFT = 4;
constexpr int32_t NO_TURN = 1;
constexpr int32_t ROTATION_MODE_REPORT = 1;
constexpr int32_t ROTATION_MODE_SWAP = 0;
constexpr int32_t ROTATION_SWAP_OFF = 1;

// Gives blocks of the runtime back to the runtime, so they are freed on an early raise too.
// unique_ptr does not call it for a null pointer, so a failed allocation needs no care.
struct RuntimeBlockFree {
    void operator()(void* block) const noexcept { QdFreeBlock(block); }
};
using RuntimeBlock = std::unique_ptr<void, RuntimeBlockFree>;

// The colour map of a palette: every red value, then every green, then every blue.
namespace ColorMap {
// Evenly spaced over the 16-bit range: 0xFFFF / 3 is 0x5555, and for the six levels below 0xFFFF /
// 5 is 0x3333.
constexpr uint16_t FourLevels[4] = {0, 0x5555, 0xAAAA, 0xFFFF};
constexpr uint16_t SixLevels[6] = {0, 0x3333, 0x6666, 0x9999, 0xCCCC, 0xFFFF};
constexpr uint16_t Full = 0xFFFF;
constexpr int32_t LargeEntries = 256;  // 8 bits per sample
constexpr int32_t SmallEntries = 16;
constexpr int32_t CubeOf64 = 64;    // 4 x 4 x 4 colours
constexpr int32_t CubeOf216 = 216;  // 6 x 6 x 6 colours
constexpr int32_t EightColours = 8;
constexpr int32_t ScanBitsFor64 = 6;

// Fills entry `i` of the three planes of `entries` entries each.
void Fill(uint16_t* map, int32_t entries, int32_t i, uint16_t red, uint16_t green, uint16_t blue) {
    // With 16 entries, colour 5 goes to map[5], map[21] and map[37].
    map[i] = red;
    map[entries + i] = green;
    map[2 * entries + i] = blue;
}

// The map for the given sample depth and scan depth; `map` holds 3 x entries values, zeroed.
void Build(uint16_t* map, int32_t entries, int32_t bitsPerSample, int32_t scanBitsPerPixel) {
    constexpr int32_t EIGHT_BITS = 8;
    if (bitsPerSample != EIGHT_BITS) {
        // Bits 2, 1 and 0 of the index switch red, green and blue: entry 5 (binary 101) is full
        // red and blue without green. With 16 entries, the upper 8 keep the zeros of the caller's
        // memset and are black.
        for (int32_t i = 0; i < EightColours; ++i) {
            Fill(map, entries, i, (i & 0x4) ? Full : 0, (i & 0x2) ? Full : 0, (i & 0x1) ? Full : 0);
        }
        return;
    }
    if (scanBitsPerPixel == ScanBitsFor64) {
        // The index is a number in base 4 with red as its highest digit. Entry 27 has the digits
        // 1, 2, 3 and gets 0x5555, 0xAAAA, 0xFFFF.
        for (int32_t i = 0; i < CubeOf64; ++i) {
            Fill(map, entries, i, FourLevels[i / 16], FourLevels[(i / 4) % 4], FourLevels[i % 4]);
        }
        return;
    }
    // The same in base 6, for any other scan depth: entry 100 has the digits 2, 4, 4 and gets
    // 0x6666, 0xCCCC, 0xCCCC. Entries 216 to 255 stay zero.
    for (int32_t i = 0; i < CubeOf216; ++i) {
        Fill(map, entries, i, SixLevels[i / 36], SixLevels[(i % 36) / 6], SixLevels[i % 6]);
    }
}

}  // namespace ColorMap

// Turns a missing tag into PIX_ERR_NOTAG, so callers can use the result without a check of their
// own.
SDKTagBaseC& Required(SDKTagBaseC* tag) {
    if (!tag) Raise(PIX_ERR_NOTAG);
    return *tag;
}

}  // namespace

// Applying tag messages on the host's side -----------------------------------------------------

void SDKDriverBaseC::ApplyColorMap(uint16_t tagId) {
    // The map is worked out from the driver's present tag values, not from the message, so the
    // tags for both depths have to be applied before the colour map message arrives.
    const int32_t bitsPerSample = TagGetLongNE(TagId::BitsPerSample, 0, 1);
    const int32_t scanBits = TagGetLongNE(TagId::ScanBitsPerPixel, 0, 0);
    constexpr int32_t EIGHT_BITS = 8;
    const int32_t entries = bitsPerSample == EIGHT_BITS ? ColorMap::LargeEntries : ColorMap::SmallEntries;
    // 768 values (1536 bytes) at 8 bits per sample, otherwise 48 values (96 bytes).
    const int32_t values = 3 * entries;
    RuntimeBlock block(
        QdAllocBlock(static_cast<uint32_t>(values) * sizeof(uint16_t), RUNTIME_BLOCK_WRITABLE));
    if (!block) Raise(PIX_ERR_NOMEM);
    auto* map = static_cast<uint16_t*>(block.get());
    std::memset(map, 0, static_cast<size_t>(values) * sizeof(uint16_t));
    ColorMap::Build(map, entries, bitsPerSample, scanBits);
    PassDownChain(PIX_TAG_SET_LENGTH, tagId, values);
    // The id takes the low 16 bits and the count the high ones; 768 values give 0x03000000 plus
    // the id. The address is good only during this call, since the block is freed on return.
    PassDownChain(PIX_TAG_SET_ARRAY, tagId + values * 65536, ValueOf(map));
}

void SDKDriverBaseC::ApplyArrayBlock(uint16_t tagId, int32_t address) {
    // Address 0 means no block: nothing is freed and nothing is sent.
    if (address == 0) return;
    // The block came from the runtime's allocator on the scan side; it is ours to free.
    RuntimeBlock block(PointerOf<void>(address));
    auto* bytes = static_cast<uint8_t*>(block.get());
    int32_t length = 0;
    // The block starts with a 4-byte length, followed by that many bytes. A negative length is
    // taken as 0 below, since the cast to size_t would make it huge.
    std::memcpy(&length, bytes, sizeof length);
    if (length < 0) length = 0;
    // Moves the values over their length field, so that the block's own address is the address of
    // the values. Source and target overlap, which memmove allows and memcpy does not.
    std::memmove(bytes, bytes + sizeof length, static_cast<size_t>(length));
    PassDownChain(PIX_TAG_SET_LENGTH, tagId, length);
    PassDownChain(PIX_TAG_SET_ARRAY, length * 65536 + tagId, ValueOf(bytes));
}

// Sends the value down the chain when passOn is set, then stores it in the driver's own tag if
// that tag is sticky. The chain's error is raised last, so the own tag is written even when the
// next module refuses the value.
void SDKDriverBaseC::ApplyTagLongMessage(std::unique_ptr<SDKMsgC> message, bool passOn) {
    const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
    // Id and value are copied out because the branches below free the message before they use
    // them.
    const uint16_t id = tag.m_wTagID;
    const int32_t value = tag.m_lValue;
    SDKPrintMask(LogMask::SCAN_APP, "Got SDK_MSG_TAG_LONG (wTag=%d, lValue=%ld)", id,
                 static_cast<long>(value));
    // This message only triggers the building of the map; its value is not used. Here and for the
    // array block, the result goes down the chain whatever passOn says.
    if (id == TagId::ColorMap) {
        message.reset();
        ApplyColorMap(id);
        return;
    }
    if (id == TagId::ArrayBlock) {
        message.reset();
        ApplyArrayBlock(id, value);
        return;
    }
    // Noted by position in EndorserCounters, whether or not the driver has a tag of that id.
    for (size_t i = 0; i < std::size(TagId::EndorserCounters); ++i) {
        if (id == TagId::EndorserCounters[i]) m_reportedCounters[i] = value;
    }
    int32_t result = 0;
    if (passOn) result = PassDownChain(PIX_TAG_SET_LONG, id, value);
    // A tag the driver lacks, or one that is not sticky, is only forwarded; its value is not kept
    // here.
    if (SDKTagBaseC* target = FindTag(id)) {
        const bool sticky = target->IsSticky();
        SDKPrintMask(LogMask::SCAN_APP, "In SDK_MSG_TAG_LONG (wTag=%d, Name=%s, Sticky=%d, lValue=%ld)", id,
                     target->GetName(), sticky ? 1 : 0, static_cast<long>(value));
        if (sticky) target->SetLong(0, value);
    } else {
        SDKPrintMask(LogMask::SCAN_APP,
                     "In SDK_MSG_TAG_LONG (wTag=%d, lValue=%ld).  tag forwards only, not created in driver",
                     id, static_cast<long>(value));
    }
    message.reset();
    // The next module's answer is an error when negative; anything else is its own business.
    if (result < 0) Raise(result);
}

void SDKDriverBaseC::ApplyTagRatMessage(std::unique_ptr<SDKMsgC> message, bool passOn) {
    const auto& tag = static_cast<const SDKMsgTagRatC&>(*message);
    const uint16_t id = tag.m_wTagID;
    SDKPrintMask(LogMask::SCAN_APP, "Got SDK_MSG_TAG_RAT with wTag=%d, ratValue=%ld/%d", id,
                 static_cast<long>(tag.m_lNum), static_cast<int>(tag.m_lDen));
    int32_t result = 0;
    if (passOn) {
        // A rational does not fit in one parameter, so the chain gets the address of this local
        // pair, which is good only until the call returns.
        int32_t pair[2] = {tag.m_lNum, tag.m_lDen};
        result = PassDownChain(PIX_TAG_SET_RATIONAL, id, ValueOf(pair));
    }
    if (SDKTagBaseC* target = FindTag(id); target && target->IsSticky()) {
        const SDKRatC value(tag.m_lNum, tag.m_lDen);
        target->SetRational(0, value.num, value.den);
    }
    message.reset();
    if (result < 0) Raise(result);
}

void SDKDriverBaseC::ApplyTagMessage(std::unique_ptr<SDKMsgC> message, bool passOn) {
    switch (message->GetType()) {
        case SDK_MSG_TAG_LONG:
            return ApplyTagLongMessage(std::move(message), passOn);
        case SDK_MSG_TAG_RAT:
            return ApplyTagRatMessage(std::move(message), passOn);
        case SDK_MSG_TAG_ASCII:
            return ApplyTagAsciiMessage(std::move(message), passOn);
        // Callers select tag messages first, so another type here is a programming error.
        default:
            Raise(PIX_ERR_SOFTWARE);
    }
}

void SDKDriverBaseC::ApplyTagAsciiMessage(std::unique_ptr<SDKMsgC> message, bool passOn) {
    const auto& tag = static_cast<const SDKMsgTagAsciiC&>(*message);
    const uint16_t id = tag.m_wTagID;
    SDKPrintMask(LogMask::SCAN_APP, "Got SDK_MSG_TAG_ASCII (wTag=%d, lpszValue=\"%s\")", id,
                 tag.m_text.c_str());
    int32_t result = 0;
    // The chain gets a pointer into the message's own text, and SetAscii reads the same text, so
    // the message may be freed only after both.
    if (passOn) result = PassDownChain(PIX_TAG_SET_ASCII, id, ValueOf(tag.m_text.c_str()));
    if (SDKTagBaseC* target = FindTag(id); target && target->IsSticky()) target->SetAscii(tag.m_text.c_str());
    message.reset();
    if (result < 0) Raise(result);
}

// The framework's page tags, on the scan thread -------------------------------------------------

void SDKDriverBaseC::ScanForwardTags(uint32_t /*flags*/) {
    // The host applies these messages in the order they are put, so the order of the calls below
    // is the order in which tags change on its side.
    SDKScanQueueC& queue = ScanQueue();
    auto sendLong = [&queue](uint16_t id, int32_t value) {
        queue.PutBuffer(std::make_unique<SDKMsgTagLongC>(id, value));
    };
    auto sendRational = [&queue](uint16_t id, const SDKRatC& value) {
        queue.PutBuffer(std::make_unique<SDKMsgTagRatC>(id, value.num, value.den));
    };
    // These four are looked up before the first message is put, so if one is missing the raise
    // leaves no half set of tags in the queue.
    SDKTagBaseC& samplesPerPixel = Required(m_tags.samplesPerPixel);
    SDKTagBaseC& bitsPerSample = Required(m_tags.bitsPerSample);
    SDKTagBaseC& compression = Required(m_tags.compression);
    SDKTagBaseC& photoMetric = Required(m_tags.photoMetric);
    const int32_t samples = samplesPerPixel.GetLong(0);
    const int32_t bits = bitsPerSample.GetLong(0);
    const int32_t photometric = photoMetric.GetLong(0);

    // Sends the address of the driver's own member, not a copy, so whoever receives it reads the
    // member as it is at that moment.
    sendLong(PipelineControlTag::ThresholderRecord, ValueOf(&m_thresholder));
    sendLong(TagId::SamplesPerPixel, samples);
    sendLong(TagId::BitsPerSample, bits);
    // The host asked for uncompressed data while the scanner compresses.
    const int32_t hostCompression = compression.UserGetLong(0);
    // UserGetLong gives the host's choice and GetLong the value the scan works with. The control
    // tag is sent only when the host chose none and the two differ.
    if (hostCompression == ScanValue::CompressionNone && hostCompression != compression.GetLong(0)) {
        sendLong(PipelineControlTag::UncompressedFromCompressed, 1);
    }
    sendLong(TagId::Compression, compression.GetLong(0));
    if (m_tags.group3Options) sendLong(TagId::Group3Options, m_tags.group3Options->GetLong(0));
    sendLong(TagId::PhotoMetric, photometric);
    constexpr int32_t COLOUR_SAMPLES = 3;
    if (SDKTagBaseC* planar = FindTag(TagId::PlanarConfiguration); planar && samples == COLOUR_SAMPLES) {
        sendLong(TagId::PlanarConfiguration, planar->GetLong(0));
    }
    sendLong(TagId::FillOrder, GetTag(TagId::FillOrder)->GetLong(0));
    sendLong(PipelineControlTag::LineByteAlignment, m_caps.pageTagValue);

    bool sideways = false;
    if (m_caps.orientationHandled) {
        int32_t turn = GetRelativeOrientation();
        if (m_caps.orientationMode == ROTATION_MODE_REPORT) {
            // On the back of a duplex sheet 2 goes out as 4 and 4 as 2; other turns are the same
            // on both sides.
            if (m_loop.duplex && !m_loop.front) {
                if (turn == TURN_QUARTER_RIGHT) {
                    turn = TURN_QUARTER_LEFT;
                } else if (turn == TURN_QUARTER_LEFT) {
                    turn = TURN_QUARTER_RIGHT;
                }
            }
            if (turn != NO_TURN) sendLong(TagId::Orientation, turn);
        } else if (m_caps.orientationMode == ROTATION_MODE_SWAP && m_caps.rotationMode != ROTATION_SWAP_OFF &&
                   (turn == TURN_QUARTER_RIGHT || turn == TURN_QUARTER_LEFT)) {
            // The page arrives turned: its extents and resolutions change places.
            sendLong(TagId::ImageWidth, Required(m_tags.imageLength).GetLong(0));
            // A page of 2550 x 3300 at 300 x 200 dpi is announced as 3300 x 2550 at 200 x 300 dpi.
            sendLong(TagId::ImageLength, Required(m_tags.imageWidth).GetLong(0));
            sendRational(TagId::XResolution, Required(m_tags.yResolution).GetRational(0));
            sendRational(TagId::YResolution, Required(m_tags.xResolution).GetRational(0));
            // Keeps the unturned extents below from being sent as well; coming later, they would
            // undo the exchange.
            sideways = true;
        }
    }
    if (!sideways) {
        sendLong(TagId::ImageWidth, Required(m_tags.imageWidth).GetLong(0));
        sendLong(TagId::ImageLength, Required(m_tags.imageLength).GetLong(0));
        sendRational(TagId::XResolution, Required(m_tags.xResolution).GetRational(0));
        sendRational(TagId::YResolution, Required(m_tags.yResolution).GetRational(0));
    }

    constexpr int32_t EIGHT_BITS = 8;
    constexpr int32_t FOUR_BITS = 4;
    const bool palette = samples == 1 && (bits == EIGHT_BITS || bits == FOUR_BITS) &&
                         photometric == ScanValue::PhotometricPalette;
    // Put on every call, with 0 when the page has no palette, so a method announced for an earlier
    // page does not stay in force.
    sendLong(PipelineControlTag::ColorReductionMethod,
             palette ? (m_tags.colorReductMethod ? m_tags.colorReductMethod->GetLong(0)
                                                 : ScanValue::ColorReductionDefault)
                     : 0);
    // Only for 4-bit pages of one sample without a palette, so this and the colour reduction above
    // never apply to the same page.
    const bool eightToFour = samples == 1 && bits == FOUR_BITS &&
                             photometric != ScanValue::PhotometricPalette && m_caps.forceFourBit != 0;
    sendLong(PipelineControlTag::Convert8to4, eightToFour ? 1 : 0);
    // Sent only when it is wanted; unlike the two tags above, there is no message with 0.
    if (m_caps.jpegFixUp) sendLong(PipelineControlTag::FixJpegHeaders, 1);
}
