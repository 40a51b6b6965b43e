#include "pipeline/filters/ip/generic_ip_filter.h"

#include <array>

#include "core/log/log.h"
#include "core/module_pipe.h"
#include "core/scoped.h"
#include "pipeline/ip_manager.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"

using namespace image_engine;

namespace {

constexpr const char* COLLECTOR_MODULE = "qdpixmisis";
constexpr int32_t OPEN_BY_NAME = 0;
constexpr int32_t PLAY_PIECE = 8192;
constexpr long FIRST_POSITION = 1;
constexpr int32_t NO_DITHER = 0;

}  // namespace

CGenericIPFilter::CGenericIPFilter(SDKDriverBaseC& driver, const EngineStepKind& step)
    : CPixmFilter(driver), m_step(step) {}

void CGenericIPFilter::DoIP() {
    const HRESULT com = CoInitialize(nullptr);
    ScopeExit leaveCom([com] {
        if (SUCCEEDED(com)) CoUninitialize();
    });
    try {
        RunEngine();
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "QRW - DoIP threw error.");
    }
    m_pRunningChain = nullptr;
}

void CGenericIPFilter::RunEngine() {
    EngineRef<IEngineChain> chain = CreateEngineObject<IEngineChain>(CLSID_EngineChain, IID_IEngineChain);
    if (!chain) return;
    m_pRunningChain = chain.Get();
    ScopeExit forgetChain([this] { m_pRunningChain = nullptr; });
    CreateEngineFilter();
    EngineText settings;
    CheckEngine(chain->get_Settings(settings.Out()), IID_IEngineChain);

    EngineRef<ISourceImage> source = MakeEngineObject<ISourceImage>(CLSID_SourceImage, IID_ISourceImage);
    CheckEngine(source->SetPage(static_cast<long>(m_page)), IID_ISourceImage);
    EngineRef<IEngineImage> image = source.As<IEngineImage>(IID_IEngineImage);
    if (!image) RaiseEngineError(E_NOINTERFACE, IID_IEngineImage);

    EngineRef<IEngineChain> runner = MakeEngineObject<IEngineChain>(CLSID_EngineChain, IID_IEngineChain);
    CheckEngine(runner->LoadSettings(settings.Get()), IID_IEngineChain);
    EngineRef<IEngineImage> result;
    CheckEngine(runner->Run(image.Get(), result.Out()), IID_IEngineChain);
    if (!result) RaiseEngineError(E_POINTER, IID_IEngineImage);
    ReadResults(*result.Get());
    TakeResultPage(*result.Get());
}

void CGenericIPFilter::TakeResultPage(IEngineImage& result) {
    ChainEntry* module = nullptr;
    CheckEngine(result.get_IsisModule(&module), IID_IEngineImage);
    if (!module || !module->entry) RaiseEngineError(E_POINTER, IID_IEngineImage);

    uint32_t page = 0;
    if (QpNewPage(&page) != 0) return;
    ScopeExit freeNewPage([page] { QpFreePage(page); });
    IsisModuleRecord collector{};
    ModulePipeGuard closeCollector(collector);
    if (QdOpenModule(0, COLLECTOR_MODULE, &collector, OPEN_BY_NAME) != 0) {
        collector = {};
        return;
    }
    // The collector goes before the page it writes.
    if (QdStartModule(&collector, 0, static_cast<int32_t>(page)) != 0) {
        CloseModulePipe(collector);
        return;
    }
    Send(*module, PIX_DRV_SETNEXT, ValueOf(&collector), 0);
    std::array<uint8_t, PLAY_PIECE> buffer;
    QdRunModule(module, buffer.data(), PLAY_PIECE);
    Send(*module, PIX_DRV_SETNEXT, 0, 0);
    QdCloseModule(module);
    CloseModulePipe(collector);
    freeNewPage.Dismiss();
    QpFreePage(m_page);
    m_page = page;
}

void CGenericIPFilter::AddToEngine(IUnknown* step, long position) {
    if (!m_pRunningChain) RaiseEngineError(E_POINTER, IID_IEngineChain);
    CheckEngine(m_pRunningChain->InsertStep(step, position), IID_IEngineChain);
}

void CGenericIPFilter::CreateEngineFilter() {
    const bool bitonal =
        m_recorded[ImageTagSet::SamplesPerPixel] == 1 && m_recorded[ImageTagSet::BitsPerSample] == 1;
    if (m_step.bitonalOnly && !bitonal) return;
    EngineRef<IDispatch> step = MakeEngineObject<IDispatch>(m_step.classId, m_step.interfaceId);
    SetParameters(step.Get());
    AddToEngine(step.Get(), FIRST_POSITION);
}

void CGenericIPFilter::ReportImageTags(const IsisModuleRecord& module) {
    const auto report = [&](const ImageFormatTag& tag) {
        if (m_target.IsSet(tag.word)) {
            Send(module, PIX_TAG_SET_LONG, tag.tag, m_output[tag.word]);
            return;
        }
        int32_t value = 0;
        if (QpGetTag(m_page, tag.tag, &value) != 0) return;
        m_output[tag.word] = value;
        Send(module, PIX_TAG_SET_LONG, tag.tag, value);
    };
    for (const ImageFormatTag& tag : PIXEL_FORMAT_TAGS) report(tag);
    Send(module, PIX_TAG_SET_LONG, TagId::Dither, NO_DITHER);
    for (const ImageFormatTag& tag : PLACEMENT_TAGS) report(tag);
    report(ORIENTATION_TAG);
}
