#pragma once
// Paper handling and the scanner's own hardware settings: the feeder and manual feed that ISIS
// hosts see, the paper source, the tray position, multifeed detection by paper length and by
// ultrasonic sensors, staples, thin paper, the transport time-out, the energy-saving and
// power-off timers, print-head cleaning of the external imprinter and the bus rescan. Most have
// no ISIS id: the Scanner and Main pages, presets and the scan engine reach them by name.

#include "engine/model_globals.h"
#include "resources/ppg_scanner.h"
#include "settings/model_tag.h"
#include "settings/model_tags.h"
#include "settings/tags/paper_source.h"

class FeederSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Off, and whichever of on, key and auto the model's feature word offers.
class ManualFeedSuperC : public WordedLongTagC {
public:
    using WordedLongTagC::WordedLongTagC;
    uint16_t GetID() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

class ManualTimeoutSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    uint16_t GetID() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
};

// The paper sources the device offers. Merging both sides into one image takes the page as the
// device finds it, so reading the source while it merges makes the page size "Automatic"; the
// Main page moves its preset row aside for the merge settings.
class PaperSourceComboSuperC : public WordedLongTagC {
public:
    using WordedLongTagC::WordedLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    std::string LayOutAndWord(int32_t value);
};

// The device's tray positions; a new position is sent to the device while the Scanner page
// is open.
class TrayPositionSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
    int32_t GetLinkedControl(int32_t n) override;
    void UserSetLong(int32_t index, int32_t value) override;
};

class TransportTimeoutSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsEnabled() override;
};

// The text beside a time scroll bar: the time of another tag and its unit.
class TimeTextC : public LongAnyTagC {
public:
    struct Unit {
        const char* singular;
        const char* plural;
    };
    TimeTextC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag time, Unit unit)
        : LongAnyTagC(owner, info), m_time(time), m_unit(unit) {}
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    ModelTag m_time;
    Unit m_unit;
};

// The transport time-out's text, greyed with its label while a flatbed is the paper source.
class TransportTimeoutValueSuperC : public TimeTextC {
public:
    using TimeTextC::TimeTextC;
    bool IsDisabled() override;
};

// One bit of a capability word in the device's ability record; all are clear until the device
// library has been loaded.
struct DeviceCapability {
    uint32_t DeviceAbility::*word;
    uint32_t bit;
    bool IsOffered() const { return (ModelGlobals().ability.*word & bit) != 0; }
};

// A switch of a hardware feature that only some devices have.
class DeviceFeatureSwitchC : public LongListTagC {
public:
    DeviceFeatureSwitchC(SDK_DRIVERC* owner, const ModelTagInfo& info, std::span<const int32_t> values,
                         int32_t defaultValue, DeviceCapability capability, ValueWords words = {},
                         bool valueLists = false)
        : LongListTagC(owner, info, values, defaultValue, words, valueLists), m_capability(capability) {}
    bool IsAvailable() override { return m_capability.IsOffered(); }

private:
    DeviceCapability m_capability;
};

class LengthDetectionSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
};

// One ultrasonic multifeed sensor for the whole page, on devices without sensors of their own.
class UltrasonicDetectionSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
};

// One of the left, middle and right ultrasonic sensors; the left one's control shows and hides
// the other two.
class UltrasonicSensorC : public ModelLongTagC {
public:
    enum class Role : uint8_t { Leading, Follower };
    UltrasonicSensorC(SDK_DRIVERC* owner, const ModelTagInfo& info, Role role)
        : ModelLongTagC(owner, info), m_role(role) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
    int32_t GetLinkedControl(int32_t n) override;

private:
    Role m_role;
};

class UltrasonicSensitivitySuperC : public DeviceFeatureSwitchC {
public:
    using DeviceFeatureSwitchC::DeviceFeatureSwitchC;
    bool IsEnabled() override;
    int32_t GetLinkedControl(int32_t n) override {
        return n == 0 ? IDC_SCANNER_ULTRASONIC_SENSITIVITY_LABEL : 0;
    }
};

class MultifeedStopScanSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

class MultifeedReactionSuperC : public DeviceFeatureSwitchC {
public:
    using DeviceFeatureSwitchC::DeviceFeatureSwitchC;
    bool IsEnabled() override;
};

// A device setting that holds only while its check box (another tag) is ticked.
class CheckedDeviceSettingC : public LongRangeTagC {
public:
    CheckedDeviceSettingC(SDK_DRIVERC* owner, const ModelTagInfo& info, LongRange range, ModelTag checkBox,
                          DeviceCapability capability)
        : LongRangeTagC(owner, info, range), m_checkBox(checkBox), m_capability(capability) {}
    bool IsEnabled() override;
    bool IsAvailable() override { return m_capability.IsOffered(); }

private:
    ModelTag m_checkBox;
    DeviceCapability m_capability;
};

// The power-off time is never shorter than the power-saving time.
class PowerOffSuperC : public CheckedDeviceSettingC {
public:
    using CheckedDeviceSettingC::CheckedDeviceSettingC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The text of a power timer, enabled and shown as the timer is.
class PowerTimeTextC : public TimeTextC {
public:
    PowerTimeTextC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag time, ModelTag checkBox,
                   DeviceCapability capability)
        : TimeTextC(owner, info, time, {"minute", "minutes"}),
          m_checkBox(checkBox),
          m_capability(capability) {}
    bool IsEnabled() override;
    bool IsAvailable() override { return m_capability.IsOffered(); }

private:
    ModelTag m_checkBox;
    DeviceCapability m_capability;
};

// The power-saving check box is always shown greyed; the user sets the time only.
class PowerSavingCheckSuperC : public DeviceFeatureSwitchC {
public:
    using DeviceFeatureSwitchC::DeviceFeatureSwitchC;
    bool IsDisabled() override { return true; }
};

class CleanPrintheadSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsAvailable() override;
};

// A push button: 1 rescans the device bus and reads as 0 again at once.
class RescanSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsEnabled() override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The tags, in the model's table order; the constructor gives each its values.
struct PaperFeedTags {
    explicit PaperFeedTags(SDK_DRIVERC* owner);

    PaperSourceComboSuperC PaperSourceCombo;
    LengthDetectionSuperC LengthDetection;
    UltrasonicDetectionSuperC UltrasonicDetection;
    UltrasonicSensorC UltrasonicSensorLeft;
    UltrasonicSensorC UltrasonicSensorMiddle;
    UltrasonicSensorC UltrasonicSensorRight;
    MultifeedStopScanSuperC MultifeedStopScan;
    MultifeedReactionSuperC MultifeedReaction;
    UltrasonicSensitivitySuperC UltrasonicSensitivity;
    PowerSavingCheckSuperC PowerSavingCheck;
    CheckedDeviceSettingC PowerSaving;
    PowerTimeTextC PowerSavingValue;
    DeviceFeatureSwitchC PowerOffCheck;
    PowerOffSuperC PowerOff;
    PowerTimeTextC PowerOffValue;
    TransportTimeoutSuperC TransportTimeout;
    TransportTimeoutValueSuperC TransportTimeoutValue;
    DeviceFeatureSwitchC StapleDetection;
    TrayPositionSuperC TrayPosition;
    DeviceFeatureSwitchC ThinPaper;
    CleanPrintheadSuperC CleanPrinthead;
    RescanSuperC Rescan;
    FeederSuperC Feeder;
    ManualFeedSuperC ManualFeed;
    ManualTimeoutSuperC ManualTimeout;
    LongRangeTagC NopageTimeout;
};
