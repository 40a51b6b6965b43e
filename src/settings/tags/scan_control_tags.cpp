#include "settings/tags/scan_control_tags.h"

#include <windows.h>

#include <cstring>

#include "core/log/log.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "platform/isis_runtime.h"
#include "settings/sdk_driver.h"

namespace {

constexpr const char* MAKER_NAME = "Trelmar";
constexpr const char* SELECT_DEVICE = "Select Device";
constexpr const char* EXTENDED_DIALOG_TEMPLATE = "EXTENDEDDIALOG";
constexpr WORD US_ENGLISH = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

constexpr const char* NORMAL_PREVIEW = "Normal";
constexpr const char* FAST_PREVIEW = "Fast";

constexpr ValueWord JOB_SEPARATION_WORDS[] = {
    {0, "Off"},
    {1, "Scan Separator"},
    {2, "Eject Separator"},
    {3, "Scan Separator & Stop Scanning"},
    {4, "Eject on Scanning & Stop Scanning"},
    {5, "Eject on Scanning"},
    {6, "Eject on Scanning & Stop Scanning"},
};
constexpr const char* UNKNOWN_JOB_SEPARATION = "Bad Value";
constexpr int32_t NO_JOB_SEPARATION = 0;

// The software features word.
namespace SoftwareFeature {
constexpr int32_t OrientationHandled = 0x1;
constexpr int32_t FilterModule = 0x2;
// Equal to 0x1 | 0x2, so a host that tests single bits sees both features set.
constexpr int32_t SoftwareThreshold = 0x3;  // stands for both
}  // namespace SoftwareFeature
constexpr int32_t ORIENTATION_MODE_OWN = 1;

// The copyright notice: the year is replaced by that of CopyrightYear, once per process.
constexpr const char* COPYRIGHT_YEAR = "2019";
constexpr size_t COPYRIGHT_YEAR_LENGTH = 4;
// The space after \xA9 ends the hex escape; without it the digits of the year would be read as
// part of the character code.
constexpr const char* COPYRIGHT_NOTICE = "Copyright \xA9 2019 Trelmar. All rights reserved.";
// For the languages whose code pages have no copyright sign.
constexpr const char* COPYRIGHT_NOTICE_PLAIN = "Copyright (C) 2019 Trelmar. All rights reserved.";
constexpr int32_t LANGUAGE_JAPANESE = 1041;
constexpr int32_t LANGUAGE_KOREAN = 1042;
constexpr int32_t PRIMARY_LANGUAGE_MASK = 0xFF;
constexpr int32_t PRIMARY_LANGUAGE_CHINESE = 4;

// Chinese is matched by its low byte, which covers the regional variants: 1028 (0x0404) and 2052
// (0x0804) both give 4. Japanese and Korean are compared as whole identifiers.
bool UsesPlainCopyrightSign(int32_t language) {
    return language == LANGUAGE_JAPANESE || language == LANGUAGE_KOREAN ||
           (language & PRIMARY_LANGUAGE_MASK) == PRIMARY_LANGUAGE_CHINESE;
}

std::string JobSeparationWord(SDKDriverBaseC* driver, int32_t value) {
    for (const ValueWord& word : JOB_SEPARATION_WORDS) {
        if (word.value == value) return LocalizeWord(driver, word.word);
    }
    return LocalizeWord(driver, UNKNOWN_JOB_SEPARATION);
}

}  // namespace

// The tags' default initialisers in the header read owner, and members are initialised in
// declaration order, so owner has to stay declared ahead of them.
ScanControlTags::ScanControlTags(SDK_DRIVERC* driver) : owner(driver) {}

std::unique_ptr<SDKChoiceBaseC> MaxPagesSuperC::BuildChoice() {
    // The host learns the limit once; a later start does not change what it was told.
    static const int32_t limit = Owner().Capabilities().MaxPagesLimit;
    const int32_t values[] = {limit};
    return std::make_unique<SDKChoiceListLongC>(values, limit, ValueLists());
}

void ScanAheadSuperC::UserSetLong(int32_t index, int32_t value) {
    LongListTagC::UserSetLong(index, value);
    SDKPrintMask(LogMask::SCAN_APP, "Setting TAG_SCANAHEAD to %d", value);
    // Runs for each 0 that is set, even if the value was 0 already; setting 1 later does not
    // withdraw the stop here.
    if (value == 0) Owner().SetScanStop();
}

int32_t ScanAheadPagesSuperC::UserGetLong(int32_t /*index*/) { return Owner().GetPagesAhead(); }

// Unlike MaxPages, this reads the limit anew for each choice it builds.
std::unique_ptr<SDKChoiceBaseC> ScanAheadMaxPagesSuperC::BuildChoice() {
    constexpr int32_t NO_LIMIT = 0;
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(NO_LIMIT, 1),
                                             SDKRatC(Owner().Capabilities().MaxPagesLimit, 1), SDKRatC(1, 1),
                                             SDKRatC(NO_LIMIT, 1), 1, ValueLists());
}

// DialogExists is pure virtual here, so the constructor cannot ask it; the answer is taken now and
// kept. A choice built before this point offers 0.
void DialogPresenceTagC::Initialize() {
    ModelLongTagC::Initialize();
    m_lDialogFlag = DialogExists() ? 1 : 0;
}

std::unique_ptr<SDKChoiceBaseC> DialogPresenceTagC::BuildChoice() {
    return std::make_unique<SDKChoiceOneLongC>(m_lDialogFlag);
}

