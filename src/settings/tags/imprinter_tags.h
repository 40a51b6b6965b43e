#pragma once
// The digital imprinter, which the scan engine writes into the page image, and the scanner's
// own (external) imprinter, a device option. Their content (custom text, counter, date and
// time), font, orientation and position; the sample of the text shown on the Imprinter page;
// and the imprint tags addressed by ImpIndex.

#include <cstdint>

#include "settings/model_tag.h"

// Whether the digital or the external imprinter is switched on.
bool IsAnyImprinterOn(SDK_DRIVERC& driver);

// A setting of the imprint itself: live only while an imprinter is switched on.
template <class Shape>
class ForEitherImprinterC : public Shape {
public:
    using Shape::Shape;
    bool IsEnabled() override { return IsAnyImprinterOn(this->Owner()); }
};

// A tag of the imprints addressed by ImpIndex: the side selector never greys its controls.
template <class Shape>
class ImprintTagC : public Shape {
public:
    using Shape::Shape;
    bool IsDisabled() override { return false; }
};

// Whether every page is imprinted; its control carries the labels and edit boxes of the
// imprint's content.
class ImprinterPrintAllSuperC : public ForEitherImprinterC<LongListTagC> {
public:
    using ForEitherImprinterC::ForEitherImprinterC;
    int32_t GetLinkedControl(int32_t n) override;
};

class ExternalImprinterSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    // Only a device that reported an imprinter of its own has one.
    bool IsAvailable() override;
};

// A content or font setting of the imprint: a write draws the sample anew.
class ImprinterSampleSettingC : public ForEitherImprinterC<LongListTagC> {
public:
    using ForEitherImprinterC::ForEitherImprinterC;
    void UserSetLong(int32_t index, int32_t value) override;
};

// A text of the imprint, greyed while no imprinter is switched on.
class ImprinterContentTextC : public TextAnyTagC {
public:
    using TextAnyTagC::TextAnyTagC;
    bool IsDisabled() override;
};

class ImprinterTextSuperC : public ImprinterContentTextC {
public:
    using ImprinterContentTextC::ImprinterContentTextC;
    void UserSetAscii(const char* text) override;
};

// The counter's first value as a text; its length sets the number of counter digits.
class ImprinterCounterSuperC : public ImprinterContentTextC {
public:
    using ImprinterContentTextC::ImprinterContentTextC;
    void UserSetAscii(const char* text) override;
};

// The push button that opens the counter-digits menu.
class ImprinterCounterMenuSuperC : public ForEitherImprinterC<LongAnyTagC> {
public:
    using ForEitherImprinterC::ForEitherImprinterC;
    void UserSetLong(int32_t index, int32_t value) override;
};

// Where the digital imprinter prints: the top, middle or bottom of the page, or at the offsets.
class ImprinterPositionSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

// The device size that bounds a millimetre setting.
enum class DeviceExtent {
    Width,         // the feeder's on a feeder device, else the flatbed's
    Length,        // likewise
    FeederLength,  // the feeder's, whatever the device
};

// A distance in whole millimetres, from 0 to one of the device's sizes. The sizes arrive with
// the device library, so the range is worked out on every call: 0 to 0 before it is loaded.
class MillimetreRangeTagC : public ModelLongTagC {
public:
    MillimetreRangeTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, DeviceExtent extent,
                        int32_t defaultValue)
        : ModelLongTagC(owner, info), m_extent(extent), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

private:
    DeviceExtent m_extent;
    int32_t m_default;
};

// An offset of the digital imprint, for the custom position only.
class ImprinterOffsetSuperC : public MillimetreRangeTagC {
public:
    using MillimetreRangeTagC::MillimetreRangeTagC;
    bool IsEnabled() override;
};

// The horizontal offset's control carries the labels and units of both offsets.
class ImprinterXOffsetSuperC : public ImprinterOffsetSuperC {
public:
    using ImprinterOffsetSuperC::ImprinterOffsetSuperC;
    int32_t GetLinkedControl(int32_t n) override;
};

// Where the external imprinter prints, shown while it is present and switched on.
class ExternalImprinterPositionSuperC : public MillimetreRangeTagC {
public:
    using MillimetreRangeTagC::MillimetreRangeTagC;
    bool IsAvailable() override;
    int32_t GetLinkedControl(int32_t n) override;
};

struct ImprinterTags {
    explicit ImprinterTags(SDK_DRIVERC* driver);

    static constexpr int32_t OFF_ON[] = {0, 1};
    static constexpr int32_t ZERO[] = {0};
    static constexpr int32_t COUNTER_DIGITS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // digits - 1
    static constexpr int32_t DATE_TIME[] = {0, 1, 2, 3};
    static constexpr ValueWord DATE_TIME_WORDS[] = {{0, "None"}, {1, "Date"}, {2, "Time"}, {3, "Date+Time"}};
    // Separators are character codes, 0 for none.
    static constexpr int32_t DATE_SEPARATORS[] = {0, '/', ',', '-', '.', ' '};
    static constexpr int32_t TIME_SEPARATORS[] = {0, ':', ' '};
    static constexpr int32_t FONTS[] = {0, 1};
    static constexpr ValueWord FONT_WORDS[] = {{0, "Normal"}, {1, "Fixed Width"}};
    static constexpr int32_t FONT_ATTRIBUTES[] = {0, 1, 2, 3};
    static constexpr ValueWord FONT_ATTRIBUTE_WORDS[] = {
        {0, "Normal"}, {1, "Underline"}, {2, "Double"}, {3, "Bold"}};
    static constexpr int32_t ORIENTATIONS[] = {0, 1, 2, 3, 4, 5};
    static constexpr ValueWord ORIENTATION_WORDS[] = {{0, "Normal"},        {1, "Rotated"},
                                                      {2, "Vertical"},      {3, "Vertical Inversion"},
                                                      {4, "90 Degrees CW"}, {5, "90 Degrees CCW"}};
    static constexpr int32_t POSITIONS[] = {0, 1, 2, 3};
    static constexpr ValueWord POSITION_WORDS[] = {{0, "Top"}, {1, "Middle"}, {2, "Bottom"}, {3, "Custom"}};
    static constexpr const char* BY_IMP_INDEX[] = {"ImpIndex"};
    static constexpr bool NO_VALUE_LISTS = false;
    static constexpr bool WITH_VALUE_LISTS = true;
    static constexpr ValueWords NO_WORDS = {};

