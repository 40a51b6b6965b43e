// A small driver of the tests' own on the framework library: a handful of tags of every kind,
// enough to exercise the entry point, the dispatcher and the tag and choice messages, and probes
// that show the tests the device lock and the life of the driver object.

#include <windows.h>

#include <stdexcept>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "core/choices/choice.h"
#include "core/config/capabilities.h"
#include "core/driver_base.h"
#include "core/messages.h"
#include "core/tags/tag.h"
#include "core/text.h"
#include "controls_a_tags.h"
#include "dialog_engine.h"
#include "gamma_editor.h"
#include "gamma_tags.h"
#include "lists_tags.h"
#include "preview_tags.h"
#include "pipeline/layers/pipeline_control_tags.h"
#include "pipeline/queues/scan_queue.h"
#include "platform/callconv.h"
#include "sheets.h"
#include "test_dialogs.h"
#include "ui/dialogs/modeless_dialog.h"
#include "test_tags.h"
#include "ui/controls/custom_color.h"
#include "ui/controls/custom_control.h"
#include "ui/controls/date_time_picker.h"
#include "ui/dialogs/sheet_layout.h"
#include "ui/dialogs/help.h"
#include "ui/dialogs/tooltips.h"
#include "platform/isis_runtime.h"
#include "ui/preview/paint_callback.h"
#include "ui/preview/preview_page_callback.h"

namespace {

// The text matches the name of the Window tag declared in TestDriver, and Brightness and
// SideLimited are built with this list; keep the two names in step.
constexpr std::array<const char*, 1> kPerSide = {"Window"};

// A setting the device offers only while another tag allows it.
class GatedTag : public ListTag {
public:
    // The gate is held by reference, so it has to live at least as long as this tag. The tag's own
    // values are 0 and 1, and it starts at 0.
    GatedTag(SDKDriverBaseC* driver, const char* name, uint16_t id, ListTag& gate)
        : ListTag(driver, name, id, {0, 1}, 0), m_gate(gate) {}
    // Nothing is cached: each call reads the gate afresh, so a change of the gate shows at the
    // next question without any notification between the two tags.
    bool IsAvailable() override { return m_gate.GetLong(0) != 0; }

private:
    ListTag& m_gate;
};

// The picture, link and colour controls, the date picker and the docked panels ---------------
// A colour that counts what the colour dialog tells it.
class ColourTag : public RangeTag, public IChooseColor {
public:
    // The range 0 to 0xFFFFFF takes in every colour RGB can build; the start, RGB(0, 128, 0), is
    // 0x008000 as a number. The counter belongs to the driver and is shared with the ColourCalls
    // probe, which can also reset it.
    ColourTag(SDKDriverBaseC* driver, std::atomic<int32_t>& calls)
        : RangeTag(driver, "MarkColour", test_tags::MARK_COLOUR, 0, 0xFFFFFF, 1, RGB(0, 128, 0)),
          m_calls(calls) {}
    // Each callback has its own weight, so one number tells which were called and how often. A
    // dialog opened and accepted adds 1 + 100 = 101, one opened and cancelled 1 + 10000 = 10001.
    // The count of each stays readable up to 99 calls.
    void OnBegin(CHOOSECOLORA&) override { m_calls += 1; }
    void OnAccept(CHOOSECOLORA&) override { m_calls += 100; }
    void OnCancel(CHOOSECOLORA&) override { m_calls += 10000; }

private:
    std::atomic<int32_t>& m_calls;
};

// A date as "yyyy-mm-dd", which the date picker shows in the format DateStyle picks and writes
// when the user picks another.
class DateTag : public TextTag, public IDateTimePicker {
public:
    // Both references are bound to driver members declared after this tag, so they may be stored
    // here but not read until the driver is fully built.
    DateTag(SDKDriverBaseC* driver, ListTag& style, std::atomic<int32_t>& changes)
        : TextTag(driver, "ShipDate", test_tags::SHIP_DATE, "2026-12-29"),
          m_style(style),
          m_changes(changes) {}
    // Parses the tag's own text on each call. False tells the caller that there is no usable date,
    // and the output is then left as it was.
    bool GetDate(SYSTEMTIME& date) override {
        unsigned year = 0, month = 0, day = 0;
        // All three numbers must be found: "2026-12" yields only two and is refused, while
        // "2026-12-29" gives 2026, 12 and 29.
        if (std::sscanf(GetAscii().c_str(), "%4u-%2u-%2u", &year, &month, &day) != 3) return false;
        // SYSTEMTIME starts at the year 1601, so an earlier year is refused before it can reach
        // the picker.
        if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
        // Clears the weekday and the time of day, which the text does not carry, so that the
        // caller gets no leftovers in them.
        date = {};
        date.wYear = static_cast<WORD>(year);
        date.wMonth = static_cast<WORD>(month);
        date.wDay = static_cast<WORD>(day);
        return true;
    }
    // The quotes mark the separators as literal text in a Windows date format. With DateStyle 1
    // the date 2026-12-29 is shown as 29.12.2026, with 0 as 2026-12-29; the text kept in the tag
    // has the same form in both cases.
    bool GetFormat(char* buffer, int size) override {
        snprintf(buffer, static_cast<size_t>(size), "%s",
                 m_style.GetLong(0) ? "dd'.'MM'.'yyyy" : "yyyy'-'MM'-'dd");
        return true;
    }
    // Writes the picked date back in the form GetDate reads, then has the controls updated so that
    // the dialog follows the new value.
    LRESULT OnDateTimeChange(NMDATETIMECHANGE& change) override {
        // Counted ahead of the validity test, so a notification without a date counts too.
        ++m_changes;
        // The control fills in the date only together with GDT_VALID; without it the fields of
        // change.st must not be read.
        if (change.dwFlags != GDT_VALID) return 0;
        char text[16];
        // The padding with zeros keeps the fixed "yyyy-mm-dd" form: 5 March 2027 becomes
        // "2027-03-05", ten characters and the terminator in a buffer of 16.
        snprintf(text, sizeof text, "%04u-%02u-%02u", change.st.wYear, change.st.wMonth, change.st.wDay);
        SetValueText(text, 0);
        Driver()->UpdateControls(false);
        return 0;
    }
    LRESULT OnDropDown(NMHDR&) override { return DATE_TIME_PASS_ON; }
    LRESULT OnCloseUp(NMHDR&) override { return DATE_TIME_PASS_ON; }

private:
    ListTag& m_style;
    std::atomic<int32_t>& m_changes;
};

// A text of the driver's settings file, read and written as it stands there.
class SettingTextTag : public NamedTag<SDKTagAsciiC> {
public:
    // Only the pointer of the key is kept, so the caller must pass a string that outlives the tag,
    // such as a literal.
    SettingTextTag(SDKDriverBaseC* driver, const char* name, uint16_t id, const char* key)
        : NamedTag(driver, name, id), m_key(key) {}
    // Goes to the settings file on each read and keeps no copy, so a text written there by other
    // code, such as the panel code, is seen at the next read.
    std::string GetAscii() override { return ReadSetscanText(GetDriverBaseName().c_str(), m_key); }
    std::string GetValueText(int32_t, int32_t) override { return GetAscii(); }
    // A null text is written as an empty one.
    void SetAscii(const char* text) override {
        WriteSetscanString(GetDriverBaseName().c_str(), m_key, text ? text : "");
    }
    // Deliberately does nothing: a reset of all tags to their defaults leaves the stored text in
    // the file alone.
    void SetAllDefaults() override {}

private:
    const char* m_key;
};
// End of the picture, link and colour controls block -----------------------------------------

// The dialog engine's own behaviour (dialog_engine.rc) -----------------------------------------
// A rational setting whose step is below one: a step of no whole part.
class HalfStepsTag : public NamedTag<SDKCheckedRatTagC> {
public:
    explicit HalfStepsTag(SDKDriverBaseC* driver) : NamedTag(driver, "HalfSteps", test_tags::HALF_STEPS) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        // Runs from 0 to 2 in steps of 1/2, giving 0, 1/2, 1, 3/2 and 2. Code that took only the
        // whole part of the step would get 0 and never move on from a value.
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(2, 1), SDKRatC(1, 2), SDKRatC(1, 1),
                                                 1, ValueLists());
    }
};
// End of the dialog engine's block ------------------------------------------------------------

class TestDriver : public SDKDriverBaseC {
public:
    // The count is static, so it spans all objects of this class in the process. The destructor
    // takes its object off again, and the LiveDrivers probe shows a driver that was not destroyed.
    TestDriver() { ++s_liveDrivers; }
    ~TestDriver() override { --s_liveDrivers; }

    bool IsInDialog() override { return m_dialog.inDialog != 0; }

    // The call is counted before the fault is raised, so a refused lock shows in TransportLocks
    // although it never succeeded. The fault is not used up: each later lock fails as well until
    // TransportLockFault is written back to 0.
    void DoLock() override {
        ++m_transportLocks;
        if (m_transportLockFault) Raise(m_transportLockFault);
    }
    void DoUnlock() override { ++m_transportUnlocks; }

