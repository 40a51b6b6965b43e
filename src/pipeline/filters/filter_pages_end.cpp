// The end of a page in the filter thread: the collected page image is played out through the
// sink, cleaned by the engine or as it is, followed by its recognition results, the tags held
// back while it was collected, and its window done.

#include "pipeline/filters/filter_pages.h"

#include "core/errors.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"

using namespace image_engine;

namespace {

// The page image's format tags that "FROMPIXM" is given, in this order; the compression after.
constexpr uint16_t PLAYED_FORMAT_TAGS[] = {TagId::SamplesPerPixel, TagId::BitsPerSample, TagId::PhotoMetric,
                                           TagId::PlanarConfiguration};
constexpr int32_t COMPRESSION_NONE = 1;
constexpr int32_t ONE_SAMPLE = 1;
constexpr int32_t ONE_BIT = 1;

// Runs `chain`'s settings, in a chain of its own, on a source image of the page image.
EngineRef<IEngineImage> RunChain(IEngineChain* chain, uint32_t page) {
    if (!chain) RaiseEngineError(E_POINTER, IID_IEngineChain);
    EngineRef<ISourceImage> source = MakeEngineObject<ISourceImage>(CLSID_SourceImage, IID_ISourceImage);
    CheckEngine(source->SetPage(static_cast<long>(page)), IID_ISourceImage);
    EngineRef<IEngineImage> image = source.As<IEngineImage>(IID_IEngineImage);
    if (!image) RaiseEngineError(E_NOINTERFACE, IID_IEngineImage);
    EngineRef<IEngineChain> run = MakeEngineObject<IEngineChain>(CLSID_EngineChain, IID_IEngineChain);
    EngineText settings;
    CheckEngine(chain->get_Settings(settings.Out()), IID_IEngineChain);
    CheckEngine(run->LoadSettings(settings.Get()), IID_IEngineChain);
    EngineRef<IEngineImage> result;
    CheckEngine(run->Run(image.Get(), result.Out()), IID_IEngineChain);
    if (!result) RaiseEngineError(E_POINTER, IID_IEngineImage);
    return result;
}

}  // namespace

FilterRun::State FilterRun::EndOfPage() {
    if (const int32_t result = m_manager->PageEnd(); result < 0) return Fail(result);
    const int32_t samples = m_manager->PageGet(TagId::SamplesPerPixel);
    const int32_t bits = m_manager->PageGet(TagId::BitsPerSample);
    const bool bitonal = samples == ONE_SAMPLE && bits == ONE_BIT;
    const bool tonal = samples > ONE_SAMPLE || bits > ONE_BIT;
    bool played = false;
    if ((m_deskewOrBorderWanted && tonal) || (m_filterChainWanted && bitonal)) {
        played = PlayThroughEngine(bitonal ? m_bitonalChain.Get() : m_tonalChain.Get());
    } else {
        played = PlayUnchanged();
    }
    if (!played) return State::Ended;
    // Recognition reads the page as it was scanned, not as the engine cleaned it.
    if (m_recognitionWanted) ReadRecognition();
    SendHeld();
    m_output.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
    return State::ScanNext;
}

bool FilterRun::PlayThroughEngine(IEngineChain* chain) {
    EngineRef<IEngineImage> result = RunChain(chain, m_manager->GetPage());
    IsisModuleRecord* module = nullptr;
    CheckEngine(result->get_IsisModule(&module), IID_IEngineImage);
    if (!module) RaiseEngineError(E_POINTER, IID_IEngineImage);
    return PlayModule(*module, false);
}

