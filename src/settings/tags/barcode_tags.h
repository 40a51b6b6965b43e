#pragma once
// Barcode and patch code reading. The driver reads barcodes in two independent ways:
//  - the model's own barcode detection (BarcodeDetection), run by the scan engine on each page;
//  - the ISIS barcode and patch code reading of the image-processing manager, configured by
//    BarType, the list of ISIS barcode type codes to look for. The symbology switches
//    (Barcode128 ... BarcodeUpcE, PatchcodeEnabled) and the summary switches (BarcodeEnabled,
//    BarcodeISIS) are views of that list; the list is the only state. While every tag is
//    being set (defaults, a preset, a tag file) the views store their own values instead and
//    leave the list alone.
//
// BarcodeDetection and BarcodeISIS both answer ISIS id 1691; a lookup by id takes the first
// of the driver's table, so a host reaches BarcodeDetection unless host detection took its id
// away (under the two test hosts), and then BarcodeISIS.

#include <cstdint>
#include <span>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "settings/model_tag.h"

// ISIS barcode type codes, as BarType holds them.
namespace BarcodeType {
constexpr int32_t None = 0;  // a free place in BarType
constexpr int32_t Ean8 = 1;
constexpr int32_t Ean13 = 2;
constexpr int32_t Code39 = 3;
constexpr int32_t TwoOfFive = 4;
constexpr int32_t Patch = 8;
constexpr int32_t Codabar = 12;
constexpr int32_t UpcE = 13;
constexpr int32_t Code93 = 14;
constexpr int32_t Code128 = 15;
constexpr int32_t UpcA = 18;
constexpr int32_t Addon2 = 21;
constexpr int32_t Addon5 = 22;
}  // namespace BarcodeType

// The barcode types the image-processing manager reads, in the order of its type table. This
// stands in for the manager's own list until the page pipeline has a manager to ask.
std::span<const int32_t> SupportedBarcodeTypes(const SDKDriverBaseC& driver);
bool IsSupportedBarcodeType(const SDKDriverBaseC& driver, int32_t code);

// A set of codes kept in the values of a long tag, 0 marking a free place. They work through
// the tag's checked accessors, so on a disabled tag they read 0 and write nothing.
// Adds `code` unless the tag holds it: into the first free place, else in a new last value.
void AddListValue(SDKTagBaseC& tag, int32_t code);
// Removes the first value equal to `code`, moving the later ones down; the length stays.
void RemoveListValue(SDKTagBaseC& tag, int32_t code);
bool ContainsListValue(SDKTagBaseC& tag, int32_t code);

// A tag of the ISIS barcode and patch code reading: live only while the model reads barcodes
// on the current image.
template <class Shape>
class BarcodeReadingTagC : public Shape {
public:
    using Shape::Shape;
    bool IsEnabled() override { return this->Driver()->IsBarcodeSupported(); }
};

// Answers 1691 unless host detection took the id away.
class BarcodeDetectionSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    uint16_t GetID() override;
};

// The ISIS barcode types to read, one code per value. The choice and the default length follow
// the types that the image-processing manager reads.
class BarTypeSuperC : public BarcodeReadingTagC<ModelLongTagC> {
public:
    using BarcodeReadingTagC::BarcodeReadingTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t GetDefaultLength() override;
    // One free place per supported type and one more.
    void SetDefaultOne() override;
};

// One symbology of BarType as a switch: 1 while BarType holds its code; writing it adds or
// removes the code.
class SymbologySwitchC : public BarcodeReadingTagC<LongListTagC> {
public:
    SymbologySwitchC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t code);
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    int32_t m_code;
};

// 1 while BarType holds any supported type; switching it on asks for every supported type,
// switching it off for none.
class BarcodeEnabledSuperC : public BarcodeReadingTagC<LongListTagC> {
public:
    using BarcodeReadingTagC::BarcodeReadingTagC;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The host's switch of the ISIS reading: 1 while barcodes or patch codes are read. Switching
// it on empties BarType for the host to fill with the types it wants.
class BarcodeISISSuperC : public BarcodeReadingTagC<LongListTagC> {
public:
    using BarcodeReadingTagC::BarcodeReadingTagC;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The button that opens the barcode filter's settings: a write stores nothing, so it reads 0.
class BarcodeConfigureDlgSuperC : public BarcodeReadingTagC<LongListTagC> {
public:
    using BarcodeReadingTagC::BarcodeReadingTagC;
    void UserSetLong(int32_t, int32_t) override {}
};

struct BarcodeTags {
    explicit BarcodeTags(SDK_DRIVERC* driver);