    // The base class finishes its own work first; the fault then makes the call fail with that
    // work already done.
    void EndDriver() override {
        SDKDriverBaseC::EndDriver();
        if (m_endDriverFault) Raise(m_endDriverFault);
    }

    // The framework gets a pointer into this object, valid only while the driver lives. The table
    // is closed by an end row, which must stay last.
    ConfigRow* GetConfigTable() override { return m_config.data(); }

    // The transport: "None" is the simulated device, "Refuse <code>" a device that raises
    // the code, any other name a scanner that is not the model's.
    void Open(const char* deviceName) override {
        // A null name is treated like an empty one, which is neither refused nor "None" and so
        // counts as another scanner.
        const std::string name = deviceName ? deviceName : "";
        const size_t refusing = std::strlen(test_tags::REFUSING_DEVICE);
        // Only the start of the name is compared; the rest is read as the decimal code to raise.
        // The refusal comes before the two flags are set, so they keep what an earlier Open gave
        // them.
        if (name.compare(0, refusing, test_tags::REFUSING_DEVICE) == 0)
            Raise(std::atoi(name.c_str() + refusing));
        m_bSimulatedDevice = name == "None";
        m_bOtherScanner = !m_bSimulatedDevice;
    }
    // The answer depends on the last Open alone, not on the arguments. Before any Open the flag is
    // false, so the scanner matches.
    bool Match(const char*, const char*, int32_t) override { return !m_bOtherScanner; }

