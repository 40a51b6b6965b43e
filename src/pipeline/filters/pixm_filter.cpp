// Collecting a page into a page image and playing it out again.

#include "pipeline/filters/pixm_filter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/module_pipe.h"
#include "core/scoped.h"
#include "pipeline/filters/image_lock.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"

namespace {

// Gathers a page's data into a page image, then plays the image out through a module in the wanted
// output format. The first data message takes the driver's image lock and makes the page from the
// recorded tags; window done ends the page, works out the output tags and opens the player. The
// result goes to the queue as new tag and data messages or, with packing on, through a packer
// while the original data passes unchanged. AbandonPage frees the page and the lock on every way
// out. CCompressionFilter adds a test that can let a page pass without an image.
constexpr const char* PLAYER_MODULE = "qdfrompixm";
constexpr const char* PACKER_MODULE = "qdpixfpack";
constexpr int32_t OPEN_BY_NAME = 0;

// The mode the packing module is set to (TagId::PackMode).
constexpr int32_t PACK_MODE = 0x30000;

// Serves as run buffer size, read size and message capacity alike, so these must stay equal. With
// full reads, 20000 bytes go out as 8192, 8192 and 3616.
constexpr int32_t PLAY_PIECE = 8192;
constexpr int32_t DATA_STREAM_MODE = 42;
constexpr int32_t NO_DITHER = 0;
constexpr int32_t MAKE_RATIONAL_FLAGS = 1;

// What a player is asked for after it was told the format, and passed on.
constexpr uint16_t PLAYED_LONG_TAGS[] = {
    TagId::SamplesPerPixel, TagId::BitsPerSample, TagId::PhotoMetric, TagId::PlanarConfiguration,
    TagId::Compression,     TagId::ImageWidth,    TagId::ImageLength,
};

// The output takes every word the target leaves unset from the page: singly, the rational
// pairs as pairs.
constexpr ImageTagSet::Word SINGLE_WORDS[] = {
    ImageTagSet::SamplesPerPixel,     ImageTagSet::BitsPerSample, ImageTagSet::Photometric,
    ImageTagSet::PlanarConfiguration, ImageTagSet::Compression,   ImageTagSet::XPosition,
    ImageTagSet::YPosition,           ImageTagSet::ImageWidth,    ImageTagSet::ImageLength,
};
// Only numerators are listed: MakeOutputTags takes the word after each as its denominator, so the
// two must stay neighbours in ImageTagSet. Y resolution is absent because the X pair is sent for
// both directions.
constexpr ImageTagSet::Word PAIR_WORDS[] = {
    ImageTagSet::XResolutionNumerator,
    ImageTagSet::XScaleNumerator,
    ImageTagSet::YScaleNumerator,
};

// A failed open or start: its code, as an error the batch can end with.
[[noreturn]] void RaiseModuleFailure(const char* module, int32_t code) {
    SDKPrintMask(LogMask::FILT_THRD, "Could not play the page out through %s: error %d\n", module, code);
    // A negative code is kept; a positive one, say 5, becomes PIX_ERR_SOFTWARE, so that the error
    // raised is one of the negative kind.
    Raise(code < 0 ? code : PIX_ERR_SOFTWARE);
}

}  // namespace

int32_t CPixmFilter::Send(const IsisModuleRecord& module, uint16_t message, int32_t lParam1,
                          int32_t lParam2) {
    return module.entry(module.handle, message, lParam1, lParam2);
}

void CPixmFilter::SendRational(const IsisModuleRecord& module, uint16_t tag, int32_t numerator,
                               int32_t denominator) {
    // The pair lives on this stack frame, so its address is good only until Send returns.
    const int32_t fraction[] = {numerator, denominator};
    Send(module, PIX_TAG_SET_RATIONAL, tag, ValueOf(fraction));
}

CPixmFilter::CPixmFilter(SDKDriverBaseC& driver) : m_driver(driver) {}

