// The image-processing manager: the page-image library, the batch's settings, the engine's
// chains and the recognition results.

#include "pipeline/ip_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/log/log.h"
#include "core/text.h"
#include "pipeline/filters/ip/recognition_tags.h"

using namespace image_engine;

namespace {

constexpr const char* KIND_BARCODE = "Barcode";
constexpr const char* KIND_PATCHCODE = "Patchcode";

// The type without which the list stops when the manager works without its library.
constexpr uint32_t FIRST_LIBRARY_BARCODE_TYPE = 31;

constexpr int32_t UNBOUND_PAGE_RESULT = -1;

// Deskew: the fill colours and the engine's codes of the directions 0, 1 and 2.
constexpr long FILL_BLACK = 0x000000;
constexpr long FILL_WHITE = 0xFFFFFF;
// Indexed by the deskewDirection option: 0 sends 2, 1 sends 1 and 2 sends 3. AddDeskewBorderSteps
// checks the index against the size of this array, so an entry added here widens the accepted
// range by itself.
constexpr long DESKEW_DIRECTION_CODES[] = {2, 1, 3};
constexpr long BLACK_BORDER_MODE = 0;
constexpr long FIRST_POSITION = 1;

// The result items have no interface identifier of the engine's own.
constexpr GUID NO_INTERFACE_ID = {};

void SendLong(const IsisModuleRecord& sink, uint16_t tag, int32_t value) {
    sink.entry(sink.handle, PIX_TAG_SET_LONG, tag, value);
}
void SendText(const IsisModuleRecord& sink, uint16_t tag, const std::string& text) {
    // The value handed over is made from the string's own character pointer, so the string has to
    // live until the entry returns. A temporary in the caller's argument does, since it lasts to
    // the end of the full call expression.
    sink.entry(sink.handle, PIX_TAG_SET_ASCII, tag, ValueOf(text.c_str()));
}
void SendResultEnd(const IsisModuleRecord& sink) { sink.entry(sink.handle, PIX_DRV_BARDATAREADY, 0, 0); }

// Doubles as the chain's null check: an empty chain raises E_POINTER here instead of being
// dereferenced by InsertStep, so call this before an insertion.
long StepCount(IEngineChain* chain) {
    if (!chain) RaiseEngineError(E_POINTER, IID_IEngineChain);
    long count = 0;
    CheckEngine(chain->get_StepCount(&count), IID_IEngineChain);
    return count;
}

void InsertStep(IEngineChain* chain, IUnknown* step, long position) {
    CheckEngine(chain->InsertStep(step, position), IID_IEngineChain);
}

// A reader made with its parameter text, at the end of the chain.
template <class Reader>
void AddReader(IEngineChain* chain, const GUID& classId, const GUID& id, const std::string& parameters) {
    EngineRef<Reader> reader = MakeEngineObject<Reader>(classId, id);
    const EngineText text(parameters);
    // The text is loaded before the insertion, so a reader that refuses its parameters raises its
    // error while the chain is still unchanged.
    CheckEngine(reader->LoadParameters(text.Get()), id);
    const long count = StepCount(chain);
    // Positions count from 1: an empty chain gives count 0 and position 1, and with one reader
    // already in it the next goes to position 2.
    InsertStep(chain, reader.Get(), count + 1);
}

// Null and empty both become nullopt, so a stored setting is a non-empty text and the chain
// builders need to test only whether there is one.
std::optional<std::string> StoredText(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

}  // namespace

void RaiseEngineError(HRESULT result, const GUID& interfaceId) { throw EngineError{result, interfaceId}; }

EngineText::EngineText(const std::string& text) {
    // This call only measures. An empty text, or one that cannot be converted, measures 0 and
    // still gets an allocated string of length 0, so the engine is handed an empty BSTR and not a
    // null one.
    const int count = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    m_text = SysAllocStringLen(nullptr, static_cast<UINT>(std::max(count, 0)));
    if (!m_text) Raise(PIX_ERR_NOMEM);
    if (count > 0) MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), m_text, count);
}

