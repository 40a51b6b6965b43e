/*
 * Sets the format of each side on a driver and then pulls pages out of it, one NextPage call at a
 * time. Requests go down through DriverInstance::Send and its tag calls, while what the driver
 * says about a page comes back through HostPipe::Receive into the pipe's format. BatchReader joins
 * the two: it clears that format before a page starts and copies it once the end messages are
 * through. The reader's pipe therefore has to be the one whose row the driver was given. Negative
 * results stop a sequence at once and go back to the caller.
 */
#include "isis_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace isishost {

namespace {

namespace Tag {
constexpr uint16_t IMAGE_WIDTH = 256;
constexpr uint16_t IMAGE_LENGTH = 257;
constexpr uint16_t BITS_PER_SAMPLE = 258;
constexpr uint16_t COMPRESSION = 259;
constexpr uint16_t PHOTOMETRIC = 262;
constexpr uint16_t SAMPLES_PER_PIXEL = 277;
constexpr uint16_t X_RESOLUTION = 282;
constexpr uint16_t SCAN_TYPE = 1300;
constexpr uint16_t WINDOW = 1690;
}  // namespace Tag

constexpr int32_t SCAN_TYPE_FEEDER = 3;
constexpr int32_t SCAN_TYPE_DUPLEX = 4;
constexpr int32_t WINDOW_FRONT = 1;
constexpr int32_t WINDOW_BACK = -1;
// The driver takes the back side's format once it has seen this many reads of it in a row.
constexpr int BACK_SIDE_READS = 3;

// Applies to whichever side Window selects at the moment. Colour becomes 3 samples of 8 bits, grey
// 1 of 8 and bitonal 1 of 1.
int32_t SetFormat(DriverInstance& driver, ImageFormat format) {
    const int32_t samples = format == ImageFormat::Colour ? 3 : 1;
    const int32_t bits = format == ImageFormat::Bitonal ? 1 : 8;
    if (int32_t result = driver.SetLong(Tag::SAMPLES_PER_PIXEL, 0, samples); result < 0) return result;
    return driver.SetLong(Tag::BITS_PER_SAMPLE, 0, bits);
}

// The value read is dropped on purpose: the driver counts the reads themselves, so they must not
// be folded into one.
int32_t ReadWindow(DriverInstance& driver, int times) {
    int32_t value = 0;
    for (int i = 0; i < times; ++i) {
        if (int32_t result = driver.GetLong(Tag::WINDOW, 0, value); result < 0) return result;
    }
    return 0;
}

}  // namespace

HostPipe::HostPipe() {
    m_row.entry = &HostPipe::Receive;
    // The row holds this object's address, so the pipe must stay in place for as long as a driver
    // uses the row.
    m_row.handle = this;
}

int32_t ISISAPI HostPipe::Receive(void* self, uint32_t message, int32_t lParam1, int32_t lParam2) {
    auto* pipe = static_cast<HostPipe*>(self);
    ++pipe->m_messages;
    // Only the low 16 bits choose the case; anything in the high half is ignored.
    switch (static_cast<uint16_t>(message)) {
        case PIX_TAG_SET_LONG:
            pipe->TakeTag(static_cast<uint16_t>(lParam1), lParam2);
            return pipe->m_tagAnswer;
        case PIX_TAG_SET_RATIONAL:
            // A zero lParam2 holds no pointer to copy from. Other rational tags still get the tag
            // answer, but their values are dropped.
            if (lParam2 && static_cast<uint16_t>(lParam1) == Tag::X_RESOLUTION) {
                std::memcpy(&pipe->m_format.xResolution, PointerOf<void>(lParam2), sizeof(Rational));
            }
            return pipe->m_tagAnswer;
        case PIX_TAG_SET_ASCII:
            return pipe->m_tagAnswer;
        // Messages that are not tags, page data among them, are counted and answered 0, whatever
        // AnswerTagsWith has set.
        default:
            break;
    }
    return 0;
}

void HostPipe::TakeTag(uint16_t tag, int32_t value) {
    switch (tag) {
        case Tag::IMAGE_WIDTH:
            m_format.width = value;
            break;
        case Tag::IMAGE_LENGTH:
            m_format.length = value;
            break;
        case Tag::BITS_PER_SAMPLE:
            m_format.bitsPerSample = value;
            break;
        case Tag::SAMPLES_PER_PIXEL:
            m_format.samplesPerPixel = value;
            break;
        case Tag::PHOTOMETRIC:
            m_format.photometric = value;
            break;
        case Tag::COMPRESSION:
            m_format.compression = value;
            break;
        case Tag::WINDOW:
            m_format.window = value;
            break;
        default:
            break;
    }
}

