/*
 * Decides when the imprinter settings can be used, bounds their offsets by the device's size and
 * redraws the sample text after a user's change. Availability and sizes come from the shared model
 * globals, while the on and position tests read other tags through the owning driver. Writes go to
 * the base class first and then to the sample; the counter also updates the digit-count tag in
 * between. Nothing is cached here, so each answer follows the current tags and device data.
 */
#include "settings/tags/imprinter_tags.h"

#include <windows.h>

#include <span>
#include <string>

#include "engine/imprinter_sample.h"
#include "engine/model_globals.h"
#include "platform/maker_libraries.h"
#include "resources/ppg_imprinter.h"
#include "settings/sdk_driver.h"

namespace {

// The sample is drawn from at most this much of a new text.
constexpr size_t SAMPLE_TEXT_LIMIT = 255;

constexpr int32_t IMPRINTER_POSITION_CUSTOM = 3;  // at ImprinterXOffset, ImprinterYOffset
constexpr const char* COUNTER_FIRST_VALUE = "0001";

constexpr float MILLIMETRES_PER_INCH = 25.4f;

// Null counts as an empty text, since a std::string must not be built from a null pointer. Only
// the sample is cut: a text of 300 characters is stored as passed, but 255 of them reach the
// drawing.
std::string SampleText(const char* text) {
    return std::string(text ? text : "").substr(0, SAMPLE_TEXT_LIMIT);
}

// An index outside the list gives 0 instead of a control id: with two controls, 0 and 1 give ids,
// while 2 and -1 give 0.
int32_t NthControl(std::span<const int32_t> controls, int32_t n) {
    return n >= 0 && static_cast<size_t>(n) < controls.size() ? controls[static_cast<size_t>(n)] : 0;
}

// A size of the device (1/300 inch) in whole millimetres, truncated.
int32_t Millimetres(uint32_t dots) {
    // Converting to float first keeps the fraction of an inch: 2550 dots are 8.5 inches or 215.9
    // mm, which becomes 215. Truncating, not rounding, keeps a limit from passing the device's
    // edge.
    return static_cast<int32_t>(static_cast<float>(dots) / DEVICE_UNITS_PER_INCH * MILLIMETRES_PER_INCH);
}

uint32_t DeviceSize(DeviceExtent extent) {
    const DeviceAbility& ability = ModelGlobals().ability;
    // One feeder bit is enough, so a device with both a feeder and a flatbed is measured by its
    // feeder.
    const bool feeder = (ability.DeviceType & DeviceTypeBit::AnyFeeder) != 0;
    switch (extent) {
        case DeviceExtent::Width:
            return feeder ? ability.ADFMaxWidth : ability.FlatbedMaxWidth;
        case DeviceExtent::Length:
            return feeder ? ability.ADFMaxLength : ability.FlatbedMaxLength;
        case DeviceExtent::FeederLength:
            return ability.ADFMaxLength;
    }
    return 0;
}

}  // namespace

bool IsAnyImprinterOn(SDK_DRIVERC& driver) {
    return driver.Tag(ModelTag::DigitalImprinter).GetLongValue() != 0 ||
           driver.Tag(ModelTag::ExternalImprinter).GetLongValue() != 0;
}

bool ExternalImprinterSuperC::IsAvailable() { return ModelGlobals().ExternalImprinterPresent; }

bool ExternalImprinterPositionSuperC::IsAvailable() {
    // Presence is tested first, so the switch's value is not read on a device without its own
    // imprinter.
    return ModelGlobals().ExternalImprinterPresent &&
           Owner().Tag(ModelTag::ExternalImprinter).GetLongValue() != 0;
}

int32_t ImprinterPrintAllSuperC::GetLinkedControl(int32_t n) {
    static constexpr int32_t kContentControls[] = {
        IDC_IMPRINTER_CUSTOM_LABEL,      IDC_IMPRINTER_COUNTER_LABEL,        IDC_IMPRINTER_DATE_TIME_LABEL,
        IDC_IMPRINTER_CUSTOM_FONT_LABEL, IDC_IMPRINTER_FONT_ATTRIBUTE_LABEL, IDC_IMPRINTER_ORIENTATION_LABEL,
        IDC_IMPRINTER_POSITION_LABEL,    IDC_IMPRINTER_CUSTOM_TEXT_EDIT,     IDC_IMPRINTER_COUNTER_EDIT};
    return NthControl(kContentControls, n);
}