std::string EngineTextToAnsi(BSTR text) {
    if (!text) return {};
    // The length comes from the BSTR itself and not from a terminator, so characters after an
    // embedded zero are converted too.
    const int characters = static_cast<int>(SysStringLen(text));
    if (characters == 0) return {};
    // Two bytes a character hold any ANSI code page's form of it.
    std::string ansi(static_cast<size_t>(characters) * 2 + 2, '\0');
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text, characters, ansi.data(),
                                          static_cast<int>(ansi.size()), nullptr, nullptr);
    // A failed conversion, including one whose result does not fit the buffer, comes back empty.
    // Callers cannot tell it from a null or an empty BSTR.
    if (bytes <= 0) return {};
    ansi.resize(static_cast<size_t>(bytes));
    return ansi;
}

// BarcodeTypeMap -------------------------------------------------------------------------

const std::array<BarcodeTypeRow, 21> BarcodeTypeMap = {{
    {1, 0x00000020},  {2, 0x00000100},  {3, 0x00000002},  {4, 0x00000001},  {8, 0x00000000},
    {12, 0x00000008}, {13, 0x00000080}, {14, 0x00000040}, {15, 0x00000004}, {18, 0x00000010},
    {21, 0x00000200}, {22, 0x00000400}, {31, 0x00000800}, {33, 0x00400000}, {17, 0x00800000},
    {6, 0x01000000},  {34, 0x02000000}, {35, 0x04000000}, {5, 0x08000000},  {36, 0x10000000},
    {32, 0x20000000},
}};

// Rows are tried in table order, not in bit order: a mask of 0x3 gives type 3, because its row
// (0x2) stands before that of type 4 (0x1). The row of type 8 has no bit, so that type is listed
// by GetBarcodeTypes but not returned here; a mask of 0 gives none.
std::optional<uint32_t> IsisBarcodeTypeOf(uint32_t engineMask) {
    for (const BarcodeTypeRow& row : BarcodeTypeMap) {
        if (row.engineMask & engineMask) return row.isisType;
    }
    return std::nullopt;
}

// The manager ------------------------------------------------------------------------------

CIPManager::CIPManager(SDKDriverBaseC* driver) : m_pDriver(driver) { Init(IP_INIT_CLEAR); }

// Unloads whatever the use count says; a page image still held is freed on the way.
CIPManager::~CIPManager() { ReleaseLibrary(); }

void CIPManager::Init(int32_t mode) {
    switch (mode) {
        case IP_INIT_CLEAR:
            // Drops the entries without calling the library's done entry or freeing a page, which
            // suits the constructor, where nothing is bound yet. ReleaseLibrary is the orderly way
            // out of a bound state.
            m_entries = PageLibrary{};
            m_library.reset();
            m_lUseCount = 0;
            break;
        case IP_INIT_LOAD:
        case IP_INIT_LOAD_PAGES:
            // A second load while bound changes nothing, not even the use count. The count is
            // therefore 1 while the library is bound and 0 otherwise, and one release undoes any
            // number of loads.
            if (m_bNoPixmLibrary || m_library) return;
            BindLibrary();
            break;
        case IP_INIT_RELEASE:
            if (m_bNoPixmLibrary) return;
            // The count is tested before it is lowered: after a load it is 1, so this release
            // unloads and leaves 0. A further release finds 0, unloads nothing and stays at 0.
            if (m_lUseCount == 1 && m_library) ReleaseLibrary();
            // A release without a load before it (the library was missing) leaves no debt.
            m_lUseCount = std::max(m_lUseCount - 1, 0);
            break;
        default:
            break;
    }
}

void CIPManager::BindLibrary() {
    HMODULE library = LoadLibraryA(pixmdln::LIBRARY_NAME);
    // A failed load leaves the use count at 0 and the entries null, so the batch can go on with
    // the page operations doing nothing and the next load tries again.
    if (!library) {
        SDKPrintMask(LogMask::FILT_THRD, "CIPManager could not load %s\n", pixmdln::LIBRARY_NAME);
        return;
    }
    m_library.reset(library);
    // The target type is taken from the table member itself, so a name must be paired with the
    // member of its own signature; the compiler cannot check that. An export that is not found
    // leaves its member null, which is why the entries are tested before they are called.
    auto bind = [library](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            reinterpret_cast<void*>(GetProcAddress(library, name)));
    };
    bind(m_entries.initialize, pixmdln::INITIALIZE);
    bind(m_entries.done, pixmdln::DONE);
    bind(m_entries.pageNew, pixmdln::PAGE_NEW);
    bind(m_entries.pageGet, pixmdln::PAGE_GET);
    bind(m_entries.pageFree, pixmdln::PAGE_FREE);
    bind(m_entries.pageSet, pixmdln::PAGE_SET);
    bind(m_entries.pageStoreHuge, pixmdln::PAGE_STORE_HUGE);
    bind(m_entries.pageEnd, pixmdln::PAGE_END);
    ++m_lUseCount;
    if (m_entries.initialize) m_entries.initialize();
}