    static constexpr int32_t OFF_ON[] = {0, 1};
    static constexpr int32_t ALWAYS_ON[] = {1};
    static constexpr int32_t BAR_DATA_TYPES[] = {0, 23};
    static constexpr ValueWord BARCODE_ENABLED_WORDS[] = {{0, "Barcode Detection"}, {1, "Barcode Detection"}};
    static constexpr bool NO_VALUE_LISTS = false;

    SDK_DRIVERC* owner;

    BarcodeDetectionSuperC BarcodeDetection{
        owner, {"BarcodeDetection", 0, Persistence::Yes}, OFF_ON, 0, {}, NO_VALUE_LISTS};

    BarcodeISISSuperC BarcodeISIS{owner, {"BarcodeISIS", TagId::Barcode, Persistence::No}, OFF_ON, 0};
    BarTypeSuperC BarType{owner, {"BarType", TagId::BarType, Persistence::Yes, false}};
    SymbologySwitchC Barcode25{owner, {"Barcode25", 0, Persistence::No}, BarcodeType::TwoOfFive};
    SymbologySwitchC Barcode39{owner, {"Barcode39", 0, Persistence::No}, BarcodeType::Code39};
    SymbologySwitchC Barcode128{owner, {"Barcode128", 0, Persistence::No}, BarcodeType::Code128};
    SymbologySwitchC BarcodeCodabar{owner, {"BarcodeCodabar", 0, Persistence::No}, BarcodeType::Codabar};
    SymbologySwitchC BarcodeUpcA{owner, {"BarcodeUpcA", 0, Persistence::No}, BarcodeType::UpcA};
    SymbologySwitchC BarcodeEan8{owner, {"BarcodeEan8", 0, Persistence::No}, BarcodeType::Ean8};
    SymbologySwitchC Barcode93{owner, {"Barcode93", 0, Persistence::No}, BarcodeType::Code93};
    SymbologySwitchC BarcodeUpcE{owner, {"BarcodeUpcE", 0, Persistence::No}, BarcodeType::UpcE};
    SymbologySwitchC BarcodeEan13{owner, {"BarcodeEan13", 0, Persistence::No}, BarcodeType::Ean13};
    SymbologySwitchC BarcodeAddon2{owner, {"BarcodeAddon2", 0, Persistence::No}, BarcodeType::Addon2};
    SymbologySwitchC BarcodeAddon5{owner, {"BarcodeAddon5", 0, Persistence::No}, BarcodeType::Addon5};
    BarcodeReadingTagC<LongListTagC> BarAutoReadFront{
        owner, {"BarAutoReadFront", 1728, Persistence::Yes}, ALWAYS_ON, 1};
    BarcodeReadingTagC<LongListTagC> BarAutoReadBack{
        owner, {"BarAutoReadBack", 1729, Persistence::Yes}, ALWAYS_ON, 1};
    BarcodeEnabledSuperC BarcodeEnabled{
        owner, {"BarcodeEnabled", 0, Persistence::Yes}, OFF_ON, 0, BARCODE_ENABLED_WORDS};
    BarcodeReadingTagC<BlankWhenDisabledTextTagC> BarcodeParameters{
        owner, {"BarcodeParameters", 0, Persistence::Yes}};
    BarcodeConfigureDlgSuperC BarcodeConfigureDlg{
        owner, {"BarcodeConfigureDlg", 0, Persistence::No}, OFF_ON, 0};
    SymbologySwitchC PatchcodeEnabled{owner, {"PatchcodeEnabled", 0, Persistence::No}, BarcodeType::Patch};
    BarcodeReadingTagC<BlankWhenDisabledTextTagC> PatchcodeParameters{
        owner, {"PatchcodeParameters", 0, Persistence::Yes}};

    // What the reading found on the page, sent with the page's tags.
    LongListTagC BarDataType{owner, {"BarDataType", TagId::BarDataType, Persistence::No}, BAR_DATA_TYPES, 0};
    LongAnyTagC BarDataXPosition{owner, {"BarDataXPosition", TagId::BarDataXPosition, Persistence::No}};
    LongAnyTagC BarDataYPosition{owner, {"BarDataYPosition", TagId::BarDataYPosition, Persistence::No}};
    TextAnyTagC BarDataText{owner, {"BarDataText", TagId::BarDataText, Persistence::No}};
};
