/*
 * Decides which paper feed, multifeed, power and device settings the connected scanner offers, and
 * when each is enabled. Choices are derived from the ability record in the model globals and from
 * the driver's capabilities, while enabled states mostly follow the current values of other tags.
 * The paper source has the widest reach: it can switch the page size to "Automatic", lay out the
 * Main page and disable the transport timeout. Several getters and state queries therefore also
 * change a window or another tag. The constructor at the end ties each tag to its limits, its
 * words and the capability bit it needs.
 */
#include "settings/tags/paper_feed_tags.h"

#include <windows.h>

#include <cstdio>
#include <limits>
#include <vector>

#include "core/isis_tag_ids.h"
#include "core/scanner_choice.h"
#include "core/text.h"
#include "engine/pages/property_pages.h"
#include "engine/scanner_device.h"
#include "resources/ppg_scanner.h"
#include "settings/sdk_driver.h"

namespace {

// Shared by the on/off tags; each one gives its own default in the constructor, such as 1 for
// PowerSavingCheck and 0 for ThinPaper.
constexpr int32_t kOffOn[] = {0, 1};

constexpr ValueWord kPaperSourceWords[] = {
    {PaperSource::Automatic, "Automatic"},
    {PaperSource::Feeder, "Auto Document Feeder"},
    {PaperSource::Flatbed, "Flatbed"},
    {PaperSource::FlatbedBook, "Flatbed(Book)"},
    {PaperSource::MergeSides, "Merge Two Sides into One Image"},
};

constexpr int32_t kUltrasonicSensitivities[] = {0, 1, 2, 3};
constexpr ValueWord kUltrasonicSensitivityWords[] = {
    {0, "Automatic"}, {1, "Low"}, {2, "Medium"}, {3, "High"}};

constexpr ValueWord kMultifeedReactionWords[] = {{0, "Stop"}, {1, "Ask"}};

// ManualFeed.
namespace ManualFeedMode {
constexpr int32_t Off = 0;
constexpr int32_t On = 1;
constexpr int32_t Key = 2;
constexpr int32_t Auto = 3;
}  // namespace ManualFeedMode
constexpr ValueWord kManualFeedWords[] = {
    {ManualFeedMode::Off, "Off"},
    {ManualFeedMode::On, "On"},
    {ManualFeedMode::Key, "Key"},
    {ManualFeedMode::Auto, "Auto"},
};
// Shown when a manual feed value has no word in the table above, so the user never gets an empty
// entry.
constexpr const char* MANUAL_FEED_BAD_WORD = "Bad ManualFeed Choice";

// What the model's feature word (configuration key 11100) says of manual feeding.
namespace ManualFeedFeature {
// Offered governs the other bits: without it, the manual feed choice is Off alone and no timeout
// is offered, whatever else is set.
constexpr uint32_t Offered = 0x1000;
constexpr uint32_t On = 0x2000;
constexpr uint32_t Key = 0x4000;
constexpr uint32_t Auto = 0x8000;
constexpr uint32_t Timeout = 0x10000;
}  // namespace ManualFeedFeature

// The limit of 480 minutes is eight hours and the default of 240 is four.
constexpr int32_t POWER_OFF_MAX_MINUTES = 480;
constexpr int32_t POWER_OFF_DEFAULT_MINUTES = 240;

// Per-sensor ultrasonic detection needs the left, middle and right sensors.
constexpr uint8_t PER_SENSOR_ULTRASONIC_MIN_SENSORS = 3;

// Windows XP with the ASPI layer of file version 4.7 gets no bus rescan.
constexpr uint8_t RESCAN_BROKEN_WINDOWS_MAJOR = 5;
constexpr uint8_t RESCAN_BROKEN_WINDOWS_MINOR = 1;
constexpr int32_t RESCAN_BROKEN_ASPI_VERSION = 0x40007;  // major in the high half, minor in the low
constexpr int32_t RESCAN_PRESSED = 1;

int32_t Value(SDK_DRIVERC& owner, ModelTag tag) { return owner.Tag(tag).GetLongValue(); }

// Returns a reference to the shared record, so each call sees what is known of the scanner at that
// moment.
const DeviceAbility& Ability() { return ModelGlobals().ability; }

uint32_t FeatureWord(SDK_DRIVERC& owner) { return owner.Capabilities().ModelFeatureWord; }

bool HasManualTimeout(SDK_DRIVERC& owner) {
    // Both bits are required, hence the comparison with the whole mask. A word of 0x10000 has the
    // timeout bit alone; masked, it differs from 0x11000, so there is no timeout. A plain non-zero
    // test would accept it.
    constexpr uint32_t both = ManualFeedFeature::Offered | ManualFeedFeature::Timeout;
    return (FeatureWord(owner) & both) == both;
}

bool HasPerSensorUltrasonic() {
    // The capability bit is not enough: a device that reports the feature with only two sensors is
    // treated as having none, because the settings come as a set of left, middle and right.
    return (Ability().ScannerCapability2 & Capability2::PerSensorUltrasonic) &&
           Ability().UltrasonicSensorCount >= PER_SENSOR_ULTRASONIC_MIN_SENSORS;
}

// Reading the paper source while it merges both sides makes the page size "Automatic". Writing
// the page size also resets the scan window, so it is written only when it is not so already.
void ForceAutomaticPageSize(SDK_DRIVERC& owner) {
    const ModelGlobalsC& globals = ModelGlobals();
    if (!globals.pageSizeChoicesBuilt) return;
    const int32_t automatic = globals.automaticPageSizeIndex;
    // The index may be negative when the model has no "Automatic" size, so the sign is checked
    // before the cast; a negative number cast to size_t would become a huge one.
    if (automatic < 0 || static_cast<size_t>(automatic) >= globals.PageSizeChoices.size()) return;
    const std::string& name = globals.PageSizeChoices[static_cast<size_t>(automatic)].name;
    SDKTagBaseC& pageSize = owner.Tag(ModelTag::PageSize);
    // Comparing first also stops repeated work, since this runs on every read of the paper source
    // while the sides are merged.
    if (pageSize.UserGetAscii() != name) pageSize.SetAsciiCheck(name.c_str());
}

std::unique_ptr<SDKChoiceBaseC> OnlyValue(int32_t value) {
    return std::make_unique<SDKChoiceOneLongC>(value);
}

std::unique_ptr<SDKChoiceBaseC> OffOrOn() { return std::make_unique<SDKChoiceListLongC>(kOffOn, 0, nullptr); }

}  // namespace

