/*
 * Keeps the barcode switches and the BarType list in step. BarType holds a set of type codes in
 * which 0 marks a free place; the switches read their state from that list and turn writes into
 * additions to it or removals from it. The summary switches work on the same list, BarcodeEnabled
 * directly and BarcodeISIS through other tags. While all tags are being set, the writes stop after
 * storing the switch's own value, so the order in which tags are restored cannot disturb the list.
 */
#include "settings/tags/barcode_tags.h"

#include <algorithm>
#include <vector>

#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

using namespace BarcodeType;

// The image-processing manager's barcode types, in the order of its type table: those it reads
// itself, then those its page-image library reads.
constexpr int32_t MANAGER_BARCODE_TYPES[] = {
    Ean8, Ean13, Code39, TwoOfFive, Patch, Codabar, UpcE, Code93, Code128, UpcA, Addon2, Addon5,  //
    31,   33,    17,     6,         34,    35,      5,    36,     32,
};
// Counts the first row of the table above, Ean8 to Addon5; a type added to or moved out of that
// row must change this number too.
constexpr size_t TYPES_WITHOUT_PAGE_IMAGE_LIBRARY = 12;

// The start hands the manager the no-library switch when the model uses its filters or
// barcodes at all, and the manager then does without its page-image library.
constexpr int32_t NO_LIBRARY_SWITCH_ON = 1;

bool ManagerWorksWithoutPageImageLibrary(const SDKCapabilities& caps) {
    return (caps.driverOptions != 0 || caps.imageProcessing != 0) &&
           caps.noPixmLibrary == NO_LIBRARY_SWITCH_ON;
}

SDKTagBaseC& BarTypeOf(SDK_DRIVERC& driver) { return driver.Tag(ModelTag::BarType); }

}  // namespace

std::span<const int32_t> SupportedBarcodeTypes(const SDKDriverBaseC& driver) {
    const std::span<const int32_t> all(MANAGER_BARCODE_TYPES);
    // Without the page-image library the first 12 of the 21 types remain.
    if (ManagerWorksWithoutPageImageLibrary(driver.Capabilities()))
        return all.first(TYPES_WITHOUT_PAGE_IMAGE_LIBRARY);
    return all;
}

bool IsSupportedBarcodeType(const SDKDriverBaseC& driver, int32_t code) {
    const std::span<const int32_t> types = SupportedBarcodeTypes(driver);
    return std::find(types.begin(), types.end(), code) != types.end();
}

// The code set in a long tag ----------------------------------------------------------------

void AddListValue(SDKTagBaseC& tag, int32_t code) {
    // A code already present is not added again, so repeated switching on does not lengthen the
    // list.
    if (code == None || ContainsListValue(tag, code)) return;
    const int32_t length = tag.GetLength();
    for (int32_t index = 0; index < length; ++index) {
        if (tag.GetLong(index) == None) {
            tag.SetLong(index, code);
            return;
        }
    }
    // The tag must grow before the write, because the old length is the index of the new last
    // place.
    tag.SetLength(length + 1);
    tag.SetLong(length, code);
}

void RemoveListValue(SDKTagBaseC& tag, int32_t code) {
    if (code == None) return;
    const int32_t length = tag.GetLength();
    int32_t index = 0;
    while (index < length && tag.GetLong(index) != code) ++index;
    if (index == length) return;
    // Closes the gap: removing 8 from {3, 8, 15, 0} moves 15 and 0 down, and the last place is
    // then cleared, giving {3, 15, 0, 0}.
    for (; index + 1 < length; ++index) tag.SetLong(index, tag.GetLong(index + 1));
    tag.SetLong(length - 1, None);
}

bool ContainsListValue(SDKTagBaseC& tag, int32_t code) {
    if (code == None) return false;
    const int32_t length = tag.GetLength();
    for (int32_t index = 0; index < length; ++index) {
        if (tag.GetLong(index) == code) return true;
    }
    return false;
}

// Tags ------------------------------------------------------------------------------------