    // Members are built in the order they stand in, and many of the tags below hold references to,
    // or lambdas over, members declared further down. Such a reference may be bound here, but no
    // probe may be read or written until the whole driver is built. On destruction the later
    // members go first, so the same holds then.
    RangeTag window{this, "Window", test_tags::WINDOW, -1, 1, 1, 0};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128, kPerSide};
    // The maximum of 11 does not lie on the step of 4: the values from 0 are 0, 4 and 8, and the
    // next, 12, would be past the end.
    RangeTag stepped{this, "Stepped", test_tags::STEPPED, 0, 11, 4, 0};
    CompressionTag compression{this, test_tags::COMPRESSION, m_group4Offered};
    ListTag hidden{this, "Hidden", 0, {0, 1}, 0};
    ListTag privateTag{this, "PrivateSetting", test_tags::PRIVATE_FIRST, {0, 1}, 0};
    ListTag useOldAffects{this, "UseOldAffects", test_tags::USE_OLD_AFFECTS, {0, 1}, 1};
    RationalListTag resolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 200};
    PageSizeListTag pageSize{this, "PageSize", test_tags::PAGE_SIZE};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, "TESTDRV"};
    SideLimitedTag sideLimited{this,
                               "SideLimited",
                               test_tags::SIDE_LIMITED,
                               255,
                               test_tags::SIDE_LIMITED_BACK_MAX,
                               test_tags::SIDE_LIMITED_DEFAULT,
                               kPerSide};
    LateIdTag lateId{this, "CopyrightYear", test_tags::LATE_ID, {2024, 2025}, 2025};

    // Reading gives the depth of the lock, while writing acts on it: 1 locks and 0 unlocks, so the
    // value read back need not be the one written.
    ProbeTag lockCount{this, "LockCount", test_tags::LOCK_COUNT, [this] { return LockCount(); },
                       [this](int32_t value) { LockOrUnlock(value); }};
    ProbeTag transportLocks{this, "TransportLocks", test_tags::TRANSPORT_LOCKS,
                            [this] { return m_transportLocks; }};
    ProbeTag transportUnlocks{this, "TransportUnlocks", test_tags::TRANSPORT_UNLOCKS,
                              [this] { return m_transportUnlocks; }};
    // Holds a code for DoLock to raise; 0 means no fault.
    ProbeTag transportLockFault{this, "TransportLockFault", test_tags::TRANSPORT_LOCK_FAULT,
                                [this] { return m_transportLockFault; },
                                [this](int32_t code) { m_transportLockFault = code; }};
    ProbeTag endDriverFault{this, "EndDriverFault", test_tags::END_DRIVER_FAULT,
                            [this] { return m_endDriverFault; },
                            [this](int32_t code) { m_endDriverFault = code; }};
    ProbeTag liveDrivers{this, "LiveDrivers", test_tags::LIVE_DRIVERS, [] { return s_liveDrivers; }};

    // The tags a started driver must have, and the scanner choice.
    ListTag samplesPerPixel{this, "SamplesPerPixel", test_tags::SAMPLES_PER_PIXEL, {1, 3}, 1};
    ListTag bitsPerSample{this, "BitsPerSample", test_tags::BITS_PER_SAMPLE, {1, 8}, 1};
    ListTag photoMetric{this, "PhotoMetric", test_tags::PHOTOMETRIC, {0, 1, 2}, 0};
    RationalListTag yResolution{this, "YResolution", test_tags::YRESOLUTION, {100, 200, 300}, 200};
    RangeTag xPosition{this, "XPosition", test_tags::XPOSITION, 0, 1000, 1, 0};
    RangeTag yPosition{this, "YPosition", test_tags::YPOSITION, 0, 1000, 1, 0};
    RangeTag imageWidth{this, "ImageWidth", test_tags::IMAGE_WIDTH, 1, 1700, 1, 1700};
    RangeTag imageLength{this, "ImageLength", test_tags::IMAGE_LENGTH, 1, 2200, 1, 2200};
    RangeTag contrast{this, "Contrast", test_tags::CONTRAST, 0, 255, 1, 128};
    ListTag mode{this, "Mode", 0, {0x101, 0x108}, 0x101};
    ListTag units{this, "Units", 0, {0, 1}, 1};
    RangeTag xPositionInch{this, "XPositionInch", 0, 0, 8, 1, 0};
    RangeTag yPositionInch{this, "YPositionInch", 0, 0, 11, 1, 0};
    RangeTag imageWidthInch{this, "ImageWidthInch", 0, 1, 8, 1, 8};
    RangeTag imageLengthInch{this, "ImageLengthInch", 0, 1, 11, 1, 11};
    ListTag brightnessAuto{this, "BrightnessAuto", 0, {0, 1}, 0};
    RangeTag brightnessManual{this, "BrightnessManual", 0, 0, 255, 1, 128};
    ListTag contrastAuto{this, "ContrastAuto", 0, {0, 1}, 0};
    RangeTag contrastManual{this, "ContrastManual", 0, 0, 255, 1, 128};
    ScannerChoiceTag config1{this};

    ProbeTag featureWord{this, "FeatureWord", test_tags::FEATURE_WORD,
                         [this] { return static_cast<int32_t>(Capabilities().ModelFeatureWord); }};
    ProbeTag thresholderKinds{this, "ThresholderKinds", test_tags::THRESHOLDER_KINDS,
                              [this] { return static_cast<int32_t>(Thresholder().Kinds().size()); }};
    // Looks at the pipe as it is at the moment of the read and reports 1 only while the module's
    // pipe is open.
    ProbeTag filterModuleOpen{this, "FilterModuleOpen", test_tags::FILTER_MODULE_OPEN,
                              [this] { return IsModulePipeOpen(*GetPixmPipe()) ? 1 : 0; }};

    // Presets, and what the settings dialogs do with them.
    PresetNameTag profileNewName{this, m_bPresetsDialogOpen};
    PresetSelectionTag profileNameSelect{this};
    TextTag profileNewDescription{this, "ProfileNewDescription", test_tags::PROFILE_NEW_DESCRIPTION,
                                  "Default settings."};
    TextTag note{this, "Note", test_tags::NOTE, ""};
    ProbeTag presetsDialog{this, "PresetsDialog", test_tags::PRESETS_DIALOG,
                           [this] { return m_bPresetsDialogOpen ? 1 : 0; },
                           [this](int32_t open) { m_bPresetsDialogOpen = open != 0; }};
    ProbeTag saveSelectedPreset{this, "SaveSelectedPreset", test_tags::SAVE_SELECTED_PRESET, [] { return 0; },
                                [this](int32_t parts) {
                                    // The written value selects the parts to save. A result other
                                    // than 0 is turned into a raised error, so the writer of the
                                    // tag sees the failure; reading the tag tells nothing, as it
                                    // gives 0 each time.
                                    if (const int32_t result = ProfileSaveSelected(parts); result != 0)
                                        Raise(result);
                                }};
    // Reads as 1 while a temporary folder is recorded and as 0 otherwise, so a test can check that
    // a step made the copy or removed it.
    ProbeTag presetCopy{this, "PresetCopy", test_tags::PRESET_COPY,
                        [this] { return m_presetCopy.folder.empty() ? 0 : 1; },
                        [this](int32_t step) { RunPresetCopyStep(step); }};
    ProbeTag presetModified{this, "PresetModified", test_tags::PRESET_MODIFIED, [this] {
                                // Reading this probe has a side effect: the controls are updated
                                // first, so that the answer takes account of what they hold now
                                // and not of an earlier state.
                                UpdateControls(true);
                                return profileNameSelect.IsModified() ? 1 : 0;
                            }};

    // Scanning ----------------------------------------------------------------------------
    // The scanner is a script: sheets in a feeder and a page on the flatbed, sides of known
    // bytes delivered in pieces, and one fault at a chosen side and step. The scan loop's calls
    // run on the scan thread; the host's thread loads and reads the script through probes.
    ListTag fillOrder{this, "FillOrder", test_tags::FILL_ORDER, {1, 2}, 1};
    RangeTag feeder{this, "Feeder", test_tags::FEEDER, 0, 0x0FFFFFFF, 1, 1};
    ScanAheadTag scanAhead{this, "ScanAhead", test_tags::SCAN_AHEAD, {0, 1}, 0};
    ListTag scanType{this, "ScanType", test_tags::SCAN_TYPE, {0, 2, 3, 4, 5, 6}, 3};
    ProbeTag scanAheadPages{this, "ScanAheadPages", test_tags::SCAN_AHEAD_PAGES,
                            [this] { return GetPagesAhead(); }};
    RangeTag scanAheadMaxPages{this, "ScanAheadMaxPages", test_tags::SCAN_AHEAD_MAX_PAGES, 0, 500, 1, 0};
    ProbeTag scriptSheets{this, "ScriptSheets", test_tags::SCRIPT_SHEETS, Reader(m_sheets), Writer(m_sheets)};
    ProbeTag scriptPageBytes{this, "ScriptPageBytes", test_tags::SCRIPT_PAGE_BYTES, Reader(m_pageBytes),
                             Writer(m_pageBytes)};
    ProbeTag scriptPieceBytes{this, "ScriptPieceBytes", test_tags::SCRIPT_PIECE_BYTES, Reader(m_pieceBytes),
                              [this](int32_t bytes) {
                                  // The size bounds the loop in ScanReadData that fills a
                                  // message's fixed buffer, so more than its capacity would write
                                  // past the end. A size of 0 would send empty pieces for ever,
                                  // since the side would never get nearer to its last byte.
                                  if (bytes < 1 || bytes > SDKMsgDataC<8192>::kCapacity) Raise(PIX_ERR_PARAM);
                                  m_pieceBytes = bytes;
                              }};
    ProbeTag scriptPieceDelay{this, "ScriptPieceDelay", test_tags::SCRIPT_PIECE_DELAY, Reader(m_pieceDelay),
                              Writer(m_pieceDelay)};
    ProbeTag scriptFaultSide{this, "ScriptFaultSide", test_tags::SCRIPT_FAULT_SIDE, Reader(m_faultSide),
                             Writer(m_faultSide)};
    ProbeTag scriptFaultStep{this, "ScriptFaultStep", test_tags::SCRIPT_FAULT_STEP, Reader(m_faultStep),
                             Writer(m_faultStep)};
    ProbeTag scriptFaultCode{this, "ScriptFaultCode", test_tags::SCRIPT_FAULT_CODE, Reader(m_faultCode),
                             Writer(m_faultCode)};
    ProbeTag scriptFlatbed{this, "ScriptFlatbed", test_tags::SCRIPT_FLATBED, Reader(m_flatbedLoaded),
                           Writer(m_flatbedLoaded)};
    ProbeTag batchStarts{this, "ScanBatchStarts", test_tags::SCAN_BATCH_STARTS, Reader(m_batchStarts)};
    ProbeTag batchFinishes{this, "ScanBatchFinishes", test_tags::SCAN_BATCH_FINISHES,
                           Reader(m_batchFinishes)};
    ProbeTag pageStarts{this, "ScanPageStarts", test_tags::SCAN_PAGE_STARTS, Reader(m_pageStarts)};
    ProbeTag pageFinishes{this, "ScanPageFinishes", test_tags::SCAN_PAGE_FINISHES, Reader(m_pageFinishes)};
    ProbeTag cancels{this, "ScanCancels", test_tags::SCAN_CANCELS, Reader(m_cancels)};
    ProbeTag lastSource{this, "ScanLastSource", test_tags::SCAN_LAST_SOURCE, Reader(m_lastSource)};
    ProbeTag scanBusy{this, "ScanBusy", test_tags::SCAN_BUSY, [this] { return m_scan.busy ? 1 : 0; }};
    ProbeTag scanState{this, "ScanState", test_tags::SCAN_STATE, [this] { return m_scan.state.load(); }};
    // The address travels as a signed number. One at or above 0x80000000 reads as negative, but
    // the casts keep all 32 bits, so it comes back unchanged.
    ProbeTag yieldProc{this, "YieldProc", test_tags::YIELD_PROC,
                       [this] { return static_cast<int32_t>(YieldProc()); },
                       [this](int32_t address) { SetYieldProc(static_cast<uint32_t>(address)); }};
    RangeTag nopageTimeout{this, "NopageTimeout", test_tags::NOPAGE_TIMEOUT, 0, 600000, 1, 250};
    ProbeTag scriptStray{this, "ScriptStray", test_tags::SCRIPT_STRAY, Reader(m_stray), Writer(m_stray)};
    ProbeTag scriptSide{this, "ScriptSide", test_tags::SCRIPT_SIDE, Reader(m_side)};
    ListTag deskew{this, "Deskew", test_tags::DESKEW, {0, 1}, 0};
    // The filter stages: the processing a host may ask for, and the orientations.
    ListTag scanOrientation{this, "ScanOrientation", test_tags::SCAN_ORIENTATION, {1, 2, 3, 4}, 1};
    ListTag dataOrientation{this, "DataOrientation", test_tags::DATA_ORIENTATION, {1, 2, 3, 4}, 1};
    ListTag filterEnabled{this, "FilterEnabled", test_tags::FILTER_ENABLED, {0, 1}, 0};
    TextTag filterParameters{this, "FilterParameters", test_tags::FILTER_PARAMETERS, ""};
    ListTag barcodeEnabled{this, "BarcodeEnabled", test_tags::BARCODE_ENABLED, {0, 1}, 0};
    TextTag barcodeParameters{this, "BarcodeParameters", test_tags::BARCODE_PARAMETERS, ""};
    ListTag patchcodeEnabled{this, "PatchcodeEnabled", test_tags::PATCHCODE_ENABLED, {0, 1}, 0};
    TextTag patchcodeParameters{this, "PatchcodeParameters", test_tags::PATCHCODE_PARAMETERS, ""};
    ListTag blackBorderRemoval{this, "BlackBorderRemoval", test_tags::BLACK_BORDER_REMOVAL, {0, 1}, 0};
    TextProbeTag filterPipe{this, "FilterPipe", test_tags::FILTER_PIPE, [this] { return GetFilterPipe(); }};
    ProbeTag appQueue{this, "AppQueue", test_tags::APP_QUEUE, [this] { return AppQueueKind(); }};
    // Reads and writes the capability in place, so a write counts for whatever asks for it
    // afterwards; what was set up earlier from the old value is not redone here.
    ProbeTag pipeMode{this, "PipeMode", test_tags::PIPE_MODE, [this] { return m_caps.noPixmLibrary; },
                      [this](int32_t mode) { m_caps.noPixmLibrary = mode; }};
    ProbeTag group4Offered{this, "Group4Offered", test_tags::GROUP4_OFFERED, Reader(m_group4Offered),
                           Writer(m_group4Offered)};
    ProbeTag orientationMode{this, "OrientationMode", test_tags::ORIENTATION_MODE,
                             [this] { return m_caps.orientationMode; },
                             [this](int32_t mode) { m_caps.orientationMode = mode; }};
    // The dialogs of test_dialogs.rc.
    TextCommandTag openDialog{this, "OpenDialog", test_tags::OPEN_DIALOG, [this](const std::string& name) {
                                  // Writing the name opens the dialog at once, so DialogFlags must
                                  // be written before it. The result is stored when DoDialog
                                  // returns; if it raises instead, DialogResult still shows the
                                  // previous one.
                                  m_dialogResult = DoDialog(nullptr, name.c_str(), m_dialogFlags);
                              }};
    ProbeTag dialogFlags{this, "DialogFlags", test_tags::DIALOG_FLAGS, Reader(m_dialogFlags),
                         Writer(m_dialogFlags)};
    ProbeTag dialogResult{this, "DialogResult", test_tags::DIALOG_RESULT, Reader(m_dialogResult)};
    ProbeTag liveControls{this, "LiveControls", test_tags::LIVE_CONTROLS, [this] {
                              int32_t count = 0;
                              // Walks the framework's linked list of controls from its head. An
                              // empty list gives 0, which is how a test sees that closed dialogs
                              // left no control behind.
                              for (SDKCustCtrlC* control = FirstControl(); control; control = control->next)
                                  ++count;
                              return count;
                          }};

    // Radio buttons, combo boxes and edit fields (controls_a.rc) -------------------------
    ListTag gate{this, "Gate", test_tags::GATE, {0, 1, 2}, controls_a::GATE_OPEN};
    controls_a::ShadeTag shade{this, "Shade", test_tags::SHADE, gate};
    RationalListTag dpi{this, "Dpi", test_tags::DPI, {75, 100, 150, 200, 240, 300, 400, 600}, 300};
    // The values are out of order on purpose of the list: position 0 holds 10 and position 1 holds
    // 0, so a position taken for a value, or a list that was sorted, shows at once.
    ListTag steps{this, "Steps", test_tags::STEPS, {10, 0, 3, 20, 40}, 10};
    controls_a::PaperTag paper{this, "Paper", test_tags::PAPER, gate};
    RangeTag level{this, "Level", test_tags::LEVEL, 0, 1000, 50, 500};
    // ------------------------------------------------------------------------------------
    // Push controls and bars (controls_b.rc) ------------------------------------------------
    ListTag singleChoice{this, "SingleChoice", test_tags::SINGLE_CHOICE, {5}, 5};
    ProbeTag previewCallback{this, "PreviewCallback", test_tags::PREVIEW_CALLBACK, Reader(m_previewCallback),
                             Writer(m_previewCallback)};
    ProbeTag pushCalls{this, "PushCalls", test_tags::PUSH_CALLS, Reader(m_pushCalls), Writer(m_pushCalls)};
    ProbeTag pushWindowId{this, "PushWindowId", test_tags::PUSH_WINDOW_ID, Reader(m_pushWindowId)};
    // The push functions the module exports (controls_b.def) record their calls here.
    void RecordPush(int32_t weight, HWND window) {
        // The caller's weight tells the functions apart: TestPushPlain adds 1 and
        // TestPushDecorated 100, so 201 means one plain and two decorated calls. The window id is
        // overwritten, so it belongs to the last call.
        m_pushCalls += weight;
        m_pushWindowId = GetDlgCtrlID(window);
    }
    // End of the push controls and bars block -------------------------------------------------
    // Context help and tooltips (help.rc) --------------------------------------------------
    ProbeTag helpSetup{this, "HelpSetup", test_tags::HELP_SETUP, [this] { return Help().Flags(); },
                       [this](int32_t flags) {
                           // One write does the whole setup: it stores the flags, switches help on
                           // or off by the Enabled bit, and looks for the help file under the
                           // module's name in capitals. A write of the same flags repeats the
                           // search.
                           Help().SetFlags(flags);
                           Help().Enable((flags & HelpFlag::Enabled) != 0);
                           Help().FindHelpFile(ModuleBaseNameUpper().c_str(), nullptr);
                       }};
    ProbeTag helpEnabled{this, "HelpEnabled", test_tags::HELP_ENABLED,
                         [this] { return Help().IsEnabled() ? 1 : 0; }};
    // The lambdas capture nothing, so the tooltips are reached without this driver object. A test
    // that switches them on should switch them off again rather than count on the driver's end.
    ProbeTag toolTips{this, "ToolTips", test_tags::TOOLTIPS, [] { return ToolTips().IsEnabled() ? 1 : 0; },
                      [](int32_t on) {
                          if (on) {
                              ToolTips().EnableWith(LoadLibraryA("comctl32.dll"));
                          } else {
                              ToolTips().Shutdown();
                          }
                      }};
    ProbeTag toolTipDepth{this, "ToolTipDepth", test_tags::TOOLTIP_DEPTH, [] { return ToolTips().Depth(); },
                          [](int32_t levels) {
                              if (levels == 0) {
                                  // PopLevel does the work in the condition, so it runs at least
                                  // once; the loop ends as soon as it reports no level above 0.
                                  while (ToolTips().PopLevel() > 0) {
                                  }
                              }
                              // A positive value adds levels and does not set the depth: writing 2
                              // and then 3 pushes five in all. With 0 or a negative value the loop
                              // does not run.
                              for (int32_t i = 0; i < levels; ++i) ToolTips().PushLevel();
                          }};
    ProbeTag toolTipHooked{this, "ToolTipHooked", test_tags::TOOLTIP_HOOKED,
                           [] { return ToolTips().IsHooked() ? 1 : 0; }};
    // The display controls (controls_e.rc) ---------------------------------------------------
    ListTag iconStep{this, "IconStep", test_tags::ICON_STEP, {1, 2, 3}, 1};
    ListTag labelGate{this, "LabelGate", test_tags::LABEL_GATE, {0, 1}, 1};
    GatedTag gatedSetting{this, "GatedSetting", test_tags::GATED_SETTING, labelGate};
    // Each read changes the answer, "1", "2", "3" and so on, so the text a control shows reveals
    // how often the tag has been read by then. A test that reads it adds one itself.
    TextProbeTag refreshReads{this, "RefreshReads", test_tags::REFRESH_READS,
                              [this] { return std::to_string(++m_refreshReads); }};
    ProbeTag statusPolls{this, "StatusPolls", test_tags::STATUS_POLLS, Reader(m_statusPolls)};
    ProbeTag pollUnchanged{this, "PollUnchanged", test_tags::POLL_UNCHANGED, Reader(m_pollUnchanged),
                           Writer(m_pollUnchanged)};
    ProbeTag pollFault{this, "PollFault", test_tags::POLL_FAULT, Reader(m_pollFault), Writer(m_pollFault)};
    ListTag busyIndicator{this, "BusyIndicator", test_tags::BUSY_INDICATOR, {0, 1}, 0};

    void PollStatus() override {
        // Counted first, so a poll that goes on to fail is in the number too.
        ++m_statusPolls;
        // The exchange takes the code and clears it in one step: one poll fails and the next goes
        // through. Raising here also skips the change mark below.
        if (const int32_t code = m_pollFault.exchange(0); code != 0) Raise(code);
        // Unlike the fault, this switch stays on until it is written back to 0.
        if (m_pollUnchanged) ClearPollChanged();
    }
    // ------------------------------------------------------------------------------------------
    // Modeless dialogs and property sheets (sheets.rc) --------------------------------------
    TextCommandTag openModeless{
        this, "OpenModeless", test_tags::OPEN_MODELESS, [this](const std::string& name) {
            // The address of the caller's request arrives as a signed 32-bit number. The cast
            // through uint32_t fills the upper half with zeros where pointers are wider, instead
            // of copying the sign. ModelessRequest must be written before the name; while it is 0
            // the request is null.
            auto* request = reinterpret_cast<ModelessDialogRequest*>(
                static_cast<uintptr_t>(static_cast<uint32_t>(m_modelessRequest.load())));
            // Shares DialogResult with OpenDialog, so the probe shows the result of whichever ran
            // last.
            m_dialogResult = DoModelessDialog(nullptr, name.c_str(), request, m_dialogFlags);
        }};
    ProbeTag modelessRequest{this, "ModelessRequest", test_tags::MODELESS_REQUEST, Reader(m_modelessRequest),
                             Writer(m_modelessRequest)};
    ProbeTag sheetExitAnswer{this, "SheetExitAnswer", test_tags::SHEET_EXIT_ANSWER, Reader(s_sheetExitAnswer),
                             Writer(s_sheetExitAnswer)};
    ProbeTag sheetExitCalls{this, "SheetExitCalls", test_tags::SHEET_EXIT_CALLS, Reader(s_sheetExitCalls),
                            Writer(s_sheetExitCalls)};
    ProbeTag dialogNesting{this, "DialogNesting", test_tags::DIALOG_NESTING,
                           [this] { return DialogNesting(); }};
    ProbeTag templatePatch{this, "TemplatePatch", test_tags::TEMPLATE_PATCH, Reader(m_templatePatch),
                           Writer(m_templatePatch)};
    // Answers from the current value of TemplatePatch, so a test has to write the tag before it
    // opens the dialog concerned.
    bool UsesTemplatePatch() override { return m_templatePatch != 0; }
    std::atomic<int32_t> m_templatePatch{0};
    // The first test page's exit handler (exported as TESTSHEETPAGE1_exit).
    inline static std::atomic<int32_t> s_sheetExitAnswer{0};
    // These two are static because the exported exit handler uses them without its driver
    // argument. They keep their values when a driver ends, so a test that changes them has to put
    // them back.
    inline static std::atomic<int32_t> s_sheetExitCalls{0};
    std::atomic<int32_t> m_modelessRequest{0};

    // The driver's dialog messages and its preview scan --------------------------------------
    RangeTag windowCountFront{this, "WindowCountFront", test_tags::WINDOW_COUNT_FRONT, 0, 4, 1, 1};
    RangeTag windowCountBack{this, "WindowCountBack", test_tags::WINDOW_COUNT_BACK, 0, 4, 1, 0};
    // Any written value starts the scan, whatever its number; the read side then gives the result
    // of the last run, or 0 before the first.
    ProbeTag previewScan{this, "PreviewScanRun", test_tags::PREVIEW_SCAN, Reader(m_previewResult),
                         [this](int32_t) { m_previewResult = PreviewScan(); }};
    TextProbeTag previewPages{this, "PreviewPages", test_tags::PREVIEW_PAGES, [this] {
                                  // Joins the page numbers in the order the pages are kept, so
                                  // three pages may read "1,2,3". No pages give an empty text.
                                  std::string numbers;
                                  for (const WindowPixmPage& page : PreviewPages()) {
                                      if (!numbers.empty()) numbers += ",";
                                      numbers += std::to_string(page.GetPageNumber());
                                  }
                                  return numbers;
                              }};
    ProbeTag previewPaintPage{this, "PreviewPaintPage", test_tags::PREVIEW_PAINT_PAGE, [this] {
                                  // -1 means that another paint callback, or none, is set; 0 means
                                  // that the right one is set but its user value names none of the
                                  // preview pages. Otherwise the answer is the number of the page
                                  // being painted.
                                  if (m_pPaintCallback != PreviewPageCallback) return -1;
                                  for (const WindowPixmPage& page : PreviewPages()) {
                                      if (page.GetPage() == static_cast<uint32_t>(m_lPaintUserValue))
                                          return page.GetPageNumber();
                                  }
                                  return 0;
                              }};
    ProbeTag inDialog{this, "InDialog", test_tags::IN_DIALOG, [this] { return InDialogWord(); }};

    // The dialog engine's own behaviour (dialog_engine.rc) ------------------------------------
    ProbeTag presetSheets{this, "PresetSheets", test_tags::PRESET_SHEETS, Reader(m_presetSheets),
                          Writer(m_presetSheets)};
    HalfStepsTag halfSteps{this};
    std::atomic<int32_t> m_presetSheets{0};
    // As a model names its sheet for the settings and extended dialogs, on a copy of the presets.
    void GetDialogTemplate(int32_t kind, std::string& text, bool& isSheet, int32_t& flags) override {
        // The base class answers for the more-settings dialog, and for the other kinds while
        // PresetSheets is 0.
        if (!m_presetSheets || kind == DIALOG_KIND_MORE_SETTINGS) {
            SDKDriverBaseC::GetDialogTemplate(kind, text, isSheet, flags);
            return;
        }
        // The literals join into "TESTSHEETPAGE1|TESTSHEETPAGE2," and the caption: a bar separates
        // the pages and a comma ends their list.
        text = TEST_SHEET_PAGES "," TEST_PRESET_SHEET_CAPTION;
        isSheet = true;
        // The copy of the presets is asked for unless the caller has ruled it out; the flags
        // already passed in are kept.
        if (!(flags & DialogFlag::NoPresetFolderCopy)) flags |= DialogFlag::PresetFolderCopy;
    }
    // End of the dialog engine's block --------------------------------------------------------

    // The gamma editor and the gamma and dither file loaders (gamma_editor.rc) ---------------
    ListTag enableCustomGamma{this, "EnableCustomGamma", test_tags::ENABLE_CUSTOM_GAMMA, {0, 1}, 1};
    ListTag gammaSelection{this, "GammaSelection", test_tags::GAMMA_SELECTION, {0, 1, 2, 3}, 0};
    RangeTag activeGrabberIndex{this, "ActiveGrabberIndex", test_tags::ACTIVE_GRABBER_INDEX, -1, 255, 1, -1};
    RangeTag activeGrabberValue{this, "ActiveGrabberValue", test_tags::ACTIVE_GRABBER_VALUE, -1, 255, 1, -1};
    GammaCurveTag gammaGrabbersGray{this, "GammaGrabbersGray",     test_tags::GAMMA_GRABBERS[0], -1,
                                    255,  GammaCurveTag::EndPoints};
    GammaCurveTag gammaGrabbersRed{this, "GammaGrabbersRed",      test_tags::GAMMA_GRABBERS[1], -1,
                                   255,  GammaCurveTag::EndPoints};
    GammaCurveTag gammaGrabbersGreen{this, "GammaGrabbersGreen",    test_tags::GAMMA_GRABBERS[2], -1,
                                     255,  GammaCurveTag::EndPoints};
    GammaCurveTag gammaGrabbersBlue{this, "GammaGrabbersBlue",     test_tags::GAMMA_GRABBERS[3], -1,
                                    255,  GammaCurveTag::EndPoints};
    GammaCurveTag softwareGammaGray{this, "SoftwareGammaGray",    test_tags::SOFTWARE_GAMMA[0], 0,
                                    255,  GammaCurveTag::Identity};
    GammaCurveTag softwareGammaRed{this, "SoftwareGammaRed",     test_tags::SOFTWARE_GAMMA[1], 0,
                                   255,  GammaCurveTag::Identity};
    GammaCurveTag softwareGammaGreen{this, "SoftwareGammaGreen",   test_tags::SOFTWARE_GAMMA[2], 0,
                                     255,  GammaCurveTag::Identity};
    GammaCurveTag softwareGammaBlue{this, "SoftwareGammaBlue",    test_tags::SOFTWARE_GAMMA[3], 0,
                                    255,  GammaCurveTag::Identity};
    ListTag linkGammaCurves{this, "LinkGammaCurves", test_tags::LINK_GAMMA_CURVES, {0, 1}, 0};
    SavedGammaListTag gammaList{this, "GammaList", test_tags::GAMMA_LIST};
    TextTag newGammaName{this, "NewGammaName", test_tags::NEW_GAMMA_NAME, ""};
    LoadedTableTag loadedTable{this, "LoadedTable", test_tags::LOADED_TABLE};
    ListTag loadedTableCount{this, "LoadedTableCount", test_tags::LOADED_TABLE_COUNT, {3, 256}, 256};
    LoadedTableTag loadedTableUncounted{this, "LoadedTableUncounted", test_tags::LOADED_TABLE_UNCOUNTED};
    LoadedTableTag ditherPattern{this, "DitherPattern", test_tags::DITHER_PATTERN};
    ListTag ditherHeight{this, "DitherHeight", test_tags::DITHER_HEIGHT, {2, 4, 8}, 8};
    ListTag ditherWidth{this, "DitherWidth", test_tags::DITHER_WIDTH, {2, 4, 8}, 8};
    LoadedTableTag ditherPatternUnsized{this, "DitherPatternUnsized", test_tags::DITHER_PATTERN_UNSIZED};
    // End of the gamma editor block --------------------------------------------------------------
    // The picture, link and colour controls, the date picker and the docked panels
    // (controls_i.rc) ----------------------------------------------------------------------
    ListTag trayChoice{this, "TrayChoice", test_tags::TRAY_CHOICE, {1, 2, 3}, 1};
    TextListTag supportLink{
        this, "SupportLink", test_tags::SUPPORT_LINK, {"Support pages", "Driver updates"}, "Support pages"};
    ListTag toolsOffered{this, "ToolsOffered", test_tags::TOOLS_OFFERED, {0, 1}, 1};
    GatedTag checkTool{this, "CheckTool", test_tags::CHECK_TOOL, toolsOffered};
    ColourTag markColour{this, m_colourCalls};
    ProbeTag colourCalls{this, "ColourCalls", test_tags::COLOUR_CALLS, Reader(m_colourCalls),
                         Writer(m_colourCalls)};
    // dateStyle is declared on the next line and not yet built here. That is allowed because
    // DateTag's constructor only keeps the reference.
    DateTag shipDate{this, dateStyle, m_dateChanges};
    ListTag dateStyle{this, "DateStyle", test_tags::DATE_STYLE, {0, 1}, 0};
    TextCommandTag dockPanel{this, "DockPanel", test_tags::DOCK_PANEL,
                             [this](const std::string& text) { Dock(text); }};
    SettingTextTag panelStatus{this, "PanelStatusText", test_tags::PANEL_STATUS, "PanelStatus"};
    ListTag showNotes{this, "ShowNotes", test_tags::SHOW_NOTES, {0, 1}, 1};
    ProbeTag dateChanges{this, "DateChanges", test_tags::DATE_CHANGES, Reader(m_dateChanges),
                         Writer(m_dateChanges)};
    std::atomic<int32_t> m_colourCalls{0};
    std::atomic<int32_t> m_dateChanges{0};
    // "name,side,template": a panel with a bar on that side of the next sheet.
    void Dock(const std::string& text) {
        // With "Tools,left,TOOLBAR" the commas are at 5 and 10. If there is no comma at all, first
        // + 1 wraps round to 0 and the second search finds none either, so the test below catches
        // both cases.
        const size_t first = text.find(','), second = text.find(',', first + 1);
        if (first == std::string::npos || second == std::string::npos) Raise(PIX_ERR_PARAM);
        // Zeroed first, so fields not set below hold 0 and flags starts without any bit.
        DialogPanelRecord record{};
        // snprintf cuts a name that is too long for its field and still ends it with a terminator.
        snprintf(record.panelName, sizeof record.panelName, "%s", text.substr(0, first).c_str());
        snprintf(record.templateName, sizeof record.templateName, "%s", text.substr(second + 1).c_str());
        const std::string side = text.substr(first + 1, second - first - 1);
        // The order carries meaning: the position of a name is the number stored for its side, so
        // "left" gives 1. The array needs at least PANEL_SIDES entries for the loop below.
        constexpr const char* kSides[] = {"top", "left", "right", "bottom"};
        for (int32_t i = 0; i < PANEL_SIDES; ++i) {
            if (side == kSides[i]) record.flags = i;
        }
        // Added after the loop, because the loop assigns flags and would wipe out the bit.
        record.flags |= PanelFlag::HasBar;
        // AddDialogPanel answers 0 when it does not take the record, and the writer of DockPanel
        // then gets a parameter error.
        if (AddDialogPanel(&record) == 0) Raise(PIX_ERR_PARAM);
    }
    // The list boxes, check list and multi-select list (lists.rc) ---------------------------
    RationalListTag listDpi{
        this, "ListDpi", test_tags::LIST_DPI, {75, 100, 150, 200, 240, 300, 400, 600}, 300};
    ListTag listGate{this, "ListGate", test_tags::LIST_GATE, {0, 1, 2, 3}, 0};
    lists::PaperNamesTag listPaper{this, listGate};
    ProbeTag listDoubleClicks{this, "ListDoubleClicks", test_tags::LIST_DOUBLE_CLICKS,
                              Reader(s_listDoubleClicks), Writer(s_listDoubleClicks)};
    // Shift and Ctrl held as a sheet opens cannot be reported here: the probe stands for them.
    ProbeTag listDebugMode{this, "ListDebugMode", test_tags::LIST_DEBUG_MODE,
                           [this] { return TagDebugMode() ? 1 : 0; },
                           [this](int32_t on) {
                               if (on) {
                                   SetTagDebugMode();
                               } else {
                                   m_dialog.tagDebugMode = false;
                               }
                           }};
    // Declared ahead of the window tags, which keep a reference to it. Its pointers are null until
    // LinkListWindows has run, so the tags must not be asked for values before then.
    lists::WindowState m_listWindows;
    ListTag listScanType{
        this, "ListScanType", test_tags::LIST_SCAN_TYPE, {0, 2, 3, 4, 6}, lists::SCAN_FEEDER};
    ListTag listFrontImage{this, "ListFrontImage", test_tags::LIST_FRONT_IMAGE, {0, 1, 2, 3}, 0};
    ListTag listBackImage{this, "ListBackImage", test_tags::LIST_BACK_IMAGE, {0, 1, 2, 3}, 0};
    ListTag listPaperSource{this, "ListPaperSource", test_tags::LIST_PAPER_SOURCE, {0, 1, 2, 3, 4}, 1};
    lists::WindowListTag listWindows{this, "ListWindows", test_tags::LIST_WINDOWS, m_listWindows};
    lists::FrontFirstTag listFrontFirst{this, m_listWindows};
    // The name comes from kWindowSwitches, the same array whose entries WindowListTag puts into
    // its items as data words, so each item leads to the switch of its own window. The indexes
    // follow the order of the items: 1 and 3 are the second windows.
    lists::SecondWindowTag listFrontSecond{this, lists::kWindowSwitches[1], test_tags::LIST_FRONT_SECOND,
                                           m_listWindows, false};
    lists::BackFirstTag listBackFirst{this, m_listWindows};
    lists::SecondWindowTag listBackSecond{this, lists::kWindowSwitches[3], test_tags::LIST_BACK_SECOND,
                                          m_listWindows, true};
    lists::ImageModeTag listImageMode{this, m_listWindows, listWindows};
    // The value itself is of no interest: the member exists so that its initializer runs at this
    // place in the order, after the tags whose addresses it collects. Moving it up would not
    // change the addresses, but new window tags belong above it.
    bool m_listWindowsLinked = LinkListWindows();
    lists::DrawnColourTag listColour{this};
    ProbeTag listDrawerCreated{this, "ListDrawerCreated", test_tags::LIST_DRAWER_CREATED,
                               [this] { return listColour.Created(); }};
    ProbeTag listDrawerDestroyed{this, "ListDrawerDestroyed", test_tags::LIST_DRAWER_DESTROYED,
                                 [this] { return listColour.Destroyed(); }};
    RangeTag listMarkCount{this, "ListMarkCount", test_tags::LIST_MARK_COUNT, 0, 40, 1, 5};
    // The smallest value is also the default. ListMarks starts at 1 and cannot reach 0, so at
    // least one bit stays set; ListFlags goes down to 0 and may have none.
    lists::MarksTag listMarks{this, "ListMarks", test_tags::LIST_MARKS, 1, listMarkCount};
    lists::MarksTag listFlags{this, "ListFlags", test_tags::LIST_FLAGS, 0, listMarkCount};
    bool LinkListWindows() {
        // Fills the struct the window tags already refer to, so that all of them see the pointers
        // at once. The order must match the fields of WindowState; some neighbours have the same
        // type, so the compiler would not notice a swap.
        m_listWindows = {&listScanType,   &listFrontImage, &listBackImage, &listPaperSource,
                         &listFrontFirst, &listBackFirst,  &listImageMode};
        return true;
    }
    // The double-click functions of lists.rc (exported by lists.def).
    inline static std::atomic<int32_t> s_listDoubleClicks{0};
    // ------------------------------------------------------------------------------------------

    // The preview (preview_dialogs.rc) ---------------------------------------------------------
    RangeTag zoomLevel{this, "ZoomLevel", test_tags::ZOOM_LEVEL, -100, 100, 1, 0};
    ListTag pickMode{this, "PickMode", test_tags::PICK_MODE, {0, 1}, 0};
    RangeTag pickWord{this, "PickWord", test_tags::PICK_WORD, 0, 1000, 1, test_tags::PICK_WORD_DEFAULT};
    RangeTag pickRed{this, "PickRed", test_tags::PICK_RED, 0, 255, 1, 0};
    RangeTag pickGreen{this, "PickGreen", test_tags::PICK_GREEN, 0, 255, 1, 0};
    RangeTag pickBlue{this, "PickBlue", test_tags::PICK_BLUE, 0, 255, 1, 0};
    ProbeTag colorPickWord{this, "ColorPickWord", test_tags::COLOR_PICK_WORD,
                           [this] { return ColorPickWord(); }};
    // The preview-page callback's image tags (8500-8599) ----------------------------------------
    ProbeTag pageTagAsk{this, "PageTagAsk", test_tags::PAGE_TAG_ASK, Reader(m_pageTagAsked),
                        [this](int32_t tag) { AskPageTag(tag); }};
    ProbeTag pageTagAnswer{this, "PageTagAnswer", test_tags::PAGE_TAG_ANSWER, Reader(m_pageTagAnswer)};
    ProbeTag pageTagWord{this, "PageTagWord", test_tags::PAGE_TAG_WORD, Reader(m_pageTagWord)};
    LoadedTableTag ditherAPattern{this, "DitherAPattern", test_tags::DITHER_A_PATTERN};
    ProbeTag loaderExportCall{this, "LoaderExportCall", test_tags::LOADER_EXPORT_CALL, Reader(m_loaderAnswer),
                              [this](int32_t) { CallDitherLoader(); }};
    ProbeTag snapCoords{this, "SnapCoords", 0, [this] {
                            // The first test keeps ordinary reads from counting below 0; the
                            // second takes one fault off. With SnapFaults at 2 the next two reads
                            // raise and the third gives 0.
                            if (m_snapFaults > 0 && m_snapFaults-- > 0) Raise(test_tags::SNAP_FAULT_CODE);
                            return 0;
                        }};
    ProbeTag snapFaults{this, "SnapFaults", test_tags::SNAP_FAULTS, Reader(m_snapFaults),
                        Writer(m_snapFaults)};
    // ------------------------------------------------------------------------------------------

    void ScanBatchStart(uint32_t) override {
        // Counted before anything can fail, so the starts include batches that never got going.
        ++m_batchStarts;
        // m_side is raised only at the start of a page, so the side this batch would begin with is
        // one higher. After three sides a fault meant for the next batch's start names side 4.
        Fault(test_tags::STEP_BATCH_START, m_side + 1);
        if (!PaperAt(SourceNow())) Raise(PIX_ERR_NOPAGE);
    }
    void ScanBatchFinish(uint32_t) override { ++m_batchFinishes; }
    // Looks at the feeder only; the page on the flatbed does not count as another page to load.
    bool ScanPageLoaded(uint32_t) override { return m_sheets > 0; }

    void ScanPageStart(uint32_t) override {
        // The source is read once, so that all decisions for this side rest on the same value.
        const int32_t source = SourceNow();
        m_lastSource = source;
        // The front of a sheet takes it from the feeder; its back is the same sheet.
        const bool newSheet = source != FLATBED && (m_loop.front || !m_loop.duplex);
        // The flatbed needs its page, and the feeder needs a sheet only for a side that takes a
        // new one. With one sheet in duplex the front passes and brings the feeder to 0; the back
        // passes as well, since it takes no sheet.
        if (source == FLATBED ? m_flatbedLoaded == 0 : newSheet && m_sheets <= 0) Raise(PIX_ERR_NOPAGE);
        // Raised after the paper test and before the fault, so a missing sheet uses up no side
        // number, while a scripted fault is compared with the side now starting.
        ++m_side;
        Fault(test_tags::STEP_PAGE_START, m_side);
        // Comes after the fault, so a start that fails by script leaves the sheet in the feeder.
        if (newSheet) --m_sheets;
        ++m_pageStarts;
        // Makes the next ScanReadData treat its call as the first of the side.
        m_sideBytesSent = 0;
        if (Stray(test_tags::STRAY_DATA_BEFORE_PAGE))
            ScanQueue().PutBuffer(std::make_unique<SDKMsgDataC<8192>>());
        // Puts tag messages into the queue ahead of the side's own.
        if (Stray(test_tags::STRAY_TAGS_BEFORE_PAGE)) {
            ScanQueue().PutBuffer(std::make_unique<SDKMsgTagLongC>(test_tags::SCAN_TYPE, SIMPLEX));
            ScanQueue().PutBuffer(
                std::make_unique<SDKMsgTagLongC>(test_tags::STEPPED, test_tags::STRAY_STEPPED));
        }
    }

    void ScanForwardTags(uint32_t flags) override {
        // The ordinary tags go first, so the strays below follow whatever the base class sends.
        SDKDriverBaseC::ScanForwardTags(flags);
        Fault(test_tags::STEP_FORWARD_TAGS, m_side);
        if (Stray(test_tags::STRAY_START_IN_TAGS))
            ScanQueue().PutBuffer(std::make_unique<SDKMsgWindowStartC>(1));
        // Kept in a variable because asking Stray uses the stray up: a second question further
        // down would get false.
        const bool uncompressedMark = Stray(test_tags::STRAY_UNCOMPRESSED_MARK);
        if (uncompressedMark || Stray(test_tags::STRAY_COMPRESSED)) {
            ScanQueue().PutBuffer(
                std::make_unique<SDKMsgTagLongC>(test_tags::COMPRESSION, test_tags::STRAY_COMPRESSION));
        }
        // This mark is sent in addition to the compression tag above and after it.
        if (uncompressedMark) {
            ScanQueue().PutBuffer(
                std::make_unique<SDKMsgTagLongC>(PipelineControlTag::UncompressedFromCompressed, 1));
        }
        if (Stray(test_tags::STRAY_BARCODE_READY))
            ScanQueue().PutBuffer(std::make_unique<SDKMsgBardataReadyC>());
    }

    void ScanReadData(std::unique_ptr<SDKMsgC>& message, uint32_t) override {
        // Zero bytes sent marks the first read of a side, so a script can fail either before any
        // data or in the middle of it.
        Fault(m_sideBytesSent == 0 ? test_tags::STEP_FIRST_DATA : test_tags::STEP_LATER_DATA, m_side);
        // The byte count is tested first: on the first read Stray is not asked, and the stray
        // stays loaded for the next piece.
        if (m_sideBytesSent > 0 && Stray(test_tags::STRAY_START_IN_DATA)) {
            ScanQueue().PutBuffer(std::make_unique<SDKMsgWindowStartC>(1));
        }
        if (m_sideBytesSent > 0 && Stray(test_tags::STRAY_EXTENTS_IN_DATA)) {
            ScanQueue().PutBuffer(
                std::make_unique<SDKMsgTagLongC>(test_tags::IMAGE_WIDTH, test_tags::STRAY_WIDTH));
            ScanQueue().PutBuffer(
                std::make_unique<SDKMsgTagLongC>(test_tags::IMAGE_LENGTH, test_tags::STRAY_LENGTH));
        }
        // The host may change the size from its own thread. One copy makes the end test and the
        // piece size agree within this call.
        const int32_t pageBytes = m_pageBytes;
        // The end of a side is reported by raising, and message is left untouched. A page size of
        // 0 ends the side at the first read.
        if (m_sideBytesSent >= pageBytes) Raise(PIX_ERR_ENDZONE);
        if (const int32_t delay = m_pieceDelay; delay > 0) Sleep(static_cast<DWORD>(delay));
        auto piece = std::make_unique<SDKMsgDataC<8192>>();
        // The last piece takes what is left. With the starting values of 10000 and 8192 the reads
        // give 8192 and then 1808 bytes, and the third raises PIX_ERR_ENDZONE.
        const int32_t bytes = std::min<int32_t>(m_pieceBytes, pageBytes - m_sideBytesSent);
        // Each byte depends on the side and its offset in the side, not on the piece, so a test
        // can work out the expected page whatever the piece size.
        for (int32_t i = 0; i < bytes; ++i)
            piece->m_data[i] = test_tags::ScriptPageByte(m_side, m_sideBytesSent + i);
        // The buffer is larger than a short piece, so the count tells the receiver how much of it
        // is filled.
        piece->m_lByteCount = bytes;
        m_sideBytesSent += bytes;
        // Ownership of the message passes to the caller.
        message = std::move(piece);
    }

    void ScanPageFinish(uint32_t) override {
        ++m_pageFinishes;
        Fault(test_tags::STEP_PAGE_FINISH, m_side);
    }
    void ScanCancel(uint32_t) override { ++m_cancels; }