// ISIS feeder tags ---------------------------------------------------------------------------

// The capabilities are read afresh at each call: they are the model's and do not change, and a
// choice asked for before the driver has read them must not keep the empty record.
std::unique_ptr<SDKChoiceBaseC> FeederSuperC::BuildChoice() {
    // The capability word is both the only entry and the default, so the tag reports a fact about
    // the scanner and leaves nothing to choose.
    const int32_t caps[] = {static_cast<int32_t>(Owner().Capabilities().FeederCaps)};
    return std::make_unique<SDKChoiceListLongC>(caps, caps[0], ValueLists());
}

uint16_t ManualFeedSuperC::GetID() {
    // Without the feature the tag reports id 0, the same id that driver-specific tags such as
    // PaperSourceCombo are given.
    return (FeatureWord(Owner()) & ManualFeedFeature::Offered) ? TagId::ManualFeed : 0;
}

std::unique_ptr<SDKChoiceBaseC> ManualFeedSuperC::BuildChoice() {
    const uint32_t feature = FeatureWord(Owner());
    if (!(feature & ManualFeedFeature::Offered)) return OnlyValue(ManualFeedMode::Off);
    // Off is in the list from the start and is the default. A word of 0x9000 holds Offered and
    // Auto, giving the modes 0 and 3; 0x1000 alone gives just Off.
    std::vector<int32_t> modes = {ManualFeedMode::Off};
    if (feature & ManualFeedFeature::On) modes.push_back(ManualFeedMode::On);
    if (feature & ManualFeedFeature::Key) modes.push_back(ManualFeedMode::Key);
    if (feature & ManualFeedFeature::Auto) modes.push_back(ManualFeedMode::Auto);
    return std::make_unique<SDKChoiceListLongC>(modes, ManualFeedMode::Off, ValueLists());
}