// The three words given here win over the page's own values; MakeOutputTags fills in the rest.
CPixmFilter::CPixmFilter(SDKDriverBaseC& driver, int32_t samples, int32_t bits, int32_t photometric)
    : m_driver(driver) {
    m_target[ImageTagSet::SamplesPerPixel] = samples;
    m_target[ImageTagSet::BitsPerSample] = bits;
    m_target[ImageTagSet::Photometric] = photometric;
}

// The flag alone turns packing on, so an empty settings string still packs. It steers both OnData
// and OnWindowDone and must not change in the middle of a page.
void CPixmFilter::SetPacking(std::string settings) {
    m_bPack = true;
    m_packSettings = std::move(settings);
}

void CPixmFilter::Run() {
    QpAttachThread();
    m_bLockHeld = false;
    // Runs on a normal end and on an exception alike. The page has to be freed while the thread is
    // still attached, hence the order inside.
    ScopeExit detach([this] {
        AbandonPage();
        QpDetachThread();
    });
    CFilter::Run();
}

int32_t CPixmFilter::OnWindowStart(std::unique_ptr<SDKMsgC> message) {
    // The image is not made yet: the page's tags arrive between here and the first data, and
    // BeginPageImage needs them in m_recorded.
    m_bNewPage = true;
    m_output.Clear();
    return CFilter::OnWindowStart(std::move(message));
}