void CIPManager::ReleaseLibrary() {
    if (!m_library) return;
    // No page image outlives the library that made it.
    PageFree();
    // The order matters: PageFree and this call go through the entry table, so the table is
    // emptied after them, and the library is let go last, when no entry points into it any more.
    if (m_entries.done) m_entries.done();
    m_entries = PageLibrary{};
    m_library.reset();
}

// Settings ----------------------------------------------------------------------------------

void CIPManager::SetFilterParameters(const char* text) { m_filterParameters = StoredText(text); }

void CIPManager::SetBarcodeParameters(const char* text) { m_barcodeParameters = StoredText(text); }

void CIPManager::SetPatchcodeParameters(bool enabled, const char* text) {
    m_patchcodeParameters = StoredText(text);
    // A given text is kept even when the option is off; the reader's default is looked up only for
    // an enabled option without a text.
    if (m_patchcodeParameters || !enabled) return;
    EngineRef<IPatchcodeDefaults> reader =
        CreateEngineObject<IPatchcodeDefaults>(CLSID_PatchcodeReader, IID_IPatchcodeDefaults);
    // An engine that cannot make the reader leaves the setting empty, and CreateRecognitionChain
    // then adds no patch-code reader. A reader that is made but fails to give its default raises
    // an EngineError instead.
    if (!reader) return;
    EngineText defaults;
    CheckEngine(reader->get_DefaultParameters(defaults.Out()), IID_IPatchcodeDefaults);
    m_patchcodeParameters = StoredText(defaults.Ansi().c_str());
}

void CIPManager::AddBarcodeType(uint32_t type) {
    if (m_barcodeTypes.size() < BARCODE_TYPE_CAPACITY) m_barcodeTypes.push_back(type);
}

BarcodeTypeList CIPManager::GetBarcodeTypes() const {
    BarcodeTypeList list{};
    size_t count = 0;
    for (const BarcodeTypeRow& row : BarcodeTypeMap) {
        // The cut follows the row order of BarcodeTypeMap and not the size of the type values: the
        // 12 rows from type 1 to type 22 are kept, and types 17, 6 and 5 drop out because their
        // rows come after that of type 31. Moving rows changes this list.
        if (m_bNoPixmLibrary && row.isisType == FIRST_LIBRARY_BARCODE_TYPE) break;
        list[count++] = row.isisType;
    }
    // The list starts zeroed and has one element more than the table has rows, so even a full list
    // of 21 types ends with 0.
    return list;
}

// The page image ----------------------------------------------------------------------------

int32_t CIPManager::PageNew() {
    if (!m_entries.pageNew) return UNBOUND_PAGE_RESULT;
    // The library writes the new page's handle into m_page, which the other page operations pass
    // on. A page still held is not freed here, so PageFree has to come before another PageNew.
    return m_entries.pageNew(&m_page);
}

int32_t CIPManager::PageSet(int32_t tag, int32_t value) {
    return m_entries.pageSet ? m_entries.pageSet(m_page, tag, value) : 0;
}

int32_t CIPManager::PageGet(int32_t tag) {
    if (!m_entries.pageGet) return UNBOUND_PAGE_RESULT;
    int32_t value = 0;
    // The library's own result is dropped: if it writes no value the caller gets 0, while -1 tells
    // that the entry is not bound.
    m_entries.pageGet(m_page, tag, &value);
    return value;
}

int32_t CIPManager::PageStoreHuge(const void* data, uint32_t bytes) {
    return m_entries.pageStoreHuge ? m_entries.pageStoreHuge(m_page, data, bytes) : 0;
}

int32_t CIPManager::PageEnd() { return m_entries.pageEnd ? m_entries.pageEnd(m_page) : 0; }

int32_t CIPManager::PageFree() {
    // The handle is cleared before the library is called, so a second PageFree, such as the one in
    // ReleaseLibrary, finds 0 and does not free the page twice.
    const uint32_t page = std::exchange(m_page, 0);
    if (page == 0 || !m_entries.pageFree) return 0;
    return m_entries.pageFree(page);
}

// Engine chains -------------------------------------------------------------------------------