std::string ManualFeedSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    std::string word = WordedLongTagC::GetChoiceText(choiceIndex, mask);
    // An empty word means that the base class found no text for the value.
    return word.empty() ? LocalizeWord(m_pOwner, MANUAL_FEED_BAD_WORD) : word;
}

std::string ManualFeedSuperC::GetValueText(int32_t index, int32_t mask) {
    std::string word = WordedLongTagC::GetValueText(index, mask);
    return word.empty() ? LocalizeWord(m_pOwner, MANUAL_FEED_BAD_WORD) : word;
}

// Follows the same test as the choice below, so the id and the range appear and disappear
// together.
uint16_t ManualTimeoutSuperC::GetID() { return HasManualTimeout(Owner()) ? TagId::ManualTimeout : 0; }

std::unique_ptr<SDKChoiceBaseC> ManualTimeoutSuperC::BuildChoice() {
    if (!HasManualTimeout(Owner())) return OnlyValue(0);
    const SDKCapabilities& caps = Owner().Capabilities();
    // The limits and the default come from the model's capabilities and the step is 1. The early
    // return above keeps these fields from being used for a model without the feature.
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(caps.ManualTimeoutMin, 1),
                                             SDKRatC(caps.ManualTimeoutMax, 1), SDKRatC(1, 1),
                                             SDKRatC(caps.ManualTimeoutDefault, 1), 1, ValueLists());
}

// A timeout matters only while some manual feed mode is active. With manual feed off, the tag
// takes the value from GetDisabledValue.
bool ManualTimeoutSuperC::IsEnabled() { return Value(Owner(), ModelTag::ManualFeed) != ManualFeedMode::Off; }

int32_t ManualTimeoutSuperC::GetDisabledValue() {
    return HasManualTimeout(Owner()) ? Owner().Capabilities().ManualTimeoutDefault : 0;
}

// Paper source and tray ----------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PaperSourceComboSuperC::BuildChoice() {
    using namespace PaperSource;
    static constexpr int32_t kEverySource[] = {Automatic, Feeder, Flatbed, MergeSides};
    static constexpr int32_t kFeederAndFlatbed[] = {Automatic, Feeder, Flatbed};
    static constexpr int32_t kDuplexFeeder[] = {Feeder, MergeSides};
    // Merging two sides needs duplex and the flatbed choice needs the combined device, so the full
    // list requires both bits at once.
    constexpr uint32_t duplexWithFlatbed = DeviceTypeBit::FeederWithFlatbed | DeviceTypeBit::Duplex;

    const uint32_t type = Ability().DeviceType;
    std::span<const int32_t> sources = kEverySource;  // also for a device that says nothing
    // Feeder bits are tested before the plain flatbed bit, so a device that reports both is
    // handled as a feeder and does not lose its feeder source.
    if (type & DeviceTypeBit::AnyFeeder) {
        // Must come before the two single-bit tests below. A duplex device with a flatbed passes
        // each of them too and would otherwise end up with a shorter list.
        if ((type & duplexWithFlatbed) == duplexWithFlatbed)
            sources = kEverySource;
        else if (type & DeviceTypeBit::FeederWithFlatbed)
            sources = kFeederAndFlatbed;
        else if (type & DeviceTypeBit::Duplex)
            sources = kDuplexFeeder;
        else
            return OnlyValue(Feeder);
    } else if (type & DeviceTypeBit::Flatbed) {
        return OnlyValue(Flatbed);
    }
    // The first source is the default: Automatic wherever a flatbed can be chosen, but Feeder for
    // a duplex feeder without one, whose list is Feeder and MergeSides.
    return std::make_unique<SDKChoiceListLongC>(sources, sources.front(), nullptr);
}