int32_t CPixmFilter::OnData(std::unique_ptr<SDKMsgC> message) {
    if (m_bNewPage) {
        BeginPageImage();
        m_bNewPage = false;
    }
    const scan_messages::DataView data = scan_messages::ViewData(*message);
    // Appending comes before the move below, because the view points into the message. After an
    // error m_page is 0, and data that still arrives is left out.
    if (m_page) QpAppendData(m_page, data.bytes, data.count);
    // With packing on, the original data goes on to the next stage and the image only feeds the
    // packer; otherwise the message is freed here and PlayOut sends data in its place.
    if (m_bPack) PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

void CPixmFilter::BeginPageImage() {
    // Held from the first data until AbandonPage, so filters sharing this lock have one page image
    // at a time. The flag is set at once so that any failure from here on can release it.
    m_driver.ImageLock().Lock();
    m_bLockHeld = true;
    uint32_t page = 0;
    const int32_t made = QpNewPage(&page);
    if (made != 0) {
        // m_page is still 0 here, so this only gives the lock back before the error is raised.
        AbandonPage();
        Raise(made < 0 ? made : PIX_ERR_NOMEM);
    }
    m_page = page;
    // The page image gets a whole format: a word no tag gave is stored as its default, never
    // as the unset mark.
    ImageTagSet format = m_recorded;
    format.ApplyDefaults();
    for (const ImageFormatTag& tag : PIXEL_FORMAT_TAGS) QpSetTag(page, tag.tag, format[tag.word]);
    QpSetTag(page, TagId::Dither, NO_DITHER);
    const int32_t denominator = format[ImageTagSet::XResolutionDenominator];
    // Whole dots per inch, with a zero denominator read as 1: 600/2 gives 300, 601/2 also 300, and
    // 400/0 gives 400.
    const int32_t dpi = format[ImageTagSet::XResolutionNumerator] / (denominator == 0 ? 1 : denominator);
    const int32_t resolution = QpMakeRational(dpi, 1, MAKE_RATIONAL_FLAGS);
    QpSetTag(page, TagId::XResolution, resolution);
    QpSetTag(page, TagId::YResolution, resolution);
    QpSetTag(page, TagId::ImageWidth, format[ImageTagSet::ImageWidth]);
    QpSetTag(page, TagId::ImageLength, format[ImageTagSet::ImageLength]);
}

int32_t CPixmFilter::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    if (m_bNewPage || !m_page) {
        // A page without data has no image to play out.
        PutBuffer(std::move(message));
        return FILTER_CONTINUE;
    }
    // Declared before the player's guard and therefore run after it: when something below raises,
    // the player closes first, then the page is freed and the lock released.
    ScopeExit endPage([this] { AbandonPage(); });
    QpEndPage(m_page);
    DoIP();
    MakeOutputTags();

    IsisModuleRecord player{};
    ModulePipeGuard closePlayer(player);
    int32_t result = QdOpenModule(0, PLAYER_MODULE, &player, OPEN_BY_NAME);
    if (result != 0) {
        // Empties the record, so that the guard does not act on whatever a failed open left in it.
        player = {};
        RaiseModuleFailure(PLAYER_MODULE, result);
    }
    result = QdStartModule(&player, 0, static_cast<int32_t>(m_page));
    if (result != 0) RaiseModuleFailure(PLAYER_MODULE, result);
    if (m_bPack) {
        PlayThroughPacker(player);
    } else {
        PlayOut(player);
    }
    // The player goes before the page it played, and the lock before the page's end is passed.
    CloseModulePipe(player);
    // The guard above calls this again at return, which does nothing since the page and the lock
    // flag are cleared by then.
    AbandonPage();
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

void CPixmFilter::MakeOutputTags() {
    m_output = m_target;
    for (ImageTagSet::Word word : SINGLE_WORDS) {
        if (!m_output.IsSet(word)) m_output[word] = m_recorded[word];
    }
    for (ImageTagSet::Word numerator : PAIR_WORDS) {
        const auto denominator = static_cast<ImageTagSet::Word>(numerator + 1);
        // A pair is taken whole, never mixed. If the target has 300 but no denominator and the
        // page says 600/2, the output is 600/2, not 300/2.
        if (!m_output.IsSet(numerator) || !m_output.IsSet(denominator)) {
            m_output[numerator] = m_recorded[numerator];
            m_output[denominator] = m_recorded[denominator];
        }
    }
    if (!m_output.IsSet(ImageTagSet::Orientation)) {
        m_output[ImageTagSet::Orientation] = m_recorded[ImageTagSet::Orientation];
    }
    // Comes last, so that a default is used only where neither the target nor the page gave a
    // value.
    m_output.ApplyDefaults();
}

void CPixmFilter::PlayThroughPacker(IsisModuleRecord& player) {
    IsisModuleRecord packer{};
    ModulePipeGuard closePacker(packer);
    const int32_t opened = QdOpenPackModule(0, PACKER_MODULE, &packer, OPEN_BY_NAME);
    if (opened != 0) {
        packer = {};
        RaiseModuleFailure(PACKER_MODULE, opened);
    }
    Send(packer, PIX_TAG_SET_ASCII, TagId::PackSettings, ValueOf(m_packSettings.c_str()));
    Send(packer, PIX_TAG_SET_LONG, TagId::PackMode, PACK_MODE);
    Send(player, PIX_DRV_SETNEXT, ValueOf(&packer), 0);
    SendPixelFormat(player);
    std::array<uint8_t, PLAY_PIECE> buffer;
    QdRunModule(&player, buffer.data(), PLAY_PIECE);
    // The packer's record ends with this function while the player lives on in the caller, so the
    // link must be cut before the return.
    Send(player, PIX_DRV_SETNEXT, 0, 0);
}

void CPixmFilter::PlayOut(IsisModuleRecord& player) {
    ReportImageTags(player);
    for (uint16_t tag : PLAYED_LONG_TAGS) {
        int32_t value = 0;
        // Only tags the player answers with 0 are passed on; for the others no message is sent.
        if (Send(player, PIX_TAG_GET_LONG, tag, ValueOf(&value)) == 0) {
            PutBuffer(std::make_unique<SDKMsgTagLongC>(tag, value));
        }
    }
    const int32_t numerator = m_output[ImageTagSet::XResolutionNumerator];
    const int32_t denominator = m_output[ImageTagSet::XResolutionDenominator];
    PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::XResolution, numerator, denominator));
    PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::YResolution, numerator, denominator));

    uint32_t stream = 0;
    if (QdOpenDataStream(&player, &stream) != 0) return;
    ScopeExit closeStream([stream] { QdCloseDataStream(stream); });
    for (;;) {
        // Each piece needs a message of its own, since PutBuffer takes ownership of it.
        auto piece = std::make_unique<SDKMsgDataC<PLAY_PIECE>>();
        const int32_t read = QdReadDataStream(stream, piece->GetData(), PLAY_PIECE, DATA_STREAM_MODE);
        if (read < 0) break;
        // Keeps the count within the message's array, whatever the read reports.
        piece->m_lByteCount = std::min(read, PLAY_PIECE);
        PutBuffer(std::move(piece));
    }
}