private:
    static constexpr int32_t FLATBED = 2;
    static constexpr int32_t SIMPLEX = 3;

    int32_t AppQueueKind() const {
        // The queues are told apart by address: the application's queue is not one of its own but
        // points at another stage's.
        if (m_queues.app == m_queues.scan.get()) return test_tags::APP_QUEUE_SCAN;
        if (m_queues.app == m_queues.filterOutput.get()) return test_tags::APP_QUEUE_FILTER_OUTPUT;
        return test_tags::APP_QUEUE_OTHER;
    }

    // The lambda keeps a reference and loads the value when the probe is read. The atomic must
    // therefore outlive the probe's use, and it may still be unbuilt when Reader is called.
    static ProbeTag::Read Reader(const std::atomic<int32_t>& value) {
        return [&value] { return value.load(); };
    }
    static ProbeTag::Write Writer(std::atomic<int32_t>& value) {
        return [&value](int32_t written) { value = written; };
    }
    int32_t SourceNow() { return scanType.GetLong(0); }
    // Unlike ScanPageLoaded, this looks at the source in use, so a batch from the flatbed can
    // start with an empty feeder.
    bool PaperAt(int32_t source) const { return source == FLATBED ? m_flatbedLoaded != 0 : m_sheets > 0; }
    bool Stray(int32_t kind) {
        // compare_exchange_strong writes the value it found into its first argument when the two
        // differ, hence the local copy. On a match it clears the stray in the same step, so one
        // loaded stray happens once; one of another kind stays loaded.
        int32_t expected = kind;
        return m_stray.compare_exchange_strong(expected, 0);
    }
    // Asks the preview-page callback for an image tag of a page that holds only its width.
    void AskPageTag(int32_t tag) {
        // Stored first, so PageTagAsk reads back the last tag asked for even if the question
        // fails.
        m_pageTagAsked = tag;
        uint32_t page = 0;
        if (const int32_t result = QpNewPage(&page); result != 0) Raise(result);
        QpSetTag(page, PaintTag::ImageWidth, test_tags::PAGE_TAG_WIDTH);
        // Filled with a marker, so a test can tell a word the callback wrote from one it left
        // alone.
        int32_t words[2] = {test_tags::PAGE_TAG_UNREAD, test_tags::PAGE_TAG_UNREAD};
        // The callback takes the address of the words as a 32-bit number. They are on the stack,
        // so it may use them only during the call.
        m_pageTagAnswer = PreviewPageCallback(PaintOpword(tag, PaintOperation::GetImageTag),
                                              static_cast<int32_t>(reinterpret_cast<uintptr_t>(words)),
                                              static_cast<int32_t>(page));
        m_pageTagWord = words[0];
        // The page was made for this one question and is given back at its end; the answer has
        // been copied out by then.
        QpFreePage(page);
    }
    // The dither loader's push function, found among the module's exports as a template finds it.
    void CallDitherLoader() {
        using PushFunction = int32_t(ISISAPI*)(SDKDriverBaseC*, HWND);
        const auto function = reinterpret_cast<PushFunction>(reinterpret_cast<void*>(
            GetProcAddress(static_cast<HMODULE>(GetModuleInstance()), test_tags::DITHER_A_EXPORT)));
        // A missing export is an error of its own, so the null pointer is not called.
        if (!function) Raise(PIX_ERR_NOTAG);
        // The function gets no window, so it runs here without a dialog around it.
        m_loaderAnswer = function(this, nullptr);
    }
    // The scripted fault, once, when the scan reaches its step at its side.
    void Fault(int32_t step, int32_t side) {
        // Step and side must both match. The code is not touched until they do, so a loaded fault
        // waits for its place in the scan.
        if (m_faultStep != step || m_faultSide != side) return;
        // Taking the code clears it in the same step, so a side scanned again after the fault goes
        // through.
        const int32_t code = m_faultCode.exchange(0);
        // A standard exception in place of the framework's own error, to show what happens when
        // the scan meets one it did not raise itself.
        if (code == test_tags::FAULT_FOREIGN_EXCEPTION) throw std::runtime_error("scripted");
        if (code != 0) Raise(code);
    }

    std::atomic<int32_t> m_sheets{0};
    int32_t m_refreshReads = 0;
    std::atomic<int32_t> m_statusPolls{0};
    std::atomic<int32_t> m_pollUnchanged{0};
    std::atomic<int32_t> m_pollFault{0};
    std::atomic<int32_t> m_group4Offered{0};
    std::atomic<int32_t> m_dialogFlags{0};
    std::atomic<int32_t> m_dialogResult{0};
    std::atomic<int32_t> m_previewCallback{0};
    std::atomic<int32_t> m_pushCalls{0};
    std::atomic<int32_t> m_pushWindowId{0};
    std::atomic<int32_t> m_previewResult{0};
    // The preview-page callback's image tags (8500-8599).
    std::atomic<int32_t> m_pageTagAsked{0};
    std::atomic<int32_t> m_pageTagAnswer{0};
    std::atomic<int32_t> m_pageTagWord{0};
    std::atomic<int32_t> m_loaderAnswer{0};
    std::atomic<int32_t> m_snapFaults{0};

    std::atomic<int32_t> m_pageBytes{10000};
    std::atomic<int32_t> m_pieceBytes{8192};
    std::atomic<int32_t> m_pieceDelay{0};
    std::atomic<int32_t> m_faultSide{0};
    std::atomic<int32_t> m_faultStep{0};
    std::atomic<int32_t> m_faultCode{0};
    std::atomic<int32_t> m_flatbedLoaded{1};
    std::atomic<int32_t> m_batchStarts{0};
    std::atomic<int32_t> m_batchFinishes{0};
    std::atomic<int32_t> m_pageStarts{0};
    std::atomic<int32_t> m_pageFinishes{0};
    std::atomic<int32_t> m_cancels{0};
    std::atomic<int32_t> m_lastSource{0};
    std::atomic<int32_t> m_stray{0};
    // The scan thread's own: the sides started in this driver's life, and the bytes of the
    // current side sent.
    std::atomic<int32_t> m_side{0};
    // A plain number is enough, as it is used only by the scan calls, which run on one thread.
    int32_t m_sideBytesSent = 0;

    // As a settings dialog of the preset flag: copy before it opens, then cancel or keep.
    void RunPresetCopyStep(int32_t step) {
        // 1 makes the copy, 0 cancels and 2 keeps the changes. Any other number is refused with
        // nothing done.
        switch (step) {
            case 1:
                CopyPresetsToTemp();
                break;
            case 0:
                // The copy goes back before its folder is removed; in the other order there would
                // be nothing left to restore.
                CopyPresetsFromTemp();
                RemovePresetTemp();
                break;
            case 2:
                // Keeping needs no copying: the presets already hold the changes, and only the
                // copy is dropped.
                RemovePresetTemp();
                break;
            default:
                Raise(PIX_ERR_PARAM);
        }
    }

    void LockOrUnlock(int32_t value) {
        // Each write changes the lock by one level, so two writes of 1 need two of 0.
        switch (value) {
            case 1:
                Lock();
                break;
            case 0:
                Unlock();
                break;
            default:
                Raise(PIX_ERR_PARAM);
        }
    }

    inline static int32_t s_liveDrivers = 0;
    bool m_bPresetsDialogOpen = false;
    bool m_bOtherScanner = false;

    // Section 150 for the first model, plainly; section 151 for the second, with the
    // thresholder and the filter module.
    std::array<ConfigRow, 8> m_config = {{
        ConfigSectionRow(150),
        ConfigNumber(ConfigKey::FEATURE_WORD, test_tags::MODEL_FEATURE_WORD),
        ConfigSectionRow(151),
        ConfigNumber(ConfigKey::FEATURE_WORD, test_tags::SECOND_MODEL_FEATURE_WORD),
        ConfigNumber(ConfigKey::SOFTWARE_THRESHOLD, 1),
        ConfigNumber(ConfigKey::FILTER_OPTIONS, FilterOption::StackModule),
        ConfigEndRow(),
    }};
    int32_t m_transportLocks = 0;
    int32_t m_transportUnlocks = 0;
    int32_t m_transportLockFault = 0;
    int32_t m_endDriverFault = 0;
};

}  // namespace

