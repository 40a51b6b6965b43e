#pragma once
// The image-processing manager, one per started driver: it binds the page-image library
// PIXMDLN.DLL and holds the page image a filter stage collects a page into; it keeps the image
// processing settings of the batch (parameter texts of the filter, barcode and patch-code steps,
// the deskew and black-border options, the barcode engine and the barcode types); it builds the
// chains of the COM image-processing engine; and it sends the engine's barcode and patch-code
// results through a filter-chain sink.
//
// Threads: the host's thread makes it at the driver's start and calls the start's setters then;
// while a batch runs only its filter thread uses it (the page operations, the setters and the
// chain builders, on a thread where COM is initialised). BarcodeTypes may be asked from any
// thread. Nothing is locked: the start's setters run before any filter thread.

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/barcode_types.h"
#include "core/isis.h"
#include "platform/image_engine.h"
#include "platform/kernel_handles.h"
#include "platform/pixmdln.h"

class SDKDriverBaseC;

// The engine's failures: an object that cannot be made, or a call that fails, on the named
// interface. The filter stages turn one into PIX_ERR_SOFTWARE for the host.
struct EngineError {
    HRESULT result;
    GUID interfaceId;
};
[[noreturn]] void RaiseEngineError(HRESULT result, const GUID& interfaceId);
// Raises an EngineError for a failing result.
inline void CheckEngine(HRESULT result, const GUID& interfaceId) {
    if (FAILED(result)) RaiseEngineError(result, interfaceId);
}

// One reference to an engine object, released when it goes.
template <class Interface>
class EngineRef {
public:
    EngineRef() = default;
    explicit EngineRef(Interface* object) : m_object(object) {}
    ~EngineRef() { Reset(); }
    EngineRef(EngineRef&& other) noexcept : m_object(other.Detach()) {}
    EngineRef& operator=(EngineRef&& other) noexcept {
        if (this != &other) {
            Reset();
            m_object = other.Detach();
        }
        return *this;
    }
    EngineRef(const EngineRef&) = delete;
    EngineRef& operator=(const EngineRef&) = delete;

    Interface* Get() const { return m_object; }
    Interface* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Where an out parameter writes the object; the reference held before is released.
    Interface** Out() {
        Reset();
        return &m_object;
    }
    Interface* Detach() {
        Interface* object = m_object;
        m_object = nullptr;
        return object;
    }
    void Reset() {
        if (m_object) m_object->Release();
        m_object = nullptr;
    }
    // The object's interface `id`, or none.
    template <class Other>
    EngineRef<Other> As(const GUID& id) const {
        EngineRef<Other> other;
        if (m_object) m_object->QueryInterface(id, reinterpret_cast<void**>(other.Out()));
        return other;
    }

private:
    Interface* m_object = nullptr;
};

// A new object of an engine class with the interface `id`, as the engine's objects are made:
// asked for IUnknown, run, then asked for the interface. Empty when it cannot be made.
template <class Interface>
EngineRef<Interface> CreateEngineObject(const GUID& classId, const GUID& id) {
    EngineRef<IUnknown> object;
    if (FAILED(CoCreateInstance(classId, nullptr, image_engine::ENGINE_CLASS_CONTEXT, IID_IUnknown,
                                reinterpret_cast<void**>(object.Out())))) {
        return {};
    }
    OleRun(object.Get());
    return object.template As<Interface>(id);
}
// The same, raising an EngineError (E_POINTER) on the interface when it cannot be made.
template <class Interface>
EngineRef<Interface> MakeEngineObject(const GUID& classId, const GUID& id) {
    EngineRef<Interface> object = CreateEngineObject<Interface>(classId, id);
    if (!object) RaiseEngineError(E_POINTER, id);
    return object;
}