int32_t ExternalImprinterPositionSuperC::GetLinkedControl(int32_t n) {
    static constexpr int32_t kControls[] = {IDC_IMPRINTER_EXTERNAL_IMPRINTER_LABEL,
                                            IDC_IMPRINTER_EXTERNAL_IMPRINTER_UNIT};
    return NthControl(kControls, n);
}

bool ImprinterContentTextC::IsDisabled() { return !IsAnyImprinterOn(Owner()); }

// Each write stores its value before the sample is drawn, so that the sample shows the
// settings as they now are.

void ImprinterSampleSettingC::UserSetLong(int32_t index, int32_t value) {
    ForEitherImprinterC::UserSetLong(index, value);
    // No text changed here, so both are passed as null; the text and counter setters below each
    // pass only their own.
    DrawImprinterSample(Owner(), nullptr, nullptr);
}

void ImprinterTextSuperC::UserSetAscii(const char* text) {
    const bool empty = !text || !*text;
    // The edit box is touched only when the page is open and the new text is null or empty; other
    // texts leave it as it is.
    if (HWND page = OpenPage(ModelPage::Imprinter); page && empty)
        SetDlgItemTextA(page, IDC_IMPRINTER_CUSTOM_TEXT_EDIT, "");
    ImprinterContentTextC::UserSetAscii(text);
    DrawImprinterSample(Owner(), SampleText(text).c_str(), nullptr);
}

void ImprinterCounterSuperC::UserSetAscii(const char* text) {
    // The digit count and the sample both come from this copy of the passed text, not from reading
    // the tag back.
    const std::string counter = SampleText(text);
    ImprinterContentTextC::UserSetAscii(text);
    // "0001" asks for four digits, stored as one less.
    Owner().Tag(ModelTag::ImprinterCounterDigits).SetLongAll(static_cast<int32_t>(counter.size()) - 1);
    DrawImprinterSample(Owner(), nullptr, counter.c_str());
}

void ImprinterCounterMenuSuperC::UserSetLong(int32_t index, int32_t value) {
    // The box is rewritten only while the stored counter is exactly "0001"; with another counter,
    // or with the page closed, only the value is stored.
    if (HWND page = OpenPage(ModelPage::Imprinter);
        page && Owner().Tag(ModelTag::ImprinterCounter).GetAscii() == COUNTER_FIRST_VALUE) {
        SetDlgItemTextA(page, IDC_IMPRINTER_COUNTER_EDIT, COUNTER_FIRST_VALUE);
    }
    ForEitherImprinterC::UserSetLong(index, value);
}

bool ImprinterPositionSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::DigitalImprinter).GetLongValue() != 0;
}

bool ImprinterOffsetSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::ImprinterPosition).GetLongValue() == IMPRINTER_POSITION_CUSTOM;
}

int32_t ImprinterXOffsetSuperC::GetLinkedControl(int32_t n) {
    static constexpr int32_t kOffsetControls[] = {IDC_IMPRINTER_X_OFFSET_LABEL, IDC_IMPRINTER_Y_OFFSET_LABEL,
                                                  IDC_IMPRINTER_X_OFFSET_UNIT, IDC_IMPRINTER_Y_OFFSET_UNIT};
    return NthControl(kOffsetControls, n);
}

// Limits, step and default are whole numbers written as fractions over 1. A length of 3300 dots,
// for example, gives 0 to 279 in steps of 1.
std::unique_ptr<SDKChoiceBaseC> MillimetreRangeTagC::BuildChoice() {
    const int32_t maximum = Millimetres(DeviceSize(m_extent));
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(maximum, 1), SDKRatC(1, 1),
                                             SDKRatC(m_default, 1), 1, nullptr);
}

ImprinterTags::ImprinterTags(SDK_DRIVERC* driver) : owner(driver) {}