bool FilterRun::PlayUnchanged() {
    IsisModuleRecord module{};
    if (const int32_t result = QdOpenModule(0, PAGE_PLAYER_MODULE, &module, OPEN_MODULE_BY_NAME); result != 0) {
        ShowScannerError(nullptr, result);
        Fail(FailureCode(result));
        return false;
    }
    if (const int32_t result = QdStartModule(&module, 0, static_cast<int32_t>(m_manager->GetPage())); result != 0) {
        // A module that did not take the page would play nothing of it.
        QdCloseModule(&module);
        Fail(FailureCode(result));
        return false;
    }
    auto send = [&module](uint32_t message, int32_t lParam1, int32_t lParam2) {
        module.entry(module.handle, message, lParam1, lParam2);
    };
    for (uint16_t tag : PLAYED_FORMAT_TAGS) send(PIX_TAG_SET_LONG, tag, m_manager->PageGet(tag));
    // The host asked for uncompressed data while the scan was compressed: the player expands it.
    send(PIX_TAG_SET_LONG, TagId::Compression, m_uncompressed ? COMPRESSION_NONE : m_compression);
    return PlayModule(module, true);
}

// Plays a module's page into the sink, then detaches and closes the module.
bool FilterRun::PlayModule(IsisModuleRecord& module, bool playOptions) {
    auto send = [&module](uint32_t message, int32_t lParam1, int32_t lParam2) {
        module.entry(module.handle, message, lParam1, lParam2);
    };
    send(PIX_DRV_SETNEXT, ValueOf(&m_sink.Record()), 0);
    ScopeExit close([&] {
        send(PIX_DRV_SETNEXT, 0, 0);
        QdCloseModule(&module);
    });
    // the page player is told how to play; an engine's module plays as it was made.
    if (playOptions) send(PIX_DRV_PLAY_OPTIONS, PLAY_OPTIONS_KEY, PLAY_OPTIONS_VALUE);
    // A read loop that fails has delivered part of the page at most: the page is lost, and the
    // host must hear of it.
    if (const int32_t result = QdRunModule(&module, m_buffer.data(), PLAY_BUFFER_BYTES); result < 0) {
        Fail(result);
        return false;
    }
    return true;
}

void FilterRun::ReadRecognition() {
    EngineRef<IEngineImage> result = RunChain(m_recognitionChain.Get(), m_manager->GetPage());
    m_manager->ReadRecognitionResults(*result.Get(), m_sink.Record());
}

// The held messages, in order: tags as their tag messages, notices as theirs.
void FilterRun::SendHeld() {
    while (!m_held.empty()) {
        const std::unique_ptr<SDKMsgC> held = std::move(m_held.front());
        m_held.pop_front();
        SendThroughSink(*held);
    }
}

void FilterRun::SendThroughSink(const SDKMsgC& message) {
    switch (message.GetType()) {
        case SDK_MSG_TAG_LONG: {
            const auto& tag = static_cast<const SDKMsgTagLongC&>(message);
            m_sink.Send(PIX_TAG_SET_LONG, tag.m_wTagID, tag.m_lValue);
            break;
        }
        case SDK_MSG_TAG_ASCII: {
            const auto& tag = static_cast<const SDKMsgTagAsciiC&>(message);
            m_sink.Send(PIX_TAG_SET_ASCII, tag.m_wTagID, ValueOf(tag.m_text.c_str()));
            break;
        }
        case SDK_MSG_TAG_RAT: {
            const auto& tag = static_cast<const SDKMsgTagRatC&>(message);
            const int32_t fraction[2] = {tag.m_lNum, tag.m_lDen};
            m_sink.Send(PIX_TAG_SET_RATIONAL, tag.m_wTagID, ValueOf(fraction));
            break;
        }
        case SDK_MSG_BARDATAREADY:
            m_sink.Send(PIX_DRV_BARDATAREADY, 0, 0);
            break;
        case SDK_MSG_ENDORSER_DATA_START:
            m_sink.Send(PIX_DRV_ENDORSER_DATA_START, 0, 0);
            break;
        case SDK_MSG_ENDORSER_DATA_READY:
            m_sink.Send(PIX_DRV_ENDORSER_DATA_READY, 0, 0);
            break;
        default:
            break;
    }
}