EngineRef<IEngineChain> CIPManager::CreateFilterChain(int32_t mode) {
    EngineRef<IEngineChain> chain = CreateEngineObject<IEngineChain>(CLSID_EngineChain, IID_IEngineChain);
    // Only the bitonal chain takes the filter text. A chain that could not be made skips this step
    // and is returned empty, unless deskew or border removal is on and raises E_POINTER for it.
    if (mode == CHAIN_BITONAL && m_filterParameters && chain) {
        // Parameters the engine does not take leave the chain without them.
        const EngineText text(*m_filterParameters);
        chain->LoadSettings(text.Get());
    }
    AddDeskewBorderSteps(chain.Get());
    return chain;
}

// Deskew always runs first and border removal second, before any step of the filter text.
void CIPManager::AddDeskewBorderSteps(IEngineChain* chain) {
    bool deskewAdded = false;
    if (m_options.deskew != 0) {
        EngineRef<IDeskewStep> step = MakeEngineObject<IDeskewStep>(CLSID_DeskewStep, IID_IDeskewStep);
        CheckEngine(step->put_Enabled(1), IID_IDeskewStep);
        CheckEngine(step->put_FillColor(m_options.deskewFillColour != 0 ? FILL_BLACK : FILL_WHITE), IID_IDeskewStep);
        const int32_t direction = m_options.deskewDirection;
        // A direction outside 0 to 2 is not an error; the step then keeps the direction it was
        // made with.
        if (direction >= 0 && direction < static_cast<int32_t>(std::size(DESKEW_DIRECTION_CODES))) {
            CheckEngine(step->put_Direction(DESKEW_DIRECTION_CODES[direction]), IID_IDeskewStep);
        }
        // Called for its checks, not for the number: a null chain or a failing count raises here,
        // before the insertion.
        StepCount(chain);
        InsertStep(chain, step.Get(), FIRST_POSITION);
        deskewAdded = true;
    }
    if (m_options.borderRemoval != 0) {
        EngineRef<IBlackBorderStep> step =
            MakeEngineObject<IBlackBorderStep>(CLSID_BlackBorderStep, IID_IBlackBorderStep);
        // Settings the step refuses leave it at its own.
        step->put_ColorThreshold(static_cast<short>(m_options.colourThreshold));
        step->put_GreyThreshold(static_cast<short>(m_options.greyThreshold));
        step->put_ColorContrast(static_cast<short>(m_options.colourContrast));
        step->put_GreyContrast(static_cast<short>(m_options.greyContrast));
        step->put_Mode(BLACK_BORDER_MODE);
        StepCount(chain);
        // With deskew in place at 1 the border step goes to 2; alone it takes 1. Either way the
        // steps that came from the filter text move behind it.
        InsertStep(chain, step.Get(), deskewAdded ? FIRST_POSITION + 1 : FIRST_POSITION);
    }
}

EngineRef<IEngineChain> CIPManager::CreateRecognitionChain() {
    EngineRef<IEngineChain> chain = CreateEngineObject<IEngineChain>(CLSID_EngineChain, IID_IEngineChain);
    // A reader the engine cannot make or configure is left out; the chain runs without it.
    if (m_barcodeParameters) {
        // Each reader has its own try block, so a failing barcode reader does not keep the
        // patch-code reader out. If the chain itself could not be made, StepCount raises inside
        // these blocks and the caller gets an empty chain and no error.
        try {
            if (m_lBarcodeEngine == 2) {
                AddReader<IBarcodeReader2>(chain.Get(), CLSID_BarcodeReader2, IID_IBarcodeReader2,
                                           *m_barcodeParameters);
            } else {
                AddReader<IBarcodeReader>(chain.Get(), CLSID_BarcodeReader, IID_IBarcodeReader,
                                          *m_barcodeParameters);
            }
        } catch (const EngineError&) {
            SDKPrintMask(LogMask::FILT_THRD, "CIPManager: no barcode reader in the recognition chain\n");
        }
    }
    if (m_patchcodeParameters) {
        try {
            AddReader<IPatchcodeReader>(chain.Get(), CLSID_PatchcodeReader, IID_IPatchcodeReader,
                                        *m_patchcodeParameters);
        } catch (const EngineError&) {
            SDKPrintMask(LogMask::FILT_THRD, "CIPManager: no patch-code reader in the recognition chain\n");
        }
    }
    return chain;
}

// Recognition results ------------------------------------------------------------------------

