#pragma once
// The host interface and scan control: what the driver tells a host about itself (the limits it
// supports, the scanner's maker and model, whether its dialogs exist, its software features),
// what steers a scan as a whole (scan-ahead, the host's yield procedure and preview callback,
// job separation), and the choice of the scanner (Configurations, Config_1).
//
// The one-value choices tell a host the only value the driver supports; where the host's
// value lists apply, a host may narrow them further.

#include <cstdint>
#include <string>

#include "core/isis_tag_ids.h"
#include "core/tags/toolkit/config_1.h"
#include "settings/model_tag.h"

// The page limit of the model, as the first request in the process found it.
class MaxPagesSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Switching scan-ahead off during a batch stops the scan after the current page.
class ScanAheadSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The pages the scan queue holds scanned ahead; nothing stored is consulted.
class ScanAheadPagesSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    int32_t UserGetLong(int32_t index) override;
};

// 0 (no limit) up to the model's page limit.
class ScanAheadMaxPagesSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// A tag whose only value tells the host whether one of the driver's dialogs exists; the answer
// is found when the tag is initialised.
class DialogPresenceTagC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    void Initialize() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

protected:
    virtual bool DialogExists() = 0;

private:
    int32_t m_lDialogFlag = 0;
};

// The driver names a template for its more-settings dialog.
class MoreSettingsSuperC : public DialogPresenceTagC {
public:
    using DialogPresenceTagC::DialogPresenceTagC;

protected:
    bool DialogExists() override;
};

// The driver module holds an extended dialog in US English.
class ExtendedDialogSuperC : public DialogPresenceTagC {
public:
    using DialogPresenceTagC::DialogPresenceTagC;

protected:
    bool DialogExists() override;
};

// The host's yield procedure: the page queues call it while they wait.
class YieldProcSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The host's preview callback survives the driver's defaults.
class PreviewCallbackSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    void SetAllDefaults() override {}
};

// The configured preview mode of the current pixel class while previews are fast, else 0.
class PreviewModeSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// "Normal" for the first entry of the choice, "Fast" for any other.
class PreviewSpeedSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
};

// The model separates no jobs: the only value is 0, and a value without a word of its own reads
// "Bad Value".
class DetectJobSepSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

// The one entry "Select Device", in the user's language.
class ConfigurationsSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The scanner choice, over the framework's device list.
class Config_1SuperC : public ModelTagC<SDKTagConfig_1C> {
public:
    using ModelTagC::ModelTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override { return SDKTagConfig_1C::GetChoice(); }
    // The entry's text as it stands: model names and device names are not translated.
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    // Stores the text and writes the scanner choice to setscan.ini.
    void UserSetAscii(const char* text) override { SDKTagConfig_1C::SetAscii(text); }
};

// What the model configuration switches on: 3 with the software thresholder, otherwise bit 0
// for the model's own orientation handling and bit 1 for the stacked filter module.
class SoftwareFeaturesSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// 1 while the device library reaches a scanner, whatever was set.
class ScannerConnectedSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsDisabled() override { return false; }
    int32_t UserGetLong(int32_t index) override;
};

// Always the maker's name.
class ManufacturerSuperC : public TextAnyTagC {
public:
    using TextAnyTagC::TextAnyTagC;
    std::string UserGetAscii() override;
};

// The model name the device library reported when it was loaded; empty before.
class ScannerModelSuperC : public TextAnyTagC {
public:
    using TextAnyTagC::TextAnyTagC;
    std::string UserGetAscii() override;
};

// The copyright notice of the about page, with "(C)" where the user's language has no copyright
// sign, and the year of CopyrightYear.
class CopyrightInfoSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

class CopyrightYearSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

struct ScanControlTags {
    explicit ScanControlTags(SDK_DRIVERC* driver);

    static constexpr int32_t OFF_ON[] = {0, 1};
    static constexpr int32_t MAX_TIME_SECONDS[] = {10};
    static constexpr int32_t BUFFER_BYTES[] = {8192};
    static constexpr int32_t NO_BELL[] = {0};

    SDK_DRIVERC* owner;

    MaxPagesSuperC MaxPages{owner, {"MaxPages", 1284, Persistence::No}};
    LongListTagC MaxTime{owner, {"MaxTime", 1285, Persistence::No}, MAX_TIME_SECONDS, MAX_TIME_SECONDS[0]};
    LongListTagC Bufsize{owner, {"Bufsize", 1287, Persistence::No}, BUFFER_BYTES, BUFFER_BYTES[0]};
    LongListTagC Bell{owner, {"Bell", 1288, Persistence::No}, NO_BELL, NO_BELL[0]};
    // Set by the configuration check to the model it found.
    TextAnyTagC ScannerID{owner, {"ScannerID", TagId::ScannerId, Persistence::No}};
    ScanAheadSuperC ScanAhead{owner, {"ScanAhead", TagId::ScanAhead, Persistence::No}, OFF_ON, 0};
    ScanAheadPagesSuperC ScanAheadPages{owner, {"ScanAheadPages", 1301, Persistence::No}};
    ScanAheadMaxPagesSuperC ScanAheadMaxPages{
        owner, {"ScanAheadMaxPages", TagId::ScanAheadMaxPages, Persistence::No}};
    MoreSettingsSuperC MoreSettings{owner, {"MoreSettings", 1298, Persistence::No}};
    ExtendedDialogSuperC ExtendedDialog{owner, {"ExtendedDialog", 1680, Persistence::No}};
    YieldProcSuperC YieldProc{owner, {"YieldProc", 1299, Persistence::No}};
    PreviewCallbackSuperC PreviewCallback{owner, {"PreviewCallback", 1681, Persistence::No}};
    PreviewModeSuperC PreviewMode{owner, {"PreviewMode", 5411, Persistence::Yes}};
    PreviewSpeedSuperC PreviewSpeed{owner, {"PreviewSpeed", 0, Persistence::Yes}, OFF_ON, 1};
    DetectJobSepSuperC DetectJobSep{owner, {"DetectJobSep", TagId::DetectJobSep, Persistence::Yes}};
    LongAnyTagC JobSepDetected{owner, {"JobSepDetected", TagId::JobSepDetected, Persistence::No}};
    ConfigurationsSuperC Configurations{owner, {"Configurations", TagId::Configurations, Persistence::No}};
    Config_1SuperC Config_1{owner, {"Config_1", 1537, Persistence::No}};
    LongListTagC UseOldAffects{owner, {"UseOldAffects", TagId::UseOldAffects, Persistence::No}, OFF_ON, 1};
    SoftwareFeaturesSuperC SoftwareFeatures{owner, {"SoftwareFeatures", 5375, Persistence::No}};
    ScannerConnectedSuperC ScannerConnected{owner, {"ScannerConnected", 5928, Persistence::No}, OFF_ON, 0};
    ManufacturerSuperC Manufacturer{owner, {"Manufacturer", 5980, Persistence::Yes}};
    ScannerModelSuperC ScannerModel{owner, {"ScannerModel", TagId::ScannerModel, Persistence::Yes}};
    CopyrightInfoSuperC CopyrightInfo{owner, {"CopyrightInfo", 0, Persistence::No}};
    CopyrightYearSuperC CopyrightYear{owner, {"CopyrightYear", 0, Persistence::No}};
};