int32_t SelectSideFormats(DriverInstance& driver, ImageFormat front, ImageFormat back, bool duplex) {
    const std::function<int32_t()> steps[] = {
        [&] { return driver.SetLong(Tag::SCAN_TYPE, 0, duplex ? SCAN_TYPE_DUPLEX : SCAN_TYPE_FEEDER); },
        [&] { return driver.SetLong(Tag::WINDOW, 0, WINDOW_FRONT); },
        [&] { return SetFormat(driver, front); },
        [&] { return ReadWindow(driver, 1); },
        [&] { return duplex ? driver.SetLong(Tag::WINDOW, 0, WINDOW_BACK) : 0; },
        [&] { return duplex ? SetFormat(driver, back) : 0; },
        [&] { return duplex ? ReadWindow(driver, BACK_SIDE_READS) : 0; },
        [&] { return driver.SetLong(Tag::WINDOW, 0, WINDOW_FRONT); },
        [&] { return ReadWindow(driver, 1); },
    };
    // The list runs in order and ends at the first negative result, leaving the later steps
    // undone. Without duplex the three back side steps just answer 0, so the driver sees scan type
    // 3, Window 1, the front format, one read, Window 1 again and one more read.
    for (const auto& step : steps) {
        if (int32_t result = step(); result < 0) return result;
    }
    return 0;
}

namespace {
// The ISIS code of a failed request; the driver puts it in the high half of its result.
int32_t CodeOf(int32_t result) { return result < 0 ? ResultErrorNumber(result) : result; }
}  // namespace

BatchReader::BatchReader(DriverInstance& driver, HostPipe& pipe, uint16_t readSize, bool keepBytes)
    : m_driver(driver), m_pipe(pipe), m_buffer(std::max<uint16_t>(readSize, 1)), m_keepBytes(keepBytes) {}

int32_t BatchReader::NextPage(ScannedPage& page) {
    page = ScannedPage{};
    // Read before Reset, which puts the window back to 0.
    const int32_t window = m_pipe.Format().window;
    m_pipe.Reset();
    // A failure here or in the forward request returns before any data is asked for, and the end
    // messages are not sent. The page then keeps its default format.
    if (int32_t result = CodeOf(m_driver.Send(PIX_DRV_SPAGE, 0, 0)); result < 0) return result;
    if (int32_t result = CodeOf(m_driver.Send(PIX_DRV_FORWARD, 0, 0)); result < 0) return result;
    if (int32_t result = ReadData(page); result < 0) return result;
    if (int32_t result = EndPage(); result < 0) return result;
    page.format = m_pipe.Format();
    // A page that did not move the window leaves the side as it was.
    if (page.format.window == 0) page.format.window = window;
    return 0;
}

int32_t BatchReader::ReadData(ScannedPage& page) {
    for (;;) {
        const int32_t result = CodeOf(
            m_driver.Send(PIX_DRV_DATA, static_cast<int32_t>(m_buffer.size()), ValueOf(m_buffer.data())));
        // The end of the zone is the normal way out of the loop, so it is tested ahead of the
        // general failure check.
        if (result == PIX_ERR_ENDZONE) return 0;
        if (result < 0) return result;
        // The result is the number of bytes delivered, held to the buffer's size so that the
        // insert cannot run past it. With a 32768-byte buffer, 1000 adds 1000 bytes and 40000
        // would add 32768.
        const size_t received = std::min<size_t>(static_cast<size_t>(result), m_buffer.size());
        page.byteCount += received;
        if (m_keepBytes) page.bytes.insert(page.bytes.end(), m_buffer.begin(), m_buffer.begin() + received);
    }
}

// Closes the zone, the page and the stack in that order; a failure leaves the remaining messages
// unsent.
int32_t BatchReader::EndPage() {
    for (uint32_t message : {PIX_DRV_EZONE, PIX_DRV_EPAGE, PIX_DRV_ESTACK}) {
        if (int32_t result = CodeOf(m_driver.Send(message, 0, 0)); result < 0) return result;
    }
    return 0;
}

}  // namespace isishost
