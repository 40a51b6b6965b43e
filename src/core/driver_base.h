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
#include "core/config/config_table.h"
#include "core/device.h"
#include "core/isis.h"
#include "core/messages.h"
#include "core/module_pipe.h"
#include "core/persistence/ini_key_list.h"
#include "core/persistence/ini_section_builder.h"
#include "core/preview_page.h"
#include "core/scoped.h"
#include "core/tag_pointers.h"
#include "core/thresholder.h"
#include "core/values.h"
#include "platform/kernel_handles.h"

class SDKTagBaseC;
class SDKQueueC;
class SDKMaxByteQueueC;
class SDKScanQueueC;
class SDKCustCtrlC;
class SDKBarcodeTypeListC;
class CIPManager;
class CGammaManager;
class CBaseFilter;
class CFilterManager;
class CLockManager;
class SDKHelpC;
class SDKCtrlClassRegistrarC;
class SDKModelessDlgParamsC;
class SDKLocScopeC;
struct ModelessDialogRequest;
struct DialogPanelRecord;

// Scan geometry: the axes, and what the operations answer.
constexpr int32_t GEOMETRY_VERTICAL = 0;
constexpr int32_t GEOMETRY_HORIZONTAL = 1;

struct WindowExtentLimits {
    SDKRatC minimum;  // inches
    SDKRatC maximum;
};

struct WindowPixels {
    int32_t minimum = 0;  // the smallest extent, rounded up to the granule (never above maximum)
    int32_t maximum = 0;  // the largest extent, rounded down to the granule
    int32_t granule = 1;  // of the extent
    int32_t offsetGranule = 1;
};

// One row of the tag table: the tag and its ISIS id (0 until the driver stores it).
struct SDKTagEntry {
    SDKTagBaseC* tag;
    uint16_t wTagID;
};

// Scan states, moved by the page pipeline; the dispatcher reads them. ScanIdle: no batch.
// ScanStart: the batch's threads run and the host waits for a page. ScanTags: the page's window
// start was met and its tags are being forwarded. ScanData: its data is being handed out.
enum ScanState : int32_t { ScanIdle = 0, ScanStart = 1, ScanTags = 2, ScanData = 3 };

// The scan loop's state: the scan thread's while a batch runs. The loop and the driver's
// source, window and separator steps that its callbacks call move it (scan_loop.cpp).
struct ScanLoopState {
    int32_t numberOfPages = 0;  // m_iNumberOfPages: sides still to scan; -1 no limit
    bool front = true;
    bool duplex = false;
    int32_t window = 0;  // 0 without per-side windows; 1, 2, ... front; -1, -2, ... back
    bool batchContinue = true;
    bool pageHasData = true;
    bool separatorAtPage = false;
    bool restart = false;         // the next batch start follows a separator
    bool simulateNopage = false;  // a separator step ends the batch as if the paper ran out
    int32_t detectJobSeparator = 0;
    // Sides of one sheet.
    int32_t SheetSides() const { return duplex ? 2 : 1; }
};

// The scan flags word: why a batch was started. The scan loop hands it to every callback.
constexpr uint32_t SCAN_FLAG_PAPER_QUESTION = 0x1000;  // only to answer PIX_DRV_STACK
constexpr uint32_t SCAN_FLAG_START_PAGE = 0x2000;      // for the host's start-page message

// The paint callback of PIX_DRV_SET_PAINT_CALLBACK: (event, 0, user value).
using PaintCallback = int32_t(ISISAPI*)(int32_t event, int32_t reserved, int32_t userValue);
constexpr int32_t PAINT_EVENT_INSTALLED = 1;
constexpr int32_t PAINT_EVENT_REMOVED = 2;

// How the preview's haze veils what lies outside the current scan area: fixed for the life of the
// driver.
struct HazeSettings {
    bool hazeOn = true;
    bool innerHazeOn = true;
    int32_t outerAlpha = 128;      // over the whole preview
    int32_t innerBaseAlpha = 144;  // once more over the first other area ...
    int32_t innerAlphaStep = 16;   // ... and this much more over each later one
};

// The colour-pick word while no preview picks a colour.
constexpr int32_t COLOR_PICK_IDLE = 654321;

// The dialogs a driver names templates for (GetDialogTemplate).
constexpr int32_t DIALOG_KIND_SETTINGS = 0;
constexpr int32_t DIALOG_KIND_MORE_SETTINGS = 1;
constexpr int32_t DIALOG_KIND_EXTENDED = 2;