void CIPManager::ReadRecognitionResults(IEngineImage& result, const IsisModuleRecord& sink) {
    EngineRef<IResultCollection> results;
    CheckEngine(result.get_Results(results.Out()), IID_IEngineImage);
    if (!results) RaiseEngineError(E_POINTER, IID_IResultCollection);
    long count = 0;
    CheckEngine(results->get_Count(&count), IID_IResultCollection);
    // The collection counts from 1. An item that cannot be fetched is skipped, while a failing
    // call on an item's kind or on a barcode's type or values raises and ends the whole reading.
    for (long index = 1; index <= count; ++index) {
        EngineRef<IResultItem> item;
        if (FAILED(results->get_Item(index, item.Out())) || !item) continue;
        EngineText kind;
        CheckEngine(item->get_Kind(kind.Out()), NO_INTERFACE_ID);
        const std::string kindName = kind.Ansi();
        if (EqualsIgnoringCase(kindName, KIND_PATCHCODE)) {
            EngineVariant value;
            if (SUCCEEDED(item->get_Value(&value.value)) && value.ChangeTo(VT_BSTR)) {
                if (!value.value.bstrVal) continue;
                // Only the first character of the value decides the kind; an empty string gives
                // the terminator here. A mark that is not in the table falls through to the
                // barcode test below, which drops it.
                const wchar_t mark = value.value.bstrVal[0];
                const auto kindOf = std::find_if(std::begin(PATCHCODE_KINDS), std::end(PATCHCODE_KINDS),
                                                 [mark](const PatchcodeKind& k) { return k.mark == mark; });
                if (kindOf != std::end(PATCHCODE_KINDS)) {
                    // Patch codes have no position: the host is told zeros.
                    for (uint16_t tag : {TagId::BarDataXPosition, TagId::BarDataYPosition,
                                         TagId::BarDataValue4, TagId::BarDataValue3}) {
                        SendLong(sink, tag, 0);
                    }
                    SendLong(sink, TagId::BarDataType, kindOf->type);
                    SendText(sink, TagId::BarDataText, kindOf->text);
                    SendResultEnd(sink);
                    continue;
                }
            }
        }
        // Anything else counts only when it is a barcode.
        if (kindName != KIND_BARCODE) continue;
        EngineVariant value;
        // Asking for VT_UNKNOWN gives one object pointer whatever interface type the variant came
        // with. The variant keeps its own reference and QueryInterface adds another for the
        // barcode, so each is released by its own holder.
        if (FAILED(item->get_Value(&value.value)) || !value.ChangeTo(VT_UNKNOWN) || !value.value.punkVal) continue;
        EngineRef<IBarcodeResult> barcode;
        CheckEngine(value.value.punkVal->QueryInterface(IID_IBarcodeResult, reinterpret_cast<void**>(barcode.Out())),
                    IID_IBarcodeResult);
        long mask = 0;
        CheckEngine(barcode->get_TypeMask(&mask), IID_IBarcodeResult);
        // An unknown symbology sends no type tag, but the text, the values and the end message
        // still follow.
        if (const std::optional<uint32_t> type = IsisBarcodeTypeOf(static_cast<uint32_t>(mask))) {
            SendLong(sink, TagId::BarDataType, static_cast<int32_t>(*type));
        }
        // A barcode without a text, or with one the code page cannot hold, is told an empty one.
        EngineText text;
        SendText(sink, TagId::BarDataText,
                 SUCCEEDED(barcode->get_Text(text.Out())) ? text.Ansi() : std::string());
        long values[4] = {};
        CheckEngine(barcode->get_Value1(&values[0]), IID_IBarcodeResult);
        CheckEngine(barcode->get_Value2(&values[1]), IID_IBarcodeResult);
        CheckEngine(barcode->get_Value3(&values[2]), IID_IBarcodeResult);
        CheckEngine(barcode->get_Value4(&values[3]), IID_IBarcodeResult);
        // In step with the values array: value 1 goes out as the X position, 2 as the Y position,
        // then 3 and 4.
        const uint16_t valueTags[] = {TagId::BarDataXPosition, TagId::BarDataYPosition, TagId::BarDataValue3,
                                      TagId::BarDataValue4};
        for (size_t i = 0; i < std::size(values); ++i) SendLong(sink, valueTags[i], static_cast<int32_t>(values[i]));
        // The end message closes the tags sent before it into one result, so it has to come last.
        SendResultEnd(sink);
    }
}