int32_t PaperSourceComboSuperC::UserGetLong(int32_t index) {
    const int32_t source = WordedLongTagC::UserGetLong(index);
    // A plain read is enough to bring the page size into line, so the two stay consistent however
    // the source came to be set. The source itself is returned unchanged.
    if (source == PaperSource::MergeSides) ForceAutomaticPageSize(Owner());
    return source;
}

std::string PaperSourceComboSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    // Only a mask of 0 lays out the page. Any other request goes to the base class and leaves the
    // window alone.
    if (mask != 0) return WordedLongTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    return LayOutAndWord(choice->GetLong(choiceIndex));
}

std::string PaperSourceComboSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return WordedLongTagC::GetValueText(index, mask);
    return LayOutAndWord(GetLong(index));
}

// The combo box asks the word of every source and then of the current one, so the last word
// asked leaves the Main page laid out for the current source.
std::string PaperSourceComboSuperC::LayOutAndWord(int32_t value) {
    // The layout follows the value asked about, not the stored one, so asking for the word of
    // another source changes the page until the current source is asked again.
    LayoutMainPage(value == PaperSource::MergeSides);
    return WordOf(value);
}

std::unique_ptr<SDKChoiceBaseC> TrayPositionSuperC::BuildChoice() {
    std::vector<int32_t> positions;
    for (uint16_t position : ModelGlobals().TrayPositionList) {
        // A zero ends the list: 3, 5, 0, 9 yields the positions 3 and 5. If the first entry is
        // zero, the choice is empty and its default is 0.
        if (position == 0) break;
        positions.push_back(position);
    }
    const int32_t first = positions.empty() ? 0 : positions.front();
    return std::make_unique<SDKChoiceListLongC>(positions, first, nullptr);
}

bool TrayPositionSuperC::IsAvailable() { return Ability().ScannerCapability2 & Capability2::TrayPosition; }

int32_t TrayPositionSuperC::GetLinkedControl(int32_t n) {
    switch (n) {
        // The label and the unit text belong to the tray position control. Any index past these
        // two gives 0.
        case 0:
            return IDC_SCANNER_TRAY_POSITION_LABEL;
        case 1:
            return IDC_SCANNER_TRAY_POSITION_UNIT;
        default:
            return 0;
    }
}

void TrayPositionSuperC::UserSetLong(int32_t index, int32_t value) {
    // Only the open page moves the tray; a position is a positive 16-bit number, and 0 would
    // ask the device to report its positions instead.
    const bool isPosition = value > 0 && value <= std::numeric_limits<uint16_t>::max();
    // The range check must precede the cast below: 65536 would be cut to 0 and turn a move into a
    // query. Comparing with the current position avoids sending the device to where it already is.
    if (OpenPage(ModelPage::Scanner) && isPosition && value != ModelGlobals().CurrentTrayPosition) {
        GetSetTrayPosition(static_cast<uint16_t>(value));
    }
    // The value goes to the base tag in every case, also when no page is open and the tray was not
    // moved.
    ModelLongTagC::UserSetLong(index, value);
}

bool TransportTimeoutSuperC::IsEnabled() {
    // The timeout concerns paper moving through the feeder, so a flatbed source disables it.
    return !IsFlatbedSource(Value(Owner(), ModelTag::PaperSourceCombo));
}

std::string TimeTextC::GetValueText(int32_t, int32_t) {
    const int32_t time = Value(Owner(), m_time);
    // The plural starts at 2, so the texts read "0 second", "1 second" and "2 seconds". The unit
    // is localized separately from the number.
    const std::string unit = LocalizeWord(m_pOwner, time > 1 ? m_unit.plural : m_unit.singular);
    char text[SCRATCH_BUFFER_SIZE];
    // The size limit cuts a very long localized unit short instead of writing past the buffer.
    std::snprintf(text, sizeof text, "%d %s", static_cast<int>(time), unit.c_str());
    return text;
}

