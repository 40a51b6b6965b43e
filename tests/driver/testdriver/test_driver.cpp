// A small driver of the tests' own on the framework library: a handful of tags of every kind,
// enough to exercise the entry point, the dispatcher and the tag and choice messages, and probes
// that show the tests the device lock and the life of the driver object.

#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag.h"
#include "test_tags.h"

namespace {

constexpr std::array<const char*, 1> kPerSide = {"Window"};

class TestDriver : public SDKDriverBaseC {
public:
    TestDriver() { ++s_liveDrivers; }
    ~TestDriver() override { --s_liveDrivers; }

    bool IsInDialog() override { return m_dialog.inDialog != 0; }

    void DoLock() override {
        ++m_transportLocks;
        if (m_transportLockFault) Raise(m_transportLockFault);
    }
    void DoUnlock() override { ++m_transportUnlocks; }

    void EndDriver() override {
        SDKDriverBaseC::EndDriver();
        if (m_endDriverFault) Raise(m_endDriverFault);
    }

    ConfigRow* GetConfigTable() override { return m_config.data(); }

    // The transport: "None" is the simulated device, "Refuse <code>" a device that raises
    // the code, any other name a scanner that is not the model's.
    void Open(const char* deviceName) override {
        const std::string name = deviceName ? deviceName : "";
        const size_t refusing = std::strlen(test_tags::REFUSING_DEVICE);
        if (name.compare(0, refusing, test_tags::REFUSING_DEVICE) == 0) Raise(std::atoi(name.c_str() + refusing));
        m_bSimulatedDevice = name == "None";
        m_bOtherScanner = !m_bSimulatedDevice;
    }
    bool Match(const char*, const char*, int32_t) override { return !m_bOtherScanner; }

    RangeTag window{this, "Window", test_tags::WINDOW, -1, 1, 1, 0};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128, kPerSide};
    RangeTag stepped{this, "Stepped", test_tags::STEPPED, 0, 11, 4, 0};
    ListTag compression{this, "Compression", test_tags::COMPRESSION, {1, 2, 7}, 1};
    ListTag hidden{this, "Hidden", 0, {0, 1}, 0};
    ListTag privateTag{this, "PrivateSetting", test_tags::PRIVATE_FIRST, {0, 1}, 0};
    ListTag useOldAffects{this, "UseOldAffects", test_tags::USE_OLD_AFFECTS, {0, 1}, 1};
    RationalListTag resolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 200};
    TextListTag pageSize{this, "PageSize", test_tags::PAGE_SIZE, {"Letter", "A4", "Legal"}, "Letter"};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, "TESTDRV"};
    SideLimitedTag sideLimited{this,
                               "SideLimited",
                               test_tags::SIDE_LIMITED,
                               255,
                               test_tags::SIDE_LIMITED_BACK_MAX,
                               test_tags::SIDE_LIMITED_DEFAULT,
                               kPerSide};
    LateIdTag lateId{this, "CopyrightYear", test_tags::LATE_ID, {2024, 2025}, 2025};

    ProbeTag lockCount{this, "LockCount", test_tags::LOCK_COUNT, [this] { return LockCount(); },
                       [this](int32_t value) { LockOrUnlock(value); }};
    ProbeTag transportLocks{this, "TransportLocks", test_tags::TRANSPORT_LOCKS,
                            [this] { return m_transportLocks; }};
    ProbeTag transportUnlocks{this, "TransportUnlocks", test_tags::TRANSPORT_UNLOCKS,
                              [this] { return m_transportUnlocks; }};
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
    RangeTag imageWidth{this, "ImageWidth", test_tags::IMAGE_WIDTH, 16, 1700, 1, 1700};
    RangeTag imageLength{this, "ImageLength", test_tags::IMAGE_LENGTH, 16, 2200, 1, 2200};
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
                                    if (const int32_t result = ProfileSaveSelected(parts); result != 0)
                                        Raise(result);
                                }};
    ProbeTag presetCopy{this, "PresetCopy", test_tags::PRESET_COPY,
                        [this] { return m_presetCopy.folder.empty() ? 0 : 1; },
                        [this](int32_t step) { RunPresetCopyStep(step); }};
    ProbeTag presetModified{this, "PresetModified", test_tags::PRESET_MODIFIED, [this] {
                                UpdateControls(true);
                                return profileNameSelect.IsModified() ? 1 : 0;
                            }};

private:
    // As a settings dialog of the preset flag: copy before it opens, then cancel or keep.
    void RunPresetCopyStep(int32_t step) {
        switch (step) {
            case 1:
                CopyPresetsToTemp();
                break;
            case 0:
                CopyPresetsFromTemp();
                RemovePresetTemp();
                break;
            case 2:
                RemovePresetTemp();
                break;
            default:
                Raise(PIX_ERR_PARAM);
        }
    }

    void LockOrUnlock(int32_t value) {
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

SDKDriverBaseC* CreateDriverObject() {
    if (GetEnvironmentVariableA(test_tags::REFUSE_DRIVER_VARIABLE, nullptr, 0) != 0) return nullptr;
    return new TestDriver;
}