// The test sheet's page handler, exported under the name the sheet looks for.
extern "C" int32_t ISISAPI TestSheetPageExit(SDKDriverBaseC*, HWND) {
    // Counts the call and gives back whatever the test has set in SheetExitAnswer; the driver and
    // window play no part.
    ++TestDriver::s_sheetExitCalls;
    return TestDriver::s_sheetExitAnswer.load();
}
__asm__(".section .drectve\n\t.ascii \" -export:" TEST_SHEET_PAGE1 "_exit=TestSheetPageExit@8\"\n\t.text");

// The gamma editor edits the curves of grey and colour scans: opened over a bitonal format, it
// shows them as for colour (the dialog's transaction puts the format back).
extern "C" int32_t ISISAPI TestGammaStart(SDKDriverBaseC* driver, HWND) {
    // Grey and colour formats are left as they are. A bitonal one becomes three samples of 8 bits,
    // 24 bits to a pixel.
    if (driver->IsPixelClass(PIXEL_BITONAL)) {
        driver->TagSetLong(test_tags::SAMPLES_PER_PIXEL, 0, 3);
        driver->TagSetLong(test_tags::BITS_PER_SAMPLE, 0, 8);
    }
    return 0;
}
// Works as the page handler's export above, with "_start" added to the dialog's name.
__asm__(".section .drectve\n\t.ascii \" -export:" TEST_GAMMA_DIALOG "_start=TestGammaStart@8\"\n\t.text");