bool TransportTimeoutValueSuperC::IsDisabled() {
    const bool flatbed = IsFlatbedSource(Value(Owner(), ModelTag::PaperSourceCombo));
    // The label beside the value is greyed along with it as a side effect of this query. The page
    // may be closed, in which case only the answer matters.
    if (HWND page = OpenPage(ModelPage::Scanner)) {
        EnableWindow(GetDlgItem(page, IDC_SCANNER_TRANSPORT_TIMEOUT_LABEL), !flatbed);
    }
    return flatbed;
}

// Multifeed detection ------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> LengthDetectionSuperC::BuildChoice() {
    // The flatbed bit decides here by itself: when it is set, length detection can only be off,
    // whatever feeder bits are set beside it.
    if (Ability().DeviceType & DeviceTypeBit::Flatbed) return OnlyValue(0);
    return OffOrOn();
}

// A page of "Automatic" size has no length to compare.
bool LengthDetectionSuperC::IsEnabled() { return !IsAutomaticPageSize(Owner()); }

std::unique_ptr<SDKChoiceBaseC> UltrasonicDetectionSuperC::BuildChoice() {
    // This is the capability for a single detection switch; the per-sensor switches depend on a
    // different capability word.
    if (Ability().ScannerCapability0 & Capability0::UltrasonicMultifeed) return OffOrOn();
    return OnlyValue(0);
}

// The single switch gives way when the sensors can be set one by one, so a scanner never shows
// both forms.
bool UltrasonicDetectionSuperC::IsAvailable() { return !HasPerSensorUltrasonic(); }

std::unique_ptr<SDKChoiceBaseC> UltrasonicSensorC::BuildChoice() {
    // All three sensor tags use this test, so without per-sensor detection they can only be off,
    // and they add nothing to the enabled states computed below.
    return HasPerSensorUltrasonic() ? OffOrOn() : OnlyValue(0);
}

// A follower always says it is available, because its box is shown or hidden as one of the leading
// sensor's linked controls. Only the leading tag needs to check the scanner.
bool UltrasonicSensorC::IsAvailable() { return m_role == Role::Follower || HasPerSensorUltrasonic(); }

int32_t UltrasonicSensorC::GetLinkedControl(int32_t n) {
    // Only the leading tag links controls: the common label and the boxes of the middle and right
    // sensors. If the followers did so too, the same controls would be handled several times.
    if (m_role != Role::Leading) return 0;
    switch (n) {
        case 0:
            return IDC_SCANNER_ULTRASONIC_DETECTION_LABEL;
        case 1:
            return IDC_SCANNER_ULTRASONIC_SENSOR_MIDDLE_BOX;
        case 2:
            return IDC_SCANNER_ULTRASONIC_SENSOR_RIGHT_BOX;
        default:
            return 0;
    }
}

bool UltrasonicSensitivitySuperC::IsEnabled() {
    SDK_DRIVERC& owner = Owner();
    // Any ultrasonic source will do, whether the single switch or one of the sensors. Length
    // detection is left out because the sensitivity does not apply to it.
    return Value(owner, ModelTag::UltrasonicDetection) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorLeft) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorMiddle) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorRight) != 0;
}

bool MultifeedStopScanSuperC::IsEnabled() {
    SDK_DRIVERC& owner = Owner();
    // Unlike the sensitivity, stopping the scan makes sense for every kind of detection, so length
    // detection counts here as well. A new kind of detection has to be added to this list.
    return Value(owner, ModelTag::UltrasonicDetection) != 0 || Value(owner, ModelTag::LengthDetection) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorLeft) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorMiddle) != 0 ||
           Value(owner, ModelTag::UltrasonicSensorRight) != 0;
}