void CPixmFilter::SendPixelFormat(const IsisModuleRecord& module) {
    for (const ImageFormatTag& tag : PIXEL_FORMAT_TAGS) {
        Send(module, PIX_TAG_SET_LONG, tag.tag, m_output[tag.word]);
    }
    Send(module, PIX_TAG_SET_LONG, TagId::Dither, NO_DITHER);
    // The X resolution stands for both.
    const int32_t numerator = m_output[ImageTagSet::XResolutionNumerator];
    const int32_t denominator = m_output[ImageTagSet::XResolutionDenominator];
    SendRational(module, TagId::XResolution, numerator, denominator);
    SendRational(module, TagId::YResolution, numerator, denominator);
}

void CPixmFilter::ReportImageTags(const IsisModuleRecord& module) {
    SendPixelFormat(module);
    for (const ImageFormatTag& tag : PLACEMENT_TAGS)
        Send(module, PIX_TAG_SET_LONG, tag.tag, m_output[tag.word]);
    // A scale of one is the player's own.
    if (m_output[ImageTagSet::XScaleNumerator] != m_output[ImageTagSet::XScaleDenominator]) {
        SendRational(module, TagId::XScale, m_output[ImageTagSet::XScaleNumerator],
                     m_output[ImageTagSet::XScaleDenominator]);
    }
    // Each direction is decided alone, by comparing the halves without dividing, so a zero
    // denominator does no harm. With X at 2/1 and Y at 3/3, only the X scale is sent.
    if (m_output[ImageTagSet::YScaleNumerator] != m_output[ImageTagSet::YScaleDenominator]) {
        SendRational(module, TagId::YScale, m_output[ImageTagSet::YScaleNumerator],
                     m_output[ImageTagSet::YScaleDenominator]);
    }
    Send(module, PIX_TAG_SET_LONG, ORIENTATION_TAG.tag, m_output[ORIENTATION_TAG.word]);
}

int32_t CPixmFilter::OnError(std::unique_ptr<SDKMsgC> message) {
    // The page and the lock go before the error is passed on, so no later stage handles it while
    // this one still holds them. Clearing m_bNewPage keeps stray data from starting an image
    // before the next window start.
    AbandonPage();
    m_bNewPage = false;
    return CFilter::OnError(std::move(message));
}

// May be called at any time and repeatedly, as page and lock are each tested and then marked as
// gone. The page is freed while the lock is still held.
void CPixmFilter::AbandonPage() {
    if (m_page) {
        QpFreePage(m_page);
        m_page = 0;
    }
    if (m_bLockHeld) {
        m_driver.ImageLock().Unlock();
        m_bLockHeld = false;
    }
}

// CCompressionFilter ---------------------------------------------------------------------

CCompressionFilter::CCompressionFilter(SDKDriverBaseC& driver, int32_t compression) : CPixmFilter(driver) {
    // The compression is the only word this filter sets in the target; the others come from the
    // page.
    m_target[ImageTagSet::Compression] = compression;
}

bool CCompressionFilter::PassesUntouched() const {
    return m_recorded[ImageTagSet::Compression] == m_output[ImageTagSet::Compression];
}

int32_t CCompressionFilter::OnData(std::unique_ptr<SDKMsgC> message) {
    if (!PassesUntouched()) return CPixmFilter::OnData(std::move(message));
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

int32_t CCompressionFilter::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    // Data that went on untouched left m_bNewPage set, so for such a page the base handler too
    // would merely pass this message on.
    if (!PassesUntouched()) return CPixmFilter::OnWindowDone(std::move(message));
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}