uint16_t BarcodeDetectionSuperC::GetID() { return static_cast<uint16_t>(ModelGlobals().barcodeDetectionId); }

std::unique_ptr<SDKChoiceBaseC> BarTypeSuperC::BuildChoice() {
    // 0 must be among the choices because free places are written as that value.
    std::vector<int32_t> values{None};
    const std::span<const int32_t> types = SupportedBarcodeTypes(Owner());
    values.insert(values.end(), types.begin(), types.end());
    return std::make_unique<SDKChoiceListLongC>(values, None, ValueLists());
}

int32_t BarTypeSuperC::GetDefaultLength() {
    // 13 places without the page-image library, 22 with it.
    return static_cast<int32_t>(SupportedBarcodeTypes(Owner()).size()) + 1;
}

void BarTypeSuperC::SetDefaultOne() {
    const int32_t length = GetDefaultLength();
    SetLength(length);
    for (int32_t index = length - 1; index >= 0; --index) StoreLong(index, None);
}

SymbologySwitchC::SymbologySwitchC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t code)
    : BarcodeReadingTagC(owner, info, BarcodeTags::OFF_ON, 0), m_code(code) {}

int32_t SymbologySwitchC::UserGetLong(int32_t /*index*/) {
    if (IsSettingAll()) return 1;
    return ContainsListValue(BarTypeOf(Owner()), m_code) ? 1 : 0;
}

void SymbologySwitchC::UserSetLong(int32_t index, int32_t value) {
    // The switch's own copy is stored in both cases, but outside a set-all the list decides what
    // is read back.
    StoreLong(index, value);
    if (IsSettingAll()) return;
    if (value != 0)
        AddListValue(BarTypeOf(Owner()), m_code);
    else
        RemoveListValue(BarTypeOf(Owner()), m_code);
}

int32_t BarcodeEnabledSuperC::UserGetLong(int32_t index) {
    if (IsSettingAll()) return StoredLong(index);
    SDKTagBaseC& barType = BarTypeOf(Owner());
    const int32_t length = barType.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t type = barType.GetLong(i);
        // A code that the manager does not read here leaves the switch at 0 even though BarType
        // holds it.
        if (type != None && IsSupportedBarcodeType(Owner(), type)) return 1;
    }
    return 0;
}

void BarcodeEnabledSuperC::UserSetLong(int32_t index, int32_t value) {
    // Has to be read before the store below overwrites it.
    const bool wasOn = StoredLong(index) != 0;
    StoreLong(index, value);
    // Writing 1 over a stored 1 changes nothing, so a list narrowed to a few types survives.
    // Writing 0 always goes on to clear the supported types.
    if (IsSettingAll() || (value != 0 && wasOn)) return;
    SDKTagBaseC& barType = BarTypeOf(Owner());
    for (const int32_t type : SupportedBarcodeTypes(Owner())) {
        if (value != 0)
            AddListValue(barType, type);
        else
            RemoveListValue(barType, type);
    }
}

int32_t BarcodeISISSuperC::UserGetLong(int32_t index) {
    if (IsSettingAll()) return StoredLong(index);
    // Either summary is enough for a 1; the stored value counts only during a set-all.
    if (Owner().Tag(ModelTag::BarcodeEnabled).GetLongValue() != 0) return 1;
    return Owner().Tag(ModelTag::PatchcodeEnabled).GetLongValue() != 0 ? 1 : 0;
}

void BarcodeISISSuperC::UserSetLong(int32_t index, int32_t value) {
    const bool wasOn = StoredLong(index) != 0;
    StoreLong(index, value);
    if (IsSettingAll() || (value != 0 && wasOn)) return;
    // Switched off: nothing is read. Switched on: the host names the types it wants next, so
    // the barcode types are cleared and the patch code is left as it was.
    Owner().Tag(ModelTag::BarcodeEnabled).SetLong(0, 0);
    if (value == 0) Owner().Tag(ModelTag::PatchcodeEnabled).SetLong(0, 0);
}

BarcodeTags::BarcodeTags(SDK_DRIVERC* driver) : owner(driver) {}