// Completes a chain: detection enables the stop, and the stop enables the choice between stopping
// and asking.
bool MultifeedReactionSuperC::IsEnabled() { return Value(Owner(), ModelTag::MultifeedStopScan) != 0; }

// Power timers ------------------------------------------------------------------------------

bool CheckedDeviceSettingC::IsEnabled() { return Value(Owner(), m_checkBox) != 0; }

// While power saving is off its time reads as 0, and then any power-off time will do.
std::unique_ptr<SDKChoiceBaseC> PowerOffSuperC::BuildChoice() {
    // The scanner must not switch off before it has gone into power saving, so that time is the
    // lower limit. With power saving at 15 minutes the range is 15 to 480. Power saving itself
    // ends at 60, so the default of 240 always lies within the range.
    const int32_t shortest = Value(Owner(), ModelTag::PowerSaving);
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(shortest, 1), SDKRatC(POWER_OFF_MAX_MINUTES, 1),
                                             SDKRatC(1, 1), SDKRatC(POWER_OFF_DEFAULT_MINUTES, 1), 1,
                                             nullptr);
}

// The time text follows the same check box as the setting it describes, so both are greyed
// together.
bool PowerTimeTextC::IsEnabled() { return Value(Owner(), m_checkBox) != 0; }

// External imprinter and device bus -----------------------------------------------------------

bool CleanPrintheadSuperC::IsAvailable() {
    // The imprinter must be connected and also switched on in the settings; the second test is
    // skipped when none is present.
    return ModelGlobals().ExternalImprinterPresent && Value(Owner(), ModelTag::ExternalImprinter) != 0;
}

bool RescanSuperC::IsEnabled() {
    const DWORD version = GetVersion();
    // GetVersion packs the major version in the low byte of the low word and the minor in the high
    // byte: 0x0105 there means 5.1.
    const bool windowsXp = LOBYTE(LOWORD(version)) == RESCAN_BROKEN_WINDOWS_MAJOR &&
                           HIBYTE(LOWORD(version)) == RESCAN_BROKEN_WINDOWS_MINOR;
    if (windowsXp && Owner().GetAspiVersion() == RESCAN_BROKEN_ASPI_VERSION) return false;
    // A driver that can reach its scanner over Citrix says whether it does; this model cannot.
    SDKTagBaseC* notUsingCitrix = Owner().FindTagByName("NotUsingCitrix");
    // A driver without this tag keeps the rescan enabled. Where the tag exists, it must be
    // non-zero.
    return !notUsingCitrix || notUsingCitrix->GetLongValue() != 0;
}

void RescanSuperC::UserSetLong(int32_t, int32_t value) {
    // The tag works as a push button: just the value 1 acts, and nothing is passed to the base
    // tag, so no pressed state is stored.
    if (value != RESCAN_PRESSED) return;
    // The bus is scanned before the cached list is dropped. The other way round, a request
    // arriving in between could fill the list again with the devices from before the rescan.
    Owner().RescanBus();
    // The scanner choice lists what the rescan found when it is next asked.
    Owner().TagAs<SDKScannerChoiceC>(ModelTag::Config_1).ForgetDeviceList();
}

// The group --------------------------------------------------------------------------------

