#pragma once
// The framework's driver object: one per loaded driver instance. It owns the tag table, the
// module chain and the state of the dialogs and of a scan, and its virtual operations are the
// framework's extension points: the model's driver class overrides the life cycle, the scan
// callbacks and a few others.
//
// Threads: the host's thread owns the object and makes every PixMain call; the scan thread
// reads the tag table, the scan flags and the snapshot value set of every tag.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/capabilities.h"
#include "core/device.h"
#include "core/isis.h"
#include "core/values.h"

class SDKTagBaseC;
class SDKBarcodeTypeListC;

// One row of the tag table: the tag and its ISIS id (0 until the driver stores it).
struct SDKTagEntry {
    SDKTagBaseC* tag;
    uint16_t wTagID;
};

// Scan states, moved by the page pipeline; the dispatcher reads them.
enum ScanState : int32_t { ScanIdle = 0, ScanTags = 2, ScanData = 3 };

// The paint callback of PIX_DRV_SET_PAINT_CALLBACK: (event, 0, user value).
using PaintCallback = int32_t(ISISAPI*)(int32_t event, int32_t reserved, int32_t userValue);
constexpr int32_t PAINT_EVENT_INSTALLED = 1;
constexpr int32_t PAINT_EVENT_REMOVED = 2;

class SDKDriverBaseC : public virtual SDKDevC {
public:
    SDKDriverBaseC();
    virtual ~SDKDriverBaseC();
    SDKDriverBaseC(const SDKDriverBaseC&) = delete;
    SDKDriverBaseC& operator=(const SDKDriverBaseC&) = delete;

    // Life cycle and dispatch -----------------------------------------------------------------
    virtual int32_t HandleMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    virtual void NewDriver();
    virtual int32_t StartDriver();
    virtual void EndDriver();
    virtual bool IsInDialog() = 0;
    virtual void AfterHelpSetup() {}

    // Dialogs (the dialog engine supplies them) -------------------------------------------------
    virtual int32_t SetDialog(HWND parent, int32_t flags);
    virtual int32_t SetMoreDialog(HWND parent);
    virtual int32_t AboutDialog(HWND parent);
    virtual int32_t AreaDialog(HWND parent, int32_t flags);
    virtual int32_t ExtendedDialog(HWND parent, int32_t flags);
    virtual int32_t WiaDialog(HWND parent, int32_t flags);
    virtual int32_t ConfigureDialog(HWND parent);

    // Messages handled by the core -----------------------------------------------------------
    virtual void TagSetDefault(uint32_t tagId);
    virtual void DriverPerms(const char* model, uint32_t permissions);
    virtual int32_t GetExtendedErrorLength() { return 8192; }
    virtual int32_t GetExtendedErrorText(int32_t code, char* text);

    // Tag files and presets -----------------------------------------------------------------
    virtual void TagSaveFile(const char* section, const char* file);
    virtual void TagRestoreFile(const char* section, const char* file);
    virtual void TagSaveFileEx(void* callback, void* data);
    virtual void TagRestoreFileEx(void* callback, void* data);
    virtual int32_t ProfileSave(int32_t lParam2);
    virtual int32_t ProfileDelete(int32_t lParam2);
    virtual int32_t ProfileImport(int32_t lParam2);

    // Counters, gamma and dither -----------------------------------------------------------
    virtual int32_t SendGamma(int32_t lParam1);
    virtual int32_t SendDither(int32_t lParam1);
    virtual int32_t ReadGammaFile(int32_t lParam1, int32_t lParam2);
    virtual int32_t ReadDitherFile(int32_t lParam1, int32_t lParam2);
    virtual void GetCounterTags(int32_t lParam1, int32_t lParam2);
    virtual void SetCounterTags(int32_t lParam2);
    virtual int32_t EndorserPrintString(int32_t /*lParam2*/) { return 0; }