// Texts to and from the engine, in the thread's ANSI code page; an empty text for none.
std::string EngineTextToAnsi(BSTR text);
// A variant the engine filled, cleared when it goes.
struct EngineVariant {
    EngineVariant() { VariantInit(&value); }
    ~EngineVariant() { VariantClear(&value); }
    EngineVariant(const EngineVariant&) = delete;
    EngineVariant& operator=(const EngineVariant&) = delete;
    bool ChangeTo(VARTYPE type) { return SUCCEEDED(VariantChangeType(&value, &value, 0, type)); }
    VARIANT value;
};

// An engine string, freed when it goes: one made of a driver text to hand in, or one the engine
// handed out through Out.
class EngineText {
public:
    EngineText() = default;
    explicit EngineText(const std::string& text);
    ~EngineText() { SysFreeString(m_text); }
    EngineText(const EngineText&) = delete;
    EngineText& operator=(const EngineText&) = delete;
    BSTR* Out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    BSTR Get() const { return m_text; }
    std::string Ansi() const { return EngineTextToAnsi(m_text); }

private:
    BSTR m_text = nullptr;
};

// BarcodeTypeMap: from the ISIS barcode type values (what BarType holds) to the bit with which
// the engine reports the symbology. Order matters: a result takes the first row that shares a
// bit with its mask, and the type list follows the rows.
struct BarcodeTypeRow {
    uint32_t isisType;
    uint32_t engineMask;
};
extern const std::array<BarcodeTypeRow, 21> BarcodeTypeMap;
// The ISIS value of an engine type mask; none when no row shares a bit with it.
std::optional<uint32_t> IsisBarcodeTypeOf(uint32_t engineMask);

// The barcode types the manager reads, in the order of BarcodeTypeMap, ended by 0.
using BarcodeTypeList = std::array<uint32_t, BarcodeTypeMap.size() + 1>;

// The deskew and black-border options of a batch.
struct DeskewBorderOptions {
    int32_t deskew = 0;             // on when non-zero
    int32_t deskewFillColour = 0;   // non-zero: black
    int32_t deskewDirection = 0;    // 0, 1 or 2
    int32_t borderRemoval = 0;      // on when non-zero
    int32_t colourThreshold = 97;   // the four below go to the engine as 16-bit values
    int32_t colourContrast = 100;
    int32_t greyThreshold = 70;
    int32_t greyContrast = 100;
};

// How Init binds the page-image library.
enum IPManagerInit : int32_t {
    IP_INIT_CLEAR = 0,         // forget the binding (at construction)
    IP_INIT_LOAD = 1,          // load and bind, for a batch with image processing
    IP_INIT_RELEASE = 2,       // the batch's filter run is over
    IP_INIT_LOAD_PAGES = 3,    // load and bind, for a batch that only turns pages
};

class CIPManager : public SDKBarcodeTypeListC {
public:
    explicit CIPManager(SDKDriverBaseC* driver);
    virtual ~CIPManager();
    CIPManager(const CIPManager&) = delete;
    CIPManager& operator=(const CIPManager&) = delete;

    // A load binds the library for the batch that asked (the use count goes to 1), and the
    // release that ends that batch unloads it again, on the filter thread that loaded it: each
    // batch finds the library as it is installed then, and a missing one is told at its start.
    virtual void Init(int32_t mode);
    bool IsLibraryBound() const { return m_library != nullptr; }

    // Settings of the driver's start.
    // Work without the page-image library PIXMDLN.DLL.
    void SetNoPixmLibrary(bool on) { m_bNoPixmLibrary = on; }
    // 2 selects the second barcode reader, any other value the first.
    void SetBarcodeEngine(int32_t engine) { m_lBarcodeEngine = engine; }
    // Bit 1 of the model's barcode support word.
    void SetBarcodeOption(bool on) { m_bBarcodeOption = on; }