// The driver of the Citrix tests (citrix_driver.cpp).
SDKDriverBaseC* NewCitrixTestDriver();
// The driver of the scan-area tests (area_driver.cpp).
SDKDriverBaseC* NewAreaTestDriver();

// The push functions of controls_b.rc, exported by controls_b.def: the plain one under its own
// name, the decorated one only as "_TestPushDecorated@8".
extern "C" int32_t ISISAPI TestPushPlain(SDKDriverBaseC* driver, HWND window) {
    // The cast is not checked, so a dialog that names this function must be opened on a TestDriver
    // and not on one of the module's other drivers.
    static_cast<TestDriver*>(driver)->RecordPush(1, window);
    return 0;
}
extern "C" int32_t ISISAPI TestPushDecorated(SDKDriverBaseC* driver, HWND window) {
    static_cast<TestDriver*>(driver)->RecordPush(100, window);
    return 0;
}

// The double-click functions of lists.rc, exported by lists.def: the plain one under its own
// name, the decorated one only as "_TestListDecorated@8".
extern "C" int32_t ISISAPI TestListDoubleClick(SDKDriverBaseC*, HWND) {
    // A static counter, so no cast of the driver is needed. As with the push functions the weights
    // 1 and 100 tell the two apart: 101 means one call of each.
    TestDriver::s_listDoubleClicks += 1;
    return 0;
}
extern "C" int32_t ISISAPI TestListDecorated(SDKDriverBaseC*, HWND) {
    TestDriver::s_listDoubleClicks += 100;
    return 0;
}

SDKDriverBaseC* CreateDriverObject() {
    // Without a buffer the call returns the size needed, or 0 if the variable is not set. So its
    // presence decides and not its value: one set to "0" counts as well. Refusing is tested first
    // and wins over the two below.
    if (GetEnvironmentVariableA(test_tags::REFUSE_DRIVER_VARIABLE, nullptr, 0) != 0) return nullptr;
    if (GetEnvironmentVariableA(test_tags::CITRIX_DRIVER_VARIABLE, nullptr, 0) != 0)
        return NewCitrixTestDriver();
    if (GetEnvironmentVariableA(test_tags::AREA_DRIVER_VARIABLE, nullptr, 0) != 0) return NewAreaTestDriver();
    // The object is not kept here, so the caller takes it over and has to destroy it.
    return new TestDriver;
}