    // Network set-up and sharing ---------------------------------------------------------
    virtual int32_t NetworkShareScanner(int32_t lParam2);
    virtual int32_t NetworkStopSharing(int32_t lParam1, int32_t lParam2);
    virtual int32_t NetworkAddConfig(int32_t lParam2);
    virtual int32_t NetworkDeleteConfig(int32_t lParam2);

    // Page pipeline handlers of the host's page and data messages --------------------------
    virtual void StartPage(bool start);
    virtual int32_t EStack(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    virtual int32_t PutData(int32_t data, int32_t lParam1, int32_t lParam1High);
    virtual void Forward(int32_t lParam1);
    virtual int32_t PageLoaded(int32_t flags);
    virtual int32_t ScanAheadClear();

    // Tag table ------------------------------------------------------------------------------
    void AddTag(SDKTagBaseC* tag);
    SDKTagBaseC* GetTag(uint32_t id);   // raises PIX_ERR_NOTAG
    SDKTagBaseC* FindTag(uint32_t id);  // null when absent
    SDKTagBaseC* GetTagByName(const char* name);
    SDKTagBaseC* FindTagByName(const char* name);
    void SnapshotAllTags();
    void FreeAllTagSnapshots();
    void UpdateControls(bool flag);
    const std::vector<SDKTagEntry>& TagTable() const { return m_tagTable; }

    // Tag and choice operations behind the messages; the dialogs and the framework use them too.
    int32_t TagGetLong(uint32_t id, int32_t index);
    int32_t TagGetLongNE(uint32_t id, int32_t index, int32_t defaultValue);
    SDKRatC TagGetRational(uint32_t id, int32_t index);
    void TagGetAscii(uint32_t id, int32_t length, char* buffer);
    int32_t TagGetLength(uint32_t id);
    uint32_t TagGetTwainInfo(uint32_t id);
    int32_t TagGetLongDefault(uint32_t id, int32_t index);
    SDKRatC TagGetRationalDefault(uint32_t id, int32_t index);
    void TagGetAsciiDefault(uint32_t id, int32_t length, char* buffer);
    int32_t TagGetLengthDefault(uint32_t id);
    int32_t GetType(uint32_t id);
    uint16_t TagGetAffectCount(uint32_t id);
    uint16_t TagGetAffect(uint32_t id, int32_t index);
    uint16_t GetChoiceCount(uint32_t id);
    int32_t GetChoiceLong(uint32_t id, int32_t index);
    SDKRatC GetChoiceRational(uint32_t id, int32_t index);
    std::string GetChoiceAscii(uint32_t id, int32_t index);
    uint16_t GetChoiceAsciiLen(uint32_t id, int32_t index);
    uint32_t GetChoiceFlags(uint32_t id);
    void TagSetLong(uint32_t id, int32_t index, int32_t value);
    void TagSetRational(uint32_t id, int32_t index, int32_t num, int32_t den);
    void TagSetAscii(uint32_t id, const char* text);
    void TagSetLength(uint32_t id, int32_t length);
    void TagSaveValue(uint32_t id);
    void TagRestoreValue(uint32_t id);
    void TagFlushValue(uint32_t id);
    int32_t ModifyChoiceLong(uint32_t id, int32_t code, int32_t value);
    int32_t ModifyChoiceRational(uint32_t id, int32_t code, const SDKRatC* value);
    int32_t ModifyChoiceAscii(uint32_t id, int32_t code, const char* text);
    // The two halves of the both-sides write: a write while the front is selected also
    // reaches the back element.
    bool SwitchToBackSide(SDKTagBaseC* tag);
    void SwitchToFrontSide();

    // Module chain -------------------------------------------------------------------------
    void GetNext(ChainEntry* entry);
    void SetNext(const ChainEntry* entry);
    int32_t PassDownChain(uint32_t message, int32_t lParam1, int32_t lParam2);

    // State the tags and the other concerns read ------------------------------------------
    bool IsSettingAll() const { return m_bSettingAll; }
    bool& SettingAllFlag() { return m_bSettingAll; }
    // True on the scan thread while it works on the snapshot value set.
    bool UsesScanValueSet() const;
    bool IsScanThread() const;
    SDKTagBaseC* WindowTag() const { return m_tags.window; }
    PixHandleBlock* HandleBlock() const { return m_pBlock; }
    void SetHandleBlock(PixHandleBlock* block) { m_pBlock = block; }
    uint16_t HostErrorWord() const { return m_wHostError; }
    HWND CurrentDialogWindow() const { return m_dialog.currentWindow; }
    const std::string& ModuleBaseNameUpper() const { return m_moduleBaseNameUpper; }
    int32_t& LocalizationNesting() { return m_lLocalizationNesting; }
    bool TakeDeviceLockRelease();  // true once after a start marked the lock for release
    bool IsDriverStarted() const { return m_bDriverStarted; }
    // What the model's scanner can do, as the last start read it from the model's table.
    const SDKCapabilities& Capabilities() const { return m_caps; }

    // Small operations of the driver base ----------------------------------------------------
    int32_t GetRelativeOrientation();
    int32_t GetPixelClass();
    bool IsPixelClass(int32_t pixelClass);
    bool IsDialogFlag01() const;
    bool IsDialogFlag10() const;
    void ResetWindowSelection();
    // The ScannerID text, cached for the process: every instance sees the first one.
    const char* GetScannerIdText();
    // The module's model names: resource strings 150, 151, ... until one is missing.
    const std::vector<std::string>& GetResourceStringList();
    static bool IsSameModelName(const char* name, const char* text);
    int32_t LoadResString(HMODULE module, uint32_t id, char* buffer, int32_t size);
    // The network dialog's property pages.
    virtual const char* GetNetworkPageList() { return "PPG_SCANNETWORK|PPG_SCANLOCAL"; }
    // Fills an empty `buffer` (8 bytes) with the name of the Citrix channel.
    void CitrixChannelName(char* buffer);
    // Sends the preview scan's settings down the host's pipe.
    void SetPreviewPipeTags();
    void ClearReservedFlag() { m_bReservedFlag = false; }
    // False when the ModeLimit tag leaves out a supported mode, or a dialog runs without the
    // flag that asks for every mode.
    bool AllowsAllModes();
    // The four inch window tags back to their defaults.
    void ResetInchWindow();
    void SetGammaEditorFlag(bool on) { m_bGammaEditor = on; }
    bool GetGammaEditorFlag() const { return m_bGammaEditor; }
    // The driver's own ISIS module pipe.
    ChainEntry* GetPixmPipe() { return &m_pixmPipe; }
    // The per-page cache of driver values, switched on for every tag before each page of a
    // batch and off when the batch ends.
    void StartTagValueCache();
    void StopTagValueCache();

    // Resource modules: where strings and dialogs are looked for while dialogs are open.
    struct ResourceModule {
        HMODULE module;
        std::string prefix;  // put before resource names looked for in it
    };
    int32_t InitResourceModules(bool freeFirst);
    int32_t FreeResourceModules();
    void AddResourceModule(ResourceModule module);
    const std::vector<ResourceModule>& ResourceModules() const { return m_resourceModules; }

    // Barcode reading (barcode_types.cpp) ----------------------------------------------------
    // The model reads barcodes, and on the current image: on any image when its options say
    // so, else on bitonal images only. The enable rule of the barcode tags.
    bool IsBarcodeSupported();
    // Gives the manager the types that the BarType tag (1692) asks for, in the tag's order.
    void CopyBarcodeTypes(SDKBarcodeTypeListC& manager);

    // Imprinter example text (imprinter_text.cpp) --------------------------------------------
    // The imprinter template (tag 1411) with every code the model knows replaced by the text
    // that stands for it; empty when the model has no such tags.
    std::string GetImprinterExampleString();
    // Finds the next code in `text`: "#", or a text opening and closing with "%". Puts it in
    // `code` and answers the position after it; null when there is none.
    static const char* GetNextCode(const char* text, std::string& code);

protected:
    // The tags the framework reads by pointer, looked up once.
    struct TagPointers {
        SDKTagBaseC* window = nullptr;
        SDKTagBaseC* useOldAffects = nullptr;
        SDKTagBaseC* jobSepDetected = nullptr;
        SDKTagBaseC* counterEnable = nullptr;
        SDKTagBaseC* scannerId = nullptr;
        SDKTagBaseC* config1 = nullptr;
        SDKTagBaseC* profileNameSelect = nullptr;
    };

    struct DialogState {
        int32_t nesting = 0;
        HWND currentWindow = nullptr;
        int32_t flags = 0;
        int32_t inDialog = 0;
        int32_t presetCopy = 0;
        bool colorPick = false;
        bool refreshing = false;
        bool showTagIds = false;
    };

    struct ScanStatus {
        std::atomic<int32_t> state{ScanIdle};
        std::atomic<bool> snapshot{false};
        std::atomic<bool> busy{false};
        std::atomic<DWORD> threadId{0};
        std::atomic<uint32_t> startTime{0};
        std::atomic<uint32_t> lastMessageTime{0};
        std::atomic<uint32_t> paperCheckTime{0};
    };

    struct Chain {
        std::array<ChainEntry, 4> rows{};
        int32_t index = 0;
        ChainEntry& Current() { return rows[static_cast<size_t>(index)]; }
    };

    // Dispatch steps.
    int32_t Dispatch(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    // The result of a tag or choice message; nothing for any other message.
    std::optional<int32_t> DispatchTagMessage(uint16_t message, int32_t lParam1, int32_t lParam2);
    int32_t NewStackPageZone(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    int32_t NewData(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    void GetString(int32_t code, char* text);
    void GetExtendedError(int32_t code, char* text);
    void ExchangePaintCallback(PaintCallback callback, int32_t userValue);
    using DialogRunner = std::function<int32_t(SDKDriverBaseC&, HWND, int32_t)>;
    int32_t RunDialogWithoutOldAffects(DialogRunner dialog, HWND parent, int32_t flags);
    int32_t RunDialogWithoutOldAffects(int32_t (SDKDriverBaseC::*dialog)(HWND, int32_t), HWND parent,
                                       int32_t flags);
    void FixUpTagIds();
    int32_t ReportResult(int32_t result);
    // The tag of a message that must name one; id 0 names none.
    SDKTagBaseC* GetMessageTag(uint32_t id);
    SDKTagBaseC* FindMessageTag(uint32_t id);

    // Life-cycle steps.
    void InitializeFrameworkTags();
    void InitializeModelTags();
    void DefaultAllTagsForStart();
    void CacheTagPointers();
    bool IsFrameworkTagName(const char* name) const;

    std::vector<SDKTagEntry> m_tagTable;
    TagPointers m_tags;
    DialogState m_dialog;
    ScanStatus m_scan;
    Chain m_chain;
    PixHandleBlock* m_pBlock = nullptr;
    uint16_t m_wHostError = 0;
    bool m_bSettingAll = false;
    bool m_bDriverStarted = false;
    bool m_bReservedFlag = true;
    bool m_bDeviceInitialised = false;
    bool m_bReleaseDeviceLock = false;
    bool m_bPerSideWindows = false;
    bool m_bSimulateNopage = false;
    int32_t m_lConfigSection = -1;
    PaintCallback m_pPaintCallback = nullptr;
    int32_t m_lPaintUserValue = 0;
    ChainEntry m_pixmPipe{};  // the driver's own ISIS module pipe
    int32_t m_lLocalizationNesting = 0;
    std::string m_moduleBaseNameUpper;
    int32_t m_lColorPickWord = 654321;
    HMODULE m_hImageLibrary = nullptr;  // qdimglib.dll, loaded as a data file for its resources
    SDKCapabilities m_caps;
    uint32_t m_dwSupportedModes = 0;  // the image modes the model's capabilities offer
    bool m_bGammaEditor = false;
    bool m_bTagCaching = false;
    std::vector<ResourceModule> m_resourceModules;
};

// Makes the model's driver object; PixMain owns it. Each driver module defines it.
SDKDriverBaseC* CreateDriverObject();