// DialogFlags: what the caller of a dialog asks of it; the running dialog's word is the driver's
// dialog flags word (DialogFlags()).
namespace DialogFlag {
constexpr int32_t ShowOptionalButtons = 0x02;  // the push-dialog buttons marked optional
constexpr int32_t ReportCancel = 0x04;         // a cancelled modal dialog answers PIX_ERR_CANCEL
constexpr int32_t NoTransaction = 0x20;        // the values are not saved, restored or flushed
constexpr int32_t PropertySheet = 0x80;        // the text is a list of property pages
constexpr int32_t NoDefaultButton = 0x100;     // sheet: no "Default" button
constexpr int32_t CopyButton = 0x200;          // sheet: a "Copy" button
constexpr int32_t OpenOnSecondPage = 0x400;    // sheet: opens on page index 1, not the last one shown
constexpr int32_t HelpButton = 0x2000;         // sheet: a Help button where HTML help is available
constexpr int32_t ApplyButton = 0x4000;        // sheet: an Apply button
constexpr int32_t PresetFolderCopy = 0x800;    // work on a copy of the presets folder
constexpr int32_t NoPresetFolderCopy = 0x1000; // a model's template operation adds no PresetFolderCopy
}  // namespace DialogFlag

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

    // Life cycle (lifecycle.cpp) ----------------------------------------------------------------
    // Finds the model and device the driver serves, or raises: at the start of every start.
    virtual void CheckConfiguration();
    // A model may refuse a device that answers its match pattern.
    virtual bool IsDeviceAccepted(const char* /*pattern*/) { return true; }
    // Empties the application queue of a batch that is still open.
    virtual void ScanAheadClearInternal();
    // What a start makes: null before the first start and after the end.
    CIPManager* GetIPManager() const { return m_pIPManager.get(); }
    virtual CGammaManager* GetGammaManager() { return m_pGammaManager.get(); }
    SDKHelpC& Help();
    const SDKThresholderC& Thresholder() const { return m_thresholder; }
    virtual void AfterHelpSetup() {}

    // Dialogs (the dialog engine supplies them) -------------------------------------------------
    virtual int32_t SetDialog(HWND parent, int32_t flags);
    virtual int32_t SetMoreDialog(HWND parent);
    virtual int32_t AboutDialog(HWND parent);
    virtual int32_t AreaDialog(HWND parent, int32_t flags);
    // The modeless dialogs take the host's request record, which they fill in place.
    virtual int32_t ExtendedDialog(HWND parent, ModelessDialogRequest* request);
    virtual int32_t WiaDialog(HWND parent, ModelessDialogRequest* request);
    // The device choice: the chosen device is applied however the dialog ends; a cancel
    // answers PIX_ERR_CANCEL.
    virtual int32_t ConfigureDialog(HWND parent);
    // The network set-up dialog of PIX_DRV_NETWORK_OPENDIALOG.
    int32_t NetworkOpenDialog(int32_t parent, int32_t flags) override;
    // Runs a dialog template of the module by name, modally, in a transaction of every tag's
    // value (unless DialogFlag::NoTransaction): 0 after OK; after a cancel PIX_ERR_CANCEL with
    // DialogFlag::ReportCancel, else 0; after a failure the dialog system's answer (-1 when the
    // template cannot be made). The values are back as they were after a cancel or failure.
    virtual int32_t DoDialog(HWND parent, const char* dialog, int32_t flags);
    // Calls the dialog's exported "<name>_exitcancel" handler, when the module has one.
    void CallExitCancel(const char* name);
    // A template opened from inside a running dialog (a push control's), owned by `owner`: as
    // DoDialog, in a transaction of its own under the running dialog's flags, but with the
    // classes and resources of the dialog already open. 0 after OK, else the dialog's answer.
    int32_t DoDialogInDialog(HWND owner, const char* dialog);

    // Modeless dialogs and property sheets (ui/dialogs/) ---------------------------------------
    // Opens a template, or with DialogFlag::PropertySheet a page list, without waiting for it:
    // the window goes to the request's first field (0 when none could be made); answers 0.
    virtual int32_t DoModelessDialog(HWND parent, const char* dialog, ModelessDialogRequest* request,
                                     int32_t flags);
    // Ends a modeless dialog's transaction and side push, and runs its exitcancel handler.
    static void EndModelessDialog(SDKDriverBaseC* driver, SDKModelessDlgParamsC* params, bool cancelled);
    // A modeless dialog cancelled after its message returned puts back the values it saved when
    // it opened, all but UseOldAffects: that rule is the host's again, and the message that
    // opened the dialog had it switched off while the values were saved.
    void RestoreModelessValues(int32_t& savedValues);
    // Whether templates are mirrored for right-to-left languages before they are made.
    virtual bool UsesTemplatePatch() { return false; }
    // Sets WS_EX_LAYOUTRTL in the module's template of that name: 0, -1 when there is no such
    // template, -2 when it cannot be loaded or changed.
    virtual int32_t PatchDialogTemplate(const char* name);
    // The sheet's Default, Copy and page events.
    virtual int32_t RestoreDefaults(HWND page, const char* pageTemplate);
    virtual void OnPropertyPageActivate(HWND page, const char* pageTemplate);
    virtual void OnPropertyPageKillActive(HWND page, const char* pageTemplate);
    // The sheet's buttons in their row: those before DIALOG_BUTTON_SEPARATOR on the left, the
    // others on the right; zero-terminated.
    virtual const int32_t* GetDialogButtonIds();
    virtual int32_t OnCopyButton(HWND /*page*/, const char* /*pageTemplate*/) { return 0; }
    virtual void OnSheetDestroy() {}
    // A page's activate handler may refuse the Default button for that page.
    virtual void DisableDefaultButton() { m_dialog.defaultsAllowed = false; }
    void AllowDefaultButton() { m_dialog.defaultsAllowed = true; }
    bool IsDefaultButtonAllowed() const { return m_dialog.defaultsAllowed; }
    // The preview control follows the tags while its page is the active one.
    void SetPreviewPageActive(int32_t& value);
    // Docked panels of the sheets; each does nothing and answers 0 before the driver started.
    virtual int32_t AddDialogPanel(DialogPanelRecord* record);
    virtual int32_t AddClosePanel(const char* templateName, int32_t flags, const char* frameText);
    virtual int32_t DefineDialogPanels(const char* text);
    void SetTagDebugMode() { m_dialog.tagDebugMode = true; }
    // The first dialog to open registers the control classes and the last to close lets
    // them go (ui/dialogs/dialog_runner.cpp).
    void EnterDialog();
    void LeaveDialog();
    int32_t DialogNesting() const { return m_dialog.nesting; }
    void SetDialogFlags(int32_t flags) { m_dialog.flags = flags; }
    bool IsPresetCopyMode() const { return m_dialog.presetCopy != 0; }
    void LeavePresetCopyMode() { m_dialog.presetCopy = 0; }
    // The one modeless dialog's parameters and its localisation scope, kept until it ends.
    SDKModelessDlgParamsC& ModelessParams();
    void OpenModelessLocalization();
    void CloseModelessLocalization();
    void ForgetModelessLocalization();

    // Dialog engine (ui/) -------------------------------------------------------------------
    // The running dialog's DialogFlags.
    int32_t DialogFlags() const { return m_dialog.flags; }
    // Controls show the tags' ids in place of their texts (a developer's view of a dialog).
    bool TagDebugMode() const { return m_dialog.tagDebugMode; }
    void SetCurrentDialogWindow(HWND window) { m_dialog.currentWindow = window; }
    // A scan started by the start-page message is running: every control is disabled.
    bool IsSnapshotActive() const { return m_scan.snapshot.load(); }
    // The refresh of every control that is running now was forced (UpdateControls(true)).
    bool IsForcingControlRefresh() const { return m_dialog.refreshing; }
    // The live controls of every open dialog, the newest first (ui/controls/control_list.cpp).
    // A control adds itself when its window is created and removes itself when it goes.
    void AddControl(SDKCustCtrlC* control);
    void RemoveControl(SDKCustCtrlC* control);
    SDKCustCtrlC* FirstControl() const { return m_dialog.controls; }
    // HTML help: shows the topic of a dialog or page (ui/dialogs/help.cpp); always 0.
    virtual int32_t ShowPageHelp(HWND window, const char* topic);
    // Fills in a tooltip's request for its tool's text (ui/dialogs/tooltips.cpp); leaves other
    // notifications alone.
    virtual void GetToolTipText(NMHDR* header);
    // The periodic status poll of the timer controls (ui/controls/timer.cpp). The model reads
    // the device's state in PollStatus and clears the poll-changed mark when nothing changed,
    // so that the controls are left as they are.
    virtual void PollStatus() {}
    void ClearPollChanged() { m_dialog.pollChanged = false; }
    // Polls with the tags read as the scan thread reads them, then refreshes every control
    // unless the poll cleared the mark.
    void RunStatusPoll();
    // The refresh after a status poll is running: a tag's control may keep its state through
    // it (SDKTagBaseC::RefreshOnPoll).
    bool IsPollRefresh() const { return m_dialog.pollRefresh; }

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

    // Tag files (persistence/tag_files.cpp). The section a tag file uses when none is named:
    // the module's base name, "-" and the ScannerID text when the driver has that tag.
    std::string GetDefaultTagSection();
    // The file operations' own callbacks keep the entries in the driver's section builder and
    // read them from its key list; `data` is not used.
    int32_t WriteIniValue(const char* key, const char* value, void* data);
    int32_t ReadIniValue(const char* key, const char* defaultText, char* buffer, int32_t size, void* data);

    // Presets (presets/): one ".IDP" file per preset in a folder per module and scanner, and the
    // read-only "[Default]" preset. The preset tags must exist (else PIX_ERR_NOTAG).
    std::string GetPresetFolder();
    // The folder, the name with the characters a file name must not hold replaced, ".IDP";
    // within MAX_PATH.
    std::string GetPresetFileName(const char* name);
    bool PresetExists(const char* name);
    // A name not yet used, made from `name` by a "[2]", "[3]" ... of its own.
    std::string GetPresetDisplayName(const char* name);
    // The selectable presets: "[Default]" first, then those of the folder, at most `maximum`.
    std::vector<SDKAsciiChoiceItemC> BuildProfileList(size_t maximum);
    // Writes the "[Default]" preset from every tag's default, keeping the current values when
    // `keep` is set (else every tag is left at its default).
    int32_t GetDefaultPreset(bool keep);
    // Saves under the selected preset's name (parts as for ProfileSave).
    int32_t ProfileSaveSelected(int32_t parts);
    // Loads the selected preset and its description.
    int32_t ReadPresetDescription();
    int32_t WritePresetDescription(const char* text, const char* file);
    int32_t DeleteSelectedPreset();
    // True when the two preset files differ in a key that counts (IsPresetKeyDifference).
    bool CompareProfileINIFiles(const char* fileA, const char* fileB);
    // The current settings differ from those of the preset's file (false without the file).
    bool SettingsDifferFromPreset(const std::string& name);
    // The name the preset selection holds (not the one it shows: that may be a new name for
    // changed settings).
    std::string SelectedPresetName();
    // The name the preset selection shows, as a user reads it: for changed settings, the new
    // name they would be saved under ("Office[2]").
    std::string ShownPresetName();
    virtual bool IsPresetKeyDifference(const char* /*key*/, const char* /*valueA*/, const char* /*valueB*/) {
        return true;
    }
    // What the preset page's buttons and the "Save Preset" dialog run.
    int32_t ProfileNew(HWND window);
    int32_t ProfileDeleteConfirm(HWND window);
    int32_t ProfileImportDialog(HWND owner);
    virtual int32_t ProfileNewStart(HWND /*window*/) { return 0; }
    int32_t ProfileNewExit(HWND window);
    // A settings dialog works on the presets with a copy of their folder beside it, so that a
    // cancel can put the folder back as it was.
    void CopyPresetsToTemp();
    void CopyPresetsFromTemp();
    void RemovePresetTemp();

    // Counters, gamma and dither -----------------------------------------------------------
    virtual int32_t SendGamma(int32_t lParam1);
    virtual int32_t SendDither(int32_t lParam1);
    virtual int32_t ReadGammaFile(int32_t lParam1, int32_t lParam2);
    virtual int32_t ReadDitherFile(int32_t lParam1, int32_t lParam2);
    virtual void GetCounterTags(int32_t lParam1, int32_t lParam2);
    virtual void SetCounterTags(int32_t lParam2);
    // The model's hooks that hand a gamma table or a dither pattern to its scanner.
    virtual int32_t SendGammaToDevice(SDKTagBaseC* /*gamma*/) { return 0; }
    virtual int32_t SendDitherToDevice(SDKTagBaseC* /*dither*/) { return 0; }
    // The user interface's file readers: a table (and its entry count) or a pattern (and its
    // two dimensions) from a file the user picks. Only the table or pattern must exist.
    virtual int32_t LoadGammaTable(SDKTagBaseC* table, SDKTagBaseC* count, HWND owner);
    virtual int32_t LoadDitherPattern(SDKTagBaseC* pattern, SDKTagBaseC* height, SDKTagBaseC* width, HWND owner);
    virtual int32_t EndorserPrintString(int32_t /*lParam2*/) { return 0; }
    // The gamma editor's operations (ui/gamma/), which its dialog's exported functions reach
    // (`window` is the push control's or the page's). The views' window functions take the view
    // number of their "SDKOwnerDraw" window's text, the window and its message.
    virtual int32_t HistogramControlProc(int32_t number, int32_t window, int32_t message, int32_t wParam,
                                         int32_t lParam);
    virtual int32_t GammaListDblClk(HWND window);
    virtual int32_t GammaControlProc(int32_t number, int32_t window, int32_t message, int32_t wParam,
                                     int32_t lParam);
    virtual int32_t GammaLoad(HWND window);
    virtual int32_t GammaSave(HWND window);
    virtual int32_t GammaDelete(HWND window);
    virtual int32_t GammaLoadStart(HWND window);
    virtual int32_t GammaReset(HWND window);

    // Network set-up and sharing ---------------------------------------------------------
    virtual int32_t NetworkShareScanner(int32_t lParam2);
    virtual int32_t NetworkStopSharing(int32_t lParam1, int32_t lParam2);
    virtual int32_t NetworkAddConfig(int32_t lParam2);
    virtual int32_t NetworkDeleteConfig(int32_t lParam2);
    // The network set-up sheet (the driver's network page list) for `window`, without a tag
    // transaction; the sheet's answer.
    virtual int32_t NetworkSetupDialog(HWND window, int32_t flags);

    // Scan loop callbacks (src/pipeline/) ------------------------------------------------------
    // The scan thread runs ScanPages once a batch; it calls the model's steps below in the order
    // the scan loop gives. Each step reports failure by raising an ISIS code; ScanReadData ends
    // a page by raising PIX_ERR_ENDZONE and hands each piece of data out through `message`.
    // `flags` is the scan flags word (SCAN_FLAG_...).
    virtual void ScanPages(int32_t pages, uint32_t flags);
    virtual bool ChooseScanSource(uint32_t flags, bool& tryFlatbed);
    virtual void AdvanceWindow(uint32_t flags);
    virtual void ScanBatchStart(uint32_t /*flags*/) {}
    virtual void ScanBatchFinish(uint32_t /*flags*/) {}
    virtual int32_t MapScanError(int32_t /*code*/) { return 0; }
    virtual bool ScanPageLoaded(uint32_t /*flags*/) { return true; }
    virtual void ScanPageStart(uint32_t /*flags*/) {}
    virtual void ScanPageFinish(uint32_t /*flags*/) {}
    virtual void ScanPageCleanup(uint32_t /*flags*/) {}
    virtual void OnPutDataResult(int32_t /*code*/) {}
    virtual void ScanReadData(std::unique_ptr<SDKMsgC>& /*message*/, uint32_t /*flags*/) {}
    virtual void ScanReadFirstData(std::unique_ptr<SDKMsgC>& /*message*/, uint32_t /*flags*/) {}
    virtual void ScanCancel(uint32_t /*flags*/) {}
    virtual void ScanStop(uint32_t /*flags*/) {}
    // The framework's page tags; a model's override calls it first.
    virtual void ScanForwardTags(uint32_t flags);
    // Batch separators: a model's callbacks may call these while a page runs (scan_loop.cpp).
    virtual void HandleBatchSep(uint32_t flags);
    virtual void ApplyPageEndAction();
    virtual void QueueSeparatorPage(uint32_t flags);
    void SignalJobSeparator(bool noEject);
    // Writes the tags held back until the end of the page into the scan thread's tags, then
    // sends them after the page.
    void ReplayEndOfPageTags(uint32_t flags);
    // Forgets the tags an earlier batch held back: at the start of every batch.
    void DiscardEndOfPageTags();
    // The scan queue: the scan thread writes every message of a batch here.
    SDKScanQueueC& ScanQueue();

    // Page pipeline handlers of the host's page and data messages --------------------------
    virtual void StartPage(bool start);
    virtual int32_t EStack(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    virtual int32_t PutData(int32_t data, int32_t lParam1, int32_t lParam1High);
    virtual void Forward(int32_t lParam1);
    virtual int32_t PageLoaded(int32_t flags);
    virtual int32_t ScanAheadClear();
    // Drains the given queue to the end of its batch without ending the scan (a filter stage's
    // own queue).
    void ScanAheadClearInternal(SDKQueueC& queue);

    // Scan start and scan threads (src/pipeline/scan/) ---------------------------------------
    // Requests of the host's thread, read by the scan loop between its steps.
    virtual void SetScanCancel();
    virtual void SignalScanThreadStarted();
    // Ends the threads of a batch; blocks until every one has ended.
    void ScanCleanup();
    // True while a filter stage's thread runs; the handles of those that have ended are closed.
    bool IsFilterStageRunning();
    // The side selector (and the sub-window selector) back to 0: after every scan and every
    // error passed to the host.
    virtual void ResetWindowTags();
    // Called once per scan start on the host's thread, which counts as the scan thread then.
    virtual void OnScanStart() {}
    virtual void OnScanThreadEnd() {}
    // The filter stage a batch needs for the processing the host asked for; empty for none.
    virtual std::string GetFilterPipe();

    // Filter stages (src/pipeline/filters/) --------------------------------------------------
    // The filter thread's body: FilterPages, inside COM when image processing is on.
    virtual void FilterThread();
    // The bodies of the custom and post filter threads, which pass pages through unchanged
    // between their own queues.
    virtual void CustomFilterPages();
    virtual void PostFilterPages();
    // Plays one page image out into `queue` through "FROMPIXM" and the filter-chain sink,
    // followed by a window done, a next page and a scan done.
    virtual int32_t RunPixmapPipe(uint32_t page, SDKQueueC& queue);
    // Fills the filter manager from the filter list, at every scan start.
    virtual void LoadFilterList();
    // Hands a filter (or a group) to the filter manager, which owns it from then on.
    virtual int32_t AddFilter(std::unique_ptr<CBaseFilter> filter);
    // Makes the filter thread's work the filter manager's next member.
    virtual void AddMainFilter();
    CFilterManager& FilterManager();
    // One page-image filter at a time works on a page image.
    CLockManager& ImageLock();
    // Tag messages met by the host's handlers are written into the driver's tag of their id
    // (when it is sticky) and, with `passOn`, sent down the module chain first. Each deletes
    // the message and raises a non-zero result of the chain.
    // Any of the three below, by the message's type.
    void ApplyTagMessage(std::unique_ptr<SDKMsgC> message, bool passOn);
    void ApplyTagLongMessage(std::unique_ptr<SDKMsgC> message, bool passOn);
    void ApplyTagRatMessage(std::unique_ptr<SDKMsgC> message, bool passOn);
    void ApplyTagAsciiMessage(std::unique_ptr<SDKMsgC> message, bool passOn);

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
    // While a scope of SettingAllTags lives, the driver writes every tag at once (a tag file or
    // preset coming back, the defaults of a start): the tags' rules let every value through and
    // hold back what reacts to one write. Scopes nest.
    bool IsSettingAll() const { return m_bSettingAll; }
    [[nodiscard]] ScopedValue<bool> SettingAllTags() { return ScopedValue<bool>(m_bSettingAll, true); }
    // True on the scan thread while it works on the snapshot value set.
    bool UsesScanValueSet() const;
    bool IsScanThread() const;
    SDKTagBaseC* WindowTag() const { return m_tags.window; }
    // The tags the framework reads by pointer, as the last start found them.
    const SDKTagPointers& FrameworkTags() const { return m_tags; }
    PixHandleBlock* HandleBlock() const { return m_pBlock; }
    void SetHandleBlock(PixHandleBlock* block) { m_pBlock = block; }
    uint16_t HostErrorWord() const { return m_wHostError; }
    HWND CurrentDialogWindow() const { return m_dialog.currentWindow; }
    const std::string& ModuleBaseNameUpper() const { return m_moduleBaseNameUpper; }
    // The localisation scopes open on this driver (SDKLocScopeC, host's thread): the first to
    // open selects the module's translations and the last to close lets them go. Each answers
    // whether it was that scope.
    bool EnterLocalization() { return m_lLocalizationNesting++ == 0; }
    bool LeaveLocalization() { return --m_lLocalizationNesting == 0; }
    bool TakeDeviceLockRelease();  // true once after a start marked the lock for release
    bool IsDriverStarted() const { return m_bDriverStarted; }
    // What the model's scanner can do, as the last start read it from the model's table.
    const SDKCapabilities& Capabilities() const { return m_caps; }

    // Small operations of the driver base ----------------------------------------------------
    int32_t GetRelativeOrientation();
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
    void ClearReservedFlag() { m_bReservedFlag = false; }
    // The driver module's instance.
    HINSTANCE GetInstance() const;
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

    // Pixel class (pixel_class.cpp) ----------------------------------------------------------
    // The class of the format the host set: PIXEL_BITONAL, PIXEL_GREY or PIXEL_COLOUR, palette
    // images counting as colour where the model allows them.
    int32_t GetPixelClass();
    bool IsPixelClass(int32_t pixelClass);
    // While one lives, GetPixelClass answers its thread the class it worked out first: a text
    // written to a tag is looked for among many choice texts, and each may ask for it. A hold
    // inside another changes nothing.
    class PixelClassHold {
    public:
        explicit PixelClassHold(SDKDriverBaseC* driver);
        ~PixelClassHold();
        PixelClassHold(const PixelClassHold&) = delete;
        PixelClassHold& operator=(const PixelClassHold&) = delete;

    private:
        SDKDriverBaseC* m_driver;
    };

    // Citrix channel name (transport/network/citrix_channel_name.cpp) -------------------------
    // Fills an empty `buffer` (CITRIX_CHANNEL_NAME_SIZE bytes) with the name of the Citrix
    // channel, made once per process from the module's base name; a buffer that holds a name
    // keeps it. Both ends of the channel, driver object or not, take it from here.
    static constexpr size_t CITRIX_CHANNEL_NAME_SIZE = 8;  // seven capitals and the terminator
    static void CitrixChannelName(char* buffer);

    // Preview scan (ui/dialogs/preview_scan.cpp) ----------------------------------------------
    // Scans the preview pages with every tag's value put back afterwards, and hands the page
    // the preview shows to the driver's own paint callback; a failure leaves no pages and no
    // paint callback. 0 or the first ISIS code met.
    int32_t PreviewScan();
    // Scans one page image per window the scan settings ask for into `pages`.
    int32_t ScanPreviewPages(std::vector<WindowPixmPage>& pages);
    // Sends the preview scan's settings down the host's pipe.
    virtual void PreparePreviewScan();
    // The page image of the last preview page with that number; 0 when none.
    uint32_t GetWindowPage(int32_t number) const;
    const std::vector<WindowPixmPage>& PreviewPages() const { return m_previewPages; }
    // The preview control among the live controls; none until the dialogs make controls.
    SDKCustCtrlC* GetPreviewControl();
    // A preview was just taken: the preview control skips its next refresh, which takes the mark.
    void MarkPreviewTaken() { m_dialog.previewTaken = true; }
    bool TakePreviewTaken() { return std::exchange(m_dialog.previewTaken, false); }
    // A scan that a dialog ran is over: the controls may be used again.
    void ClearSnapshotFlag() { m_scan.snapshot = false; }
    // The in-dialog word, set for the life of the scope.
    [[nodiscard]] ScopedValue<int32_t> InDialogWordScope(int32_t value) {
        return ScopedValue<int32_t>(m_dialog.inDialog, value);
    }

    // Colour picking (ui/preview/colour_pick.cpp) ---------------------------------------------
    // Colour picking on the preview: the preview control begins (or ends, keeping the colour
    // when `keep` is non-zero) picking, the preview relayout is asked for and every control
    // refreshed. Both answer 0.
    int32_t BeginSelectColor();
    int32_t EndSelectColor(int32_t keep);
    // The third argument of the paint callback's pick request; this driver has none to give.
    virtual int32_t GetColorPickContext(int32_t* value);
    // COLOR_PICK_IDLE, or the pick mode of the preview that is picking.
    int32_t ColorPickWord() const { return m_lColorPickWord; }
    void SetColorPickWord(int32_t word) { m_lColorPickWord = word; }

    // The preview (ui/preview/) -----------------------------------------------------------
    // The host's paint callback (PIX_DRV_SET_PAINT_CALLBACK) and its user value; none: null.
    PaintCallback CurrentPaintCallback() const { return m_pPaintCallback; }
    int32_t PaintUserValue() const { return m_lPaintUserValue; }
    // A callback that refused to open is not called again.
    void ForgetPaintCallback() { m_pPaintCallback = nullptr; }
    // The preview lays itself out anew at its next refresh, changed tags or not.
    void SetPreviewRelayout() { m_dialog.previewRelayout = true; }
    bool TakePreviewRelayout() { return std::exchange(m_dialog.previewRelayout, false); }
    const HazeSettings& Haze() const { return m_haze; }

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

    // Scan geometry (geometry.cpp) -----------------------------------------------------------
    // The host gives the scan window in inches, at a resolution and in an orientation; the
    // scanner takes whole pixels aligned to granules within the model's limits. An axis is
    // GEOMETRY_HORIZONTAL (XResolution, XPositionInch, ImageWidthInch) or GEOMETRY_VERTICAL.
    virtual SDKRatC GetMinWidthInches();
    virtual SDKRatC GetMinLengthInches();
    // The chosen page can be scanned turned a quarter.
    virtual bool PageFitsSideways();
    // Granules in pixels: index 0 across the scan line, 1 along it.
    virtual int32_t GetOffsetGranule(int32_t index);
    virtual int32_t GetWidthGranule(int32_t index);
    // The smallest and largest window extent on the axis, in inches, for the chosen page.
    virtual WindowExtentLimits GetPageExtentLimits(int32_t axis);
    // The window extent limits on the axis in pixels, with its granules.
    virtual WindowPixels GetWindowPixels(int32_t axis);
    // The host's window on the axis in pixels: the aligned offset, or with `extent` the
    // aligned extent, which still covers the window the host set.
    virtual int32_t GetHostWindowPixels(int32_t axis, bool extent);
    // The offset or extent as the scanner receives them, turned with the orientations.
    virtual int32_t GetScannerWindowPixels(int32_t axis, bool extent);
    // Bits per pixel as the byte granules count them: 1, 2, 4, 8 or 16.
    int32_t GetBitsPerPixelRounded();
    // The in-dialog word itself; some rules tell one dialog level from another.
    int32_t InDialogWord() const { return m_dialog.inDialog; }
    // The driver has picked its section of the model's configuration table.
    bool HasModelConfiguration() const { return m_lConfigSection != -1; }

    // Image processing (image_processing.cpp) ------------------------------------------------
    // The page is to be filtered, read for codes, cropped of its border or deskewed after the
    // scan; the scanner is then asked for data the processing can work on.
    bool IsImageProcessingEnabled();

    // Model configuration (config/capabilities.cpp) ------------------------------------------
    // The model's table of numbered settings; the framework only reads it.
    virtual ConfigRow* GetConfigTable() = 0;
    // Rebuild the capability record (and with it the page sizes) from the model's section of
    // the table; both answer 0.
    virtual int32_t LoadCapabilities();
    virtual int32_t LoadPageSizes();
    // Whether the feeder bit of the feature word may stay; a model may refuse it, and with it
    // the feature bits up to 16.
    virtual bool KeepFeatureBit2(uint32_t featureWord) { return (featureWord & FeatureBit::Feeder) != 0; }
    // Modes that every host understands: 1-bit, 4-bit and 8-bit grey, 24-bit colour, palettes.
    static bool IsStandardMode(uint32_t mode);
    // Palette images: the model offers a palette and its palette options switch them on.
    bool AllowsPaletteImages() const;
    // A reader of the model's table bound to a section; ModelConfig reads the model's own
    // section, which CheckConfiguration finds (every key gives its default before that).
    SDKConfigTableC ConfigSection(int32_t section) { return SDKConfigTableC(GetConfigTable(), section); }
    SDKConfigTableC ModelConfig() { return ConfigSection(m_lConfigSection); }

    // Device choice and host interface (device_choice.cpp) ------------------------------------
    // Set while a scope of ListingDevices lives: the scanner-choice tag walks the transports for
    // its list, and the transports skip their device probes.
    bool IsListingDevices() const { return m_bListingDevices; }
    [[nodiscard]] ScopedValue<bool> ListingDevices() { return ScopedValue<bool>(m_bListingDevices, true); }
    // The device layer is initialised once per driver, by whichever comes first: a start, the
    // device list or a served connection; the driver's end terminates it. The first form also
    // sets the time-out of the model's options for the device's commands; both answer whether
    // this call initialised the layer.
    bool InitializeDeviceLayer();
    bool InitializeDeviceLayerWithoutTimeout();
    // The section of the model's configuration table the driver works with; -1 before one is
    // found. CheckConfiguration selects the model's; a scope of UsingConfigSection reads
    // another for its life (a match against the options of the device list).
    int32_t ConfigSectionId() const { return m_lConfigSection; }
    void SelectConfigSection(int32_t section) { m_lConfigSection = section; }
    [[nodiscard]] ScopedValue<int32_t> UsingConfigSection(int32_t section) {
        return ScopedValue<int32_t>(m_lConfigSection, section);
    }
    // 0 lets the user switch networking off, 1 keeps it on, any other value keeps it off.
    virtual int32_t GetNetworkingPolicy() { return 0; }
    // Names the template of a dialog kind (DIALOG_KIND_...); `isSheet` tells a property-page
    // list from a single template, and a model may add dialog flags.
    virtual void GetDialogTemplate(int32_t kind, std::string& text, bool& isSheet, int32_t& flags);
    // Asks a running scan to stop after the current page; the scan thread reads the request
    // between pages. Every scan start clears it.
    virtual void SetScanStop();
    bool IsScanStopRequested() const { return m_bScanStop.load(); }
    // The host's thread has cancelled the scan; every scan start clears it.
    bool IsScanCancelRequested() const { return m_bScanCancel.load(); }
    // The host's yield procedure (an address; 0 for none), which the page queues call while
    // they wait.
    void SetYieldProc(uint32_t address) { m_yieldProc = address; }
    uint32_t YieldProc() const { return m_yieldProc.load(); }
    // How many pages the scan queue holds scanned ahead of the host.
    virtual int32_t GetPagesAhead();

protected:
    // The tags the framework reads by pointer, looked up once.
    using TagPointers = SDKTagPointers;

    struct DialogState {
        int32_t nesting = 0;
        HWND currentWindow = nullptr;
        int32_t flags = 0;
        int32_t inDialog = 0;
        int32_t presetCopy = 0;
        bool previewRelayout = false;
        bool refreshing = false;
        bool tagDebugMode = false;
        bool previewTaken = false;
        bool pollChanged = false;
        bool pollRefresh = false;
        bool defaultsAllowed = true;  // the sheet's Default button, as the page's handler left it
        SDKCustCtrlC* controls = nullptr;  // the newest live control; the list runs through them
    };

    struct ScanStatus {
        std::atomic<int32_t> state{ScanIdle};
        std::atomic<bool> snapshot{false};
        std::atomic<bool> busy{false};
        std::atomic<DWORD> threadId{0};
        std::atomic<uint32_t> startTime{0};
        std::atomic<uint32_t> lastMessageTime{0};
        // The last no-page answer the host was given: the paper question answers "no paper"
        // for the no-page time-out after it.
        std::atomic<uint32_t> paperCheckTime{0};
    };

    // How the host's thread set the batch up (scan start); the scan thread reads it once its
    // thread has started.
    struct ScanSetup {
        int32_t pagesToScan = 1;  // dwPagesToScan: -1 no limit
        uint32_t flags = 0;       // SCAN_FLAG_...
        bool scanAhead = true;    // off: the host asks for every page itself
        bool blankPageDeleted = false;
        bool nopageAfterBlank = false;
        int32_t pagesCleared = 0;  // pages the scan-ahead clears of this scan threw away
    };

    // The page queues. The scan queue is the top of its conversion layers; the application
    // queue is the one the host's handlers read, chosen at every scan start.
    struct PageQueues {
        PageQueues();  // pipeline/scan/scan_start.cpp, where the classes are known
        ~PageQueues();
        std::unique_ptr<SDKScanQueueC> scan;
        std::unique_ptr<SDKMaxByteQueueC> filterOutput;
        std::unique_ptr<SDKMaxByteQueueC> alternativeSource;
        std::unique_ptr<SDKQueueC> endOfPageTags;  // tag messages held until the page has ended
        std::unique_ptr<SDKMaxByteQueueC> customFilterOutput;
        std::unique_ptr<SDKMaxByteQueueC> postFilterOutput;
        SDKQueueC* app = nullptr;  // AppQueue
        // The stages' own ends, wired at every scan start; null where a stage does not run.
        SDKQueueC* filterInput = nullptr;
        SDKQueueC* filterOutputEnd = nullptr;
        SDKQueueC* customFilterInput = nullptr;
        SDKQueueC* customFilterOutputEnd = nullptr;
        SDKQueueC* postFilterInput = nullptr;
        SDKQueueC* postFilterOutputEnd = nullptr;
    };

    // The stages of a batch. This model runs none of the switched stages: the driver only
    // clears the switches.
    struct StageSwitches {
        bool customFilter = false;
        bool postFilter = false;
        bool directRead = false;  // the host reads the scan queue itself
        bool alternativeSource = false;
        bool mainFilterAdded = false;
    };

    // The threads of a batch, from the scan start to ScanCleanup (host's thread).
    struct ScanThreads {
        OwnedHandle scan;
        OwnedHandle filter;
        OwnedHandle customFilter;
        OwnedHandle postFilter;
        // The two events of a filter run, none without a filter thread: the scan thread has
        // started; the filter thread is done with COM and the page-image library.
        OwnedHandle scanStarted;
        OwnedHandle ipDone;
    };

    // The host's side of the page being read.
    struct CurrentPage {
        std::unique_ptr<SDKMsgC> message;  // a data message partly handed out, or a kept error
        uint32_t offset = 0;               // bytes of the data message already handed out
        // The page met its end; until the host starts its next page, no request reads on,
        // even when a paper question has already started that page.
        bool ended = false;
    };

    struct Chain {
        std::array<ChainEntry, 4> rows{};
        int32_t index = 0;
        ChainEntry& Current() { return rows[static_cast<size_t>(index)]; }
    };

    // Dispatch steps.
    int32_t Dispatch(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
    // The case table of Dispatch: hands the message to its handler, or down the chain.
    int32_t RouteMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2);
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

    // Counters: waits while a scan is busy, at most five seconds; false when it still is.
    bool WaitForScanToSettle();

    // Life-cycle steps.
    void InitializeFrameworkTags();
    void InitializeModelTags();
    void DefaultAllTagsForStart();
    void CacheTagPointers();
    bool IsFrameworkTagName(const char* name) const;
    void SetUpHelp(const SDKConfigTableC& config);
    void CacheNetworkTagPointers();
    // One pass of the configuration check: true when the driver serves a device now; a
    // device that would not open leaves its code in `error`.
    bool TryConfiguration(int pass, IsisError& error);
    // The section of the model's configuration table for a model name: 150 for the module's
    // first model name, 151 for its second, ...
    std::optional<int32_t> FindModelSection(const std::string& model);
    void RunConfigureDialogForAllModels();
    void ForgetDeviceList();
    void SetUpImageProcessing();
    void StackFilterModule();

    // Scan start and host-side steps (src/pipeline/scan/).
    enum class PageSearch { WindowStarted, ScanEnded, StartAgain };
    void BeginScan(bool startPending);
    void WireStages();
    static OwnedHandle MakeManualResetEvent();
    OwnedHandle StartStageThread(LPTHREAD_START_ROUTINE routine);
    void EndStagesWithoutScan();
    PageSearch FindWindowStart(bool startPending);
    PageSearch OnStartPageError(std::unique_ptr<SDKMsgC> message, bool startPending);
    // The next message of the application queue; a failed read drains the queue and ends the
    // scan before its code goes on.
    std::unique_ptr<SDKMsgC> ReadAppQueue(bool tellPutDataResult = false);
    // The next message of the application queue, waiting while a thread of the batch may
    // still put one; null once they have all ended and the queue is empty. `yield` is the
    // host's yield procedure, or null.
    std::unique_ptr<SDKMsgC> NextBatchMessage(int32_t(ISISAPI* yield)() = nullptr);
    bool AreBatchThreadsRunning();
    // A message the handler cannot have met here: the scan is drained and ended, and the host
    // told PIX_ERR_SOFTWARE.
    [[noreturn]] void AbandonScan(std::unique_ptr<SDKMsgC> message);
    // A barcode or endorser notice, told to the next module of the chain.
    void ForwardPageNotice(std::unique_ptr<SDKMsgC> message);
    [[noreturn]] void EndPageWithError(int32_t code, bool resetWindowTags);
    void DrainAppQueue();
    void WaitForScanThread();
    void ApplyColorMap(uint16_t tagId);
    void ApplyArrayBlock(uint16_t tagId, int32_t address);
    // Scan thread (scan_thread.cpp).
    static DWORD WINAPI ScanThreadProc(void* driver);
    void ScanPagesThread();
    // Filter threads (src/pipeline/filters/).
    static DWORD WINAPI FilterThreadProc(void* driver);
    static DWORD WINAPI CustomFilterThreadProc(void* driver);
    static DWORD WINAPI PostFilterThreadProc(void* driver);
    void FilterPages();

    std::vector<SDKTagEntry> m_tagTable;
    TagPointers m_tags;
    DialogState m_dialog;
    // The pixel class held for one thread (PixelClassHold); -1 until it is asked.
    struct HeldPixelClass {
        std::atomic<DWORD> thread{0};
        int32_t value = -1;
    } m_heldPixelClass;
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
    // The scan loop's requests, from the host's thread.
    std::atomic<bool> m_bScanCancel{false};
    std::atomic<bool> m_bScanStop{false};
    ScanSetup m_scanSetup;
    ScanLoopState m_loop;
    StageSwitches m_stages;
    ScanThreads m_threads;
    CurrentPage m_current;
    PageQueues m_queues;
    int32_t m_lConfigSection = -1;
    bool m_bListingDevices = false;
    std::atomic<uint32_t> m_yieldProc{0};
    PaintCallback m_pPaintCallback = nullptr;
    int32_t m_lPaintUserValue = 0;
    std::vector<WindowPixmPage> m_previewPages;  // of the last preview scan
    ChainEntry m_pixmPipe{};  // the driver's own ISIS module pipe
    int32_t m_lLocalizationNesting = 0;
    std::string m_moduleBaseNameUpper;
    int32_t m_lColorPickWord = COLOR_PICK_IDLE;
    const HazeSettings m_haze{};
    OwnedLibrary m_imageLibrary;  // qdimglib.dll, loaded as a data file for its resources
    SDKCapabilities m_caps;
    // The page counters as the scan reported them in its tag messages (tags 1763, 1770, 1771,
    // 1772); the page pipeline stores them as it applies those messages.
    std::array<std::atomic<int32_t>, 4> m_reportedCounters{};
    uint32_t m_dwSupportedModes = 0;  // the image modes the model's capabilities offer
    bool m_bGammaEditor = false;
    bool m_bTagCaching = false;
    std::vector<ResourceModule> m_resourceModules;

    // Scan geometry: the tags it reads, found by name on first use. The start's defaults use
    // the geometry on the host's thread, so they are resolved before any scan thread runs.
    struct GeometryTags {
        bool resolved = false;
        SDKTagBaseC* xResolution = nullptr;
        SDKTagBaseC* yResolution = nullptr;
        SDKTagBaseC* scanOrientation = nullptr;  // either orientation may be missing: it counts as 1
        SDKTagBaseC* dataOrientation = nullptr;
        SDKTagBaseC* bitsPerSample = nullptr;
        SDKTagBaseC* pageSize = nullptr;
        SDKTagBaseC* xPositionInch = nullptr;
        SDKTagBaseC* yPositionInch = nullptr;
        SDKTagBaseC* imageWidthInch = nullptr;
        SDKTagBaseC* imageLengthInch = nullptr;
    };
    const GeometryTags& Geometry();
    GeometryTags m_geometryTags;

    // Tag files: whether a TagSaveFile or TagRestoreFile runs, its section (null otherwise) and
    // the entries on their way to or from its file.
    bool m_bTagFileActive = false;
    const char* m_pszTagSection = nullptr;
    struct TagFileState {
        IniSectionBuilder builder;
        IniKeyList keys;  // the section of the last TagRestoreFile
    };
    TagFileState m_tagFile;

    // The copy of the preset folder that a cancelled settings dialog goes back to.
    struct PresetCopy {
        std::string folder;     // empty while none is remembered
        bool complete = false;  // every preset file reached the copy
    };
    PresetCopy m_presetCopy;
    // Set while GetDefaultPreset writes "[Default]"; no other save may write that preset.
    bool m_bWritingDefaultPreset = false;
    // Saves the current settings as the preset `name` (trimmed, not empty).
    int32_t SavePreset(const std::string& name, int32_t parts);
    // Selects a preset through the selection tag, which loads it.
    void SelectPreset(const std::string& name);

    // Life cycle: what the driver makes from other folders, which this header only names.
    struct OwnedPartDeleter {
        void operator()(CIPManager* manager) const;
        void operator()(CGammaManager* manager) const;
        void operator()(SDKHelpC* help) const;
        void operator()(SDKCtrlClassRegistrarC* registrar) const;
        void operator()(SDKModelessDlgParamsC* params) const;
        void operator()(SDKLocScopeC* scope) const;
    };
    std::unique_ptr<SDKHelpC, OwnedPartDeleter> m_pHelp;
    std::unique_ptr<CIPManager, OwnedPartDeleter> m_pIPManager;
    std::unique_ptr<CGammaManager, OwnedPartDeleter> m_pGammaManager;
    // The control window classes, registered while any dialog of the driver is open.
    std::unique_ptr<SDKCtrlClassRegistrarC, OwnedPartDeleter> m_pRegistrar;
    std::unique_ptr<SDKModelessDlgParamsC, OwnedPartDeleter> m_pModeless;
    std::unique_ptr<SDKLocScopeC, OwnedPartDeleter> m_pModelessScope;
    SDKThresholderC m_thresholder;
    // Closes the module pipe of the start, however the driver ends.
    ModulePipeGuard m_pixmPipeGuard{m_pixmPipe};

    // The filter manager and the image lock, built and destroyed with the driver.
    struct FilterParts {
        explicit FilterParts(SDKDriverBaseC& driver);  // pipeline/filters/, where they are known
        ~FilterParts();
        std::unique_ptr<CLockManager> imageLock;
        std::unique_ptr<CFilterManager> manager;
    };
    FilterParts m_filters{*this};

    // The driver's end has ended any batch; should the object go without it, the batch's
    // threads end before the queues they write do.
    struct ScanThreadGuard {
        SDKDriverBaseC& driver;
        ~ScanThreadGuard();
    };
    ScanThreadGuard m_scanThreadGuard{*this};
};

// Makes the model's driver object; PixMain owns it. Each driver module defines it.
SDKDriverBaseC* CreateDriverObject();