PaperFeedTags::PaperFeedTags(SDK_DRIVERC* owner)
    : PaperSourceCombo(owner, {"PaperSourceCombo", 0, Persistence::Yes}, kPaperSourceWords),
      LengthDetection(owner, {"LengthDetection", 0, Persistence::Yes}),
      UltrasonicDetection(owner, {"UltrasonicDetection", 0, Persistence::Yes}),
      UltrasonicSensorLeft(owner, {"UltrasonicSensorLeft", 0, Persistence::Yes},
                           UltrasonicSensorC::Role::Leading),
      UltrasonicSensorMiddle(owner, {"UltrasonicSensorMiddle", 0, Persistence::Yes},
                             UltrasonicSensorC::Role::Follower),
      UltrasonicSensorRight(owner, {"UltrasonicSensorRight", 0, Persistence::Yes},
                            UltrasonicSensorC::Role::Follower),
      MultifeedStopScan(owner, {"MultifeedStopScan", 0, Persistence::Yes}, kOffOn, 0, {}, false),
      MultifeedReaction(owner, {"MultifeedReaction", 0, Persistence::Yes}, kOffOn, 0,
                        {&DeviceAbility::ScannerCapability2, Capability2::MultifeedReaction},
                        kMultifeedReactionWords, true),
      UltrasonicSensitivity(owner, {"UltrasonicSensitivity", 0, Persistence::Yes}, kUltrasonicSensitivities,
                            0, {&DeviceAbility::ScannerCapability2, Capability2::UltrasonicSensitivity},
                            kUltrasonicSensitivityWords, true),
      PowerSavingCheck(owner, {"PowerSavingCheck", 0, Persistence::Yes}, kOffOn, 1,
                       {&DeviceAbility::ScannerCapability1, Capability1::EnergySaver}),
      PowerSaving(owner, {"PowerSaving", 0, Persistence::Yes}, {1, 60, 1, 15, false},
                  ModelTag::PowerSavingCheck, {&DeviceAbility::ScannerCapability1, Capability1::EnergySaver}),
      PowerSavingValue(owner, {"PowerSavingValue", 0, Persistence::No}, ModelTag::PowerSaving,
                       ModelTag::PowerSavingCheck,
                       {&DeviceAbility::ScannerCapability1, Capability1::EnergySaver}),
      PowerOffCheck(owner, {"PowerOffCheck", 0, Persistence::Yes}, kOffOn, 1,
                    {&DeviceAbility::ScannerCapability1, Capability1::PowerOffTimer}),
      PowerOff(owner, {"PowerOff", 0, Persistence::Yes},
               {0, POWER_OFF_MAX_MINUTES, 1, POWER_OFF_DEFAULT_MINUTES, false}, ModelTag::PowerOffCheck,
               {&DeviceAbility::ScannerCapability1, Capability1::PowerOffTimer}),
      PowerOffValue(owner, {"PowerOffValue", 0, Persistence::No}, ModelTag::PowerOff, ModelTag::PowerOffCheck,
                    {&DeviceAbility::ScannerCapability1, Capability1::PowerOffTimer}),
      TransportTimeout(owner, {"TransportTimeout", 0, Persistence::Yes}, {0, 60, 1, 0, false}),
      TransportTimeoutValue(owner, {"TransportTimeoutValue", 0, Persistence::No}, ModelTag::TransportTimeout,
                            {"second", "seconds"}),
      StapleDetection(owner, {"StapleDetection", 0, Persistence::Yes}, kOffOn, 0,
                      {&DeviceAbility::ScannerCapability2, Capability2::StapleDetection}),
      TrayPosition(owner, {"TrayPosition", 0, Persistence::Yes}),
      ThinPaper(owner, {"ThinPaper", 0, Persistence::Yes}, kOffOn, 0,
                {&DeviceAbility::ScannerCapability2, Capability2::ThinPaper}),
      CleanPrinthead(owner, {"CleanPrinthead", 0, Persistence::Yes}, kOffOn, 0, {}, false),
      Rescan(owner, {"Rescan", 0, Persistence::No}, {0, 1, 1, 0, true}),
      Feeder(owner, {"Feeder", TagId::Feeder, Persistence::No}),
      ManualFeed(owner, {"ManualFeed", 0, Persistence::Yes}, kManualFeedWords),  // id by the feature word
      ManualTimeout(owner, {"ManualTimeout", 0, Persistence::Yes}),              // id by the feature word
      NopageTimeout(owner, {"NopageTimeout", TagId::NopageTimeout, Persistence::Yes},
                    {100, 32000, 1, 250, true}) {}