bool MoreSettingsSuperC::DialogExists() {
    std::string templateName;
    bool isSheet = false;
    int32_t flags = 0;
    Owner().GetDialogTemplate(DIALOG_KIND_MORE_SETTINGS, templateName, isSheet, flags);
    // Only the name decides; the sheet flag and the other flags are filled in because the call
    // requires them, then dropped.
    return !templateName.empty();
}

bool ExtendedDialogSuperC::DialogExists() {
    const HMODULE module = static_cast<HMODULE>(GetModuleInstance());
    // The resource is only looked up, not loaded, so there is nothing to release. A lookup that
    // fails for whatever reason reads as no dialog.
    return FindResourceExA(module, RT_DIALOG, EXTENDED_DIALOG_TEMPLATE, US_ENGLISH) != nullptr;
}

void YieldProcSuperC::UserSetLong(int32_t index, int32_t value) {
    LongAnyTagC::UserSetLong(index, value);
    // The cast keeps the bit pattern: a value with the top bit set arrives negative, so
    // -2147483648 is passed on as 0x80000000.
    Owner().SetYieldProc(static_cast<uint32_t>(value));
}

std::unique_ptr<SDKChoiceBaseC> PreviewModeSuperC::BuildChoice() {
    SDK_DRIVERC& driver = Owner();
    if (driver.Tag(ModelTag::PreviewSpeed).GetLong(0) == 0) return std::make_unique<SDKChoiceOneLongC>(0);
    // PreviewModes is indexed directly by the pixel class, so a new class needs an entry there.
    return std::make_unique<SDKChoiceOneLongC>(driver.Capabilities().PreviewModes[driver.GetPixelClass()]);
}

std::string PreviewSpeedSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return LongListTagC::GetChoiceText(choiceIndex, mask);
    // The word follows the position, not the value. It fits because OFF_ON lists 0 before 1;
    // reordering that list would swap the two words.
    return LocalizeWord(m_pOwner, choiceIndex == 0 ? NORMAL_PREVIEW : FAST_PREVIEW);
}

std::unique_ptr<SDKChoiceBaseC> DetectJobSepSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceOneLongC>(NO_JOB_SEPARATION);
}

std::string DetectJobSepSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return ModelLongTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    // The index is first turned into the value at that position, then into its word: index 0 gives
    // value 0, which reads "Off".
    return JobSeparationWord(m_pOwner, choice->GetLong(choiceIndex));
}

std::string DetectJobSepSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return ModelLongTagC::GetValueText(index, mask);
    return JobSeparationWord(m_pOwner, GetLong(index));
}

std::unique_ptr<SDKChoiceBaseC> ConfigurationsSuperC::BuildChoice() {
    const std::string prompt = LocalizeWord(m_pOwner, SELECT_DEVICE);
    const SDKAsciiChoiceItemC items[] = {SDKAsciiChoiceItemC(prompt)};
    return std::make_unique<SDKChoiceListAsciiC>(items, prompt, ValueLists());
}

std::string Config_1SuperC::GetChoiceText(int32_t choiceIndex, int32_t /*mask*/) {
    // A copy: the text outlives the choice it came from.
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? choice->GetAscii(choiceIndex) : std::string();
}

std::unique_ptr<SDKChoiceBaseC> SoftwareFeaturesSuperC::BuildChoice() {
    const SDKCapabilities& caps = Owner().Capabilities();
    int32_t features = 0;
    // The software thresholder is tested first and settles the value alone. Without it the bits
    // add up: own orientation handling gives 1, the filter module 2, both together 3.
    if (caps.softwareThreshold) {
        features = SoftwareFeature::SoftwareThreshold;
    } else {
        if (caps.orientationHandled && caps.orientationMode == ORIENTATION_MODE_OWN) {
            features |= SoftwareFeature::OrientationHandled;
        }
        if (caps.driverOptions & FilterOption::StackModule) features |= SoftwareFeature::FilterModule;
    }
    return std::make_unique<SDKChoiceOneLongC>(features);
}

int32_t ScannerConnectedSuperC::UserGetLong(int32_t /*index*/) {
    const int32_t status = GetDeviceStatus();
    // Only these two codes read as 0; every other status counts as connected.
    return status == DeviceCode::NO_DEVICE || status == DeviceCode::NOT_CONNECTED ? 0 : 1;
}

std::string ManufacturerSuperC::UserGetAscii() { return MAKER_NAME; }

std::string ScannerModelSuperC::UserGetAscii() { return ModelGlobals().modelName; }

std::unique_ptr<SDKChoiceBaseC> CopyrightInfoSuperC::BuildChoice() {
    // The year is fixed at the first notice the process builds; only a four-character year
    // other than the notice's own is taken.
    static const std::string year = [this] {
        if (SDKTagBaseC* yearTag = m_pOwner->FindTagByName("CopyrightYear")) {
            const std::string text = yearTag->GetAscii();
            // Length is the only format check: "2024" is taken, while "24" or an empty text leaves
            // the default year.
            if (text.size() == COPYRIGHT_YEAR_LENGTH && text != COPYRIGHT_YEAR) return text;
        }
        return std::string(COPYRIGHT_YEAR);
    }();
    std::string notice = UsesPlainCopyrightSign(QlLanguageId()) ? COPYRIGHT_NOTICE_PLAIN : COPYRIGHT_NOTICE;
    notice.replace(notice.find(COPYRIGHT_YEAR), COPYRIGHT_YEAR_LENGTH, year);
    const SDKAsciiChoiceItemC items[] = {SDKAsciiChoiceItemC(notice)};
    return std::make_unique<SDKChoiceListAsciiC>(items, notice, ValueLists());
}

std::unique_ptr<SDKChoiceBaseC> CopyrightYearSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceOneAsciiC>(COPYRIGHT_YEAR);
}