    // Settings of a batch. A null or empty text stores none.
    void SetFilterParameters(const char* text);
    void SetBarcodeParameters(const char* text);
    // Without a text while enabled, the patch-code reader's own default text is stored.
    void SetPatchcodeParameters(bool enabled, const char* text);
    void SetDeskewBorderOptions(const DeskewBorderOptions& options) { m_options = options; }
    void ClearBarcodeTypes() override { m_barcodeTypes.clear(); }
    // At most 32 types are kept; further ones are ignored.
    void AddBarcodeType(uint32_t type) override;
    // Every type the manager can read: without its page-image library those before type 31.
    BarcodeTypeList GetBarcodeTypes() const;

    SDKDriverBaseC* Driver() const { return m_pDriver; }
    bool NoPixmLibrary() const { return m_bNoPixmLibrary; }
    int32_t BarcodeEngine() const { return m_lBarcodeEngine; }
    bool BarcodeOption() const { return m_bBarcodeOption; }
    const std::vector<uint32_t>& BarcodeTypes() const { return m_barcodeTypes; }
    const std::optional<std::string>& FilterParameters() const { return m_filterParameters; }
    const std::optional<std::string>& BarcodeParameters() const { return m_barcodeParameters; }
    const std::optional<std::string>& PatchcodeParameters() const { return m_patchcodeParameters; }
    const DeskewBorderOptions& Options() const { return m_options; }

    // The page image, through the library. Without the library bound: PageNew -1, PageGet -1,
    // the others 0 and nothing done.
    int32_t PageNew();
    int32_t PageSet(int32_t tag, int32_t value);
    int32_t PageGet(int32_t tag);
    int32_t PageStoreHuge(const void* data, uint32_t bytes);
    int32_t PageEnd();
    // Frees the page image, if there is one.
    int32_t PageFree();
    uint32_t GetPage() const { return m_page; }

    // Engine chains: 0 the bitonal chain (the filter parameters, deskew and border), 1 the
    // tonal chain (deskew and border only). Empty when the engine cannot make a chain and no
    // step needs one; raises an EngineError when a step cannot be added.
    static constexpr int32_t CHAIN_BITONAL = 0;
    static constexpr int32_t CHAIN_TONAL = 1;
    EngineRef<image_engine::IEngineChain> CreateFilterChain(int32_t mode);
    // The barcode and patch-code readers that the parameter texts ask for.
    EngineRef<image_engine::IEngineChain> CreateRecognitionChain();
    // Sends the recognition results of one run through the sink: for each its tags, then
    // PIX_DRV_BARDATAREADY.
    void ReadRecognitionResults(image_engine::IEngineImage& result, const IsisModuleRecord& sink);

private:
    struct PageLibrary {
        pixmdln::InitializeProc initialize = nullptr;
        pixmdln::DoneProc done = nullptr;
        pixmdln::PageNewProc pageNew = nullptr;
        pixmdln::PageFreeProc pageFree = nullptr;
        pixmdln::PageGetProc pageGet = nullptr;
        pixmdln::PageSetProc pageSet = nullptr;
        pixmdln::PageStoreHugeProc pageStoreHuge = nullptr;
        pixmdln::PageEndProc pageEnd = nullptr;
    };
    static constexpr size_t BARCODE_TYPE_CAPACITY = 32;

    void BindLibrary();
    void ReleaseLibrary();
    void AddDeskewBorderSteps(image_engine::IEngineChain* chain);

    SDKDriverBaseC* m_pDriver;
    int32_t m_lUseCount = 0;
    OwnedLibrary m_library;
    PageLibrary m_entries;
    uint32_t m_page = 0;
    bool m_bNoPixmLibrary = false;
    int32_t m_lBarcodeEngine = 1;
    bool m_bBarcodeOption = false;
    std::optional<std::string> m_filterParameters;
    std::optional<std::string> m_barcodeParameters;
    std::optional<std::string> m_patchcodeParameters;
    DeskewBorderOptions m_options;
    std::vector<uint32_t> m_barcodeTypes;
};