    SDK_DRIVERC* owner;

    LongListTagC DigitalImprinter{
        owner, {"DigitalImprinter", 0, Persistence::Yes}, OFF_ON, 0, NO_WORDS, NO_VALUE_LISTS};
    ExternalImprinterSuperC ExternalImprinter{
        owner, {"ExternalImprinter", 0, Persistence::Yes}, OFF_ON, 0, NO_WORDS, NO_VALUE_LISTS};
    ImprinterPrintAllSuperC ImprinterPrintAll{
        owner, {"ImprinterPrintAll", 0, Persistence::Yes}, OFF_ON, 1, NO_WORDS, NO_VALUE_LISTS};
    ImprinterTextSuperC ImprinterText{owner, {"ImprinterText", 0, Persistence::Yes}, ""};
    ImprinterCounterSuperC ImprinterCounter{owner, {"ImprinterCounter", 0, Persistence::Yes}, "0001"};
    LongListTagC ImprinterCounterDigits{
        owner, {"ImprinterCounterDigits", 0, Persistence::Yes}, COUNTER_DIGITS, 3};
    ImprinterSampleSettingC ImprinterDateTime{
        owner, {"ImprinterDateTime", 0, Persistence::Yes}, DATE_TIME, 0, DATE_TIME_WORDS};
    ForEitherImprinterC<LongAnyTagC> ImprinterDateTimeMenu{owner,
                                                           {"ImprinterDateTimeMenu", 0, Persistence::No}};
    LongListTagC ImprinterDateSeparator{
        owner, {"ImprinterDateSeparator", 0, Persistence::Yes}, DATE_SEPARATORS, 0};
    LongListTagC ImprinterTimeSeparator{
        owner, {"ImprinterTimeSeparator", 0, Persistence::Yes}, TIME_SEPARATORS, 0};
    ImprinterCounterMenuSuperC ImprinterCounterMenu{owner, {"ImprinterCounterMenu", 0, Persistence::No}};
    ImprinterSampleSettingC ImprinterFont{
        owner, {"ImprinterFont", 0, Persistence::Yes}, FONTS, 0, FONT_WORDS};
    ImprinterSampleSettingC ImprinterFontAttribute{
        owner, {"ImprinterFontAttribute", 0, Persistence::Yes}, FONT_ATTRIBUTES, 0, FONT_ATTRIBUTE_WORDS};
    ImprinterSampleSettingC ImprinterOrientation{
        owner, {"ImprinterOrientation", 0, Persistence::Yes}, ORIENTATIONS, 0, ORIENTATION_WORDS};
    ImprinterPositionSuperC ImprinterPosition{
        owner, {"ImprinterPosition", 0, Persistence::Yes}, POSITIONS, 1, POSITION_WORDS};
    ImprinterXOffsetSuperC ImprinterXOffset{
        owner, {"ImprinterXOffset", 0, Persistence::Yes}, DeviceExtent::Width, 0};
    ImprinterOffsetSuperC ImprinterYOffset{
        owner, {"ImprinterYOffset", 0, Persistence::Yes}, DeviceExtent::Length, 0};
    TextAnyTagC ImprinterSample{owner, {"ImprinterSample", 0, Persistence::No}};
    ExternalImprinterPositionSuperC ExternalImprinterPosition{
        owner, {"ExternalImprinterPosition", 0, Persistence::Yes}, DeviceExtent::FeederLength, 30};

    ImprintTagC<LongRangeTagC> ImpIndex{
        owner, {"ImpIndex", 0, Persistence::Yes}, {0, 1, 1, 0, NO_VALUE_LISTS}};
    ImprintTagC<LongListTagC> ImpEnable{
        owner, {"ImpEnable", 0, Persistence::Yes}, ZERO, 0, NO_WORDS, WITH_VALUE_LISTS, BY_IMP_INDEX};
    ImprintTagC<LongListTagC> ImpSide{owner, {"ImpSide", 0, Persistence::Yes}, ZERO, 0};
    ImprintTagC<LongRangeTagC> ImpXOffset{
        owner, {"ImpXOffset", 0, Persistence::Yes}, {0, 1000, 1, 50, NO_VALUE_LISTS}, NO_WORDS, BY_IMP_INDEX};
    ImprintTagC<LongRangeTagC> ImpYOffset{
        owner, {"ImpYOffset", 0, Persistence::Yes}, {0, 1000, 1, 50, NO_VALUE_LISTS}, NO_WORDS, BY_IMP_INDEX};
    ImprintTagC<LongListTagC> ImpType{owner, {"ImpType", 0, Persistence::Yes}, ZERO, 0};
    ImprintTagC<LongRangeTagC> ImpCounterIncStart{owner,
                                                  {"ImpCounterIncStart", 0, Persistence::Yes},
                                                  {0, 1000, 1, 1, NO_VALUE_LISTS},
                                                  NO_WORDS,
                                                  BY_IMP_INDEX};
    ImprintTagC<BlankWhenDisabledTextTagC> ImpString{
        owner, {"ImpString", 0, Persistence::Yes}, nullptr, BY_IMP_INDEX};
};
