#pragma once
// Scanning as an ISIS host does it: the host's pipe collects the tag messages a driver passes
// down with each page, and BatchReader pulls one page at a time through start page, forward,
// data and the three end messages.
//
// Duplex: the driver's Window tag selects the side a host talks about, and a host sets the
// format of each side by selecting the side first. This model learns each side's image mode
// from the host's reads of Window, so a host selects the front, sets its format and reads
// Window, then selects the back, sets its format and reads Window at least three times in a
// row (the driver counts consecutive reads of the back side before it takes its format), and
// selects the front again. SelectSideFormats does exactly that.

#include <cstdint>
#include <string>
#include <vector>

#include "isis_host.h"

namespace isishost {

// The image format of a page, as the page's tag messages told it.
struct PageFormat {
    int32_t width = 0;             // ImageWidth (256), pixels
    int32_t length = 0;            // ImageLength (257), lines
    int32_t bitsPerSample = 0;     // BitsPerSample (258)
    int32_t samplesPerPixel = 0;   // SamplesPerPixel (277)
    int32_t photometric = -1;      // PhotometricInterpretation (262): 0 white is zero, 1 black is zero
    int32_t compression = 1;       // Compression (259)
    Rational xResolution{0, 1};    // XResolution (282)
    int32_t window = 0;            // Window (1690) after the page: the side that comes next

    int32_t BytesPerLine() const { return (width * bitsPerSample * samplesPerPixel + 7) / 8; }
};

// The host's end of the driver's module chain: the driver sends it every tag message and every
// piece of page data it passes on. The last value of a tag counts.
class HostPipe {
public:
    HostPipe();
    // The chain row the driver is given with PIX_DRV_SETNEXT.
    const ChainEntry& Row() const { return m_row; }
    // The format the tag messages built up since the last Reset.
    const PageFormat& Format() const { return m_format; }
    void Reset() { m_format = PageFormat{}; }
    // Messages received, for hosts that want to look.
    uint32_t MessageCount() const { return m_messages; }
    // What the pipe answers to the tag messages it is sent (0 unless set): a module further
    // down may answer anything.
    void AnswerTagsWith(int32_t answer) { m_tagAnswer = answer; }

private:
    static int32_t ISISAPI Receive(void* self, uint32_t message, int32_t lParam1, int32_t lParam2);
    void TakeTag(uint16_t tag, int32_t value);

    ChainEntry m_row{};
    PageFormat m_format;
    uint32_t m_messages = 0;
    int32_t m_tagAnswer = 0;
};

// The image formats a host can ask for.
enum class ImageFormat { Bitonal, Grey, Colour };

// Selects each side and sets its format as the driver's Window rules expect (see above), and
// the scan type: duplex (4) or the feeder's front side (3). 0, or the first failing result.
int32_t SelectSideFormats(DriverInstance& driver, ImageFormat front, ImageFormat back, bool duplex);

struct ScannedPage {
    PageFormat format;
    std::vector<uint8_t> bytes;
    size_t byteCount = 0;
};

// Reads the pages of one batch. NextPage answers 0 with a whole page, PIX_ERR_NOPAGE after the
// last sheet, or the driver's error code (the batch is then over). Codes are the plain ISIS
// numbers, without the host's error word that the driver's results carry in their low half.
class BatchReader {
public:
    // `readSize`: the bytes each data request asks for (at most 65535). Without `keepBytes` a
    // page's bytes are only counted (ScannedPage::byteCount), as a host that streams them.
    BatchReader(DriverInstance& driver, HostPipe& pipe, uint16_t readSize = 32768, bool keepBytes = true);
    int32_t NextPage(ScannedPage& page);

private:
    int32_t ReadData(ScannedPage& page);
    int32_t EndPage();

    DriverInstance& m_driver;
    HostPipe& m_pipe;
    std::vector<uint8_t> m_buffer;
    bool m_keepBytes;
};

}  // namespace isishost
