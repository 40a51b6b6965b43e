/*
 * Turns a fixed table of paper sizes into the list of choices a device can take, and reads three
 * settings from an ini file. Both results go into the shared object that ModelGlobals() returns. A
 * built flag there makes later builds return at once until the list is destroyed, so a change of
 * device limits shows only after a destroy and a new build.
 */
#include "engine/page_sizes.h"

#include <windows.h>

#include "core/text.h"
#include "engine/model_globals.h"
#include "platform/maker_libraries.h"

namespace {

// The cast keeps the low 16 bits, so a size has to lie within 0 to 65535; the table's largest is
// 5100.
PackedInches Packed(int32_t size) { return PackInches(static_cast<uint16_t>(size), DEVICE_UNITS_PER_INCH); }

}  // namespace

// Sizes are in 1/300 inch: 8.5 in gives 2550, and 210 mm / 25.4 * 300 gives 2480. Row order is the
// order of the choices. A row fewer than PAGE_SIZE_ROWS would leave a null name, which the build
// turns into a std::string.
const PageSizeRow PageSizeTable[PAGE_SIZE_ROWS] = {
    {"Card - 4 x 2.5 in", 1200, 750},
    {"Photo - 5 x 3.5 in", 1500, 1050},
    {"Photo - 3.5 x 5 in", 1050, 1500},
    {"Photo - 6 x 4 in", 1800, 1200},
    {"Photo - 4 x 6 in", 1200, 1800},
    {"A3 - 297 x 420 mm", 3508, 4960},
    {"A4 - 210 x 297 mm", 2480, 3508},
    {"A5 - 148 x 210 mm", 1748, 2480},
    {"A6 - 105 x 148 mm", 1240, 1748},
    {"B4 (ISO) - 250 x 353 mm", 2953, 4169},
    {"B4 (JIS) - 257 x 364 mm", 3035, 4299},
    {"B5 (ISO) - 176 x 250 mm", 2079, 2953},
    {"B5 (JIS) - 182 x 257 mm", 2150, 3035},
    {"B6 (ISO) - 125 x 176 mm", 1476, 2079},
    {"B6 (JIS) - 128 x 182 mm", 1511, 2150},
    {"Letter - 8.5 x 11 in", 2550, 3300},
    {"Double Letter - 11 x 17 in", 3300, 5100},
    {"Legal - 8.5 x 14 in", 2550, 4200},
    {"Scanner's Maximum", PAGE_SIZE_MAXIMUM, PAGE_SIZE_MAXIMUM},
    {"Automatic", PAGE_SIZE_AUTOMATIC, PAGE_SIZE_AUTOMATIC},
};

void BuildPageSizeChoices(SDKDriverBaseC* driver, const DeviceAbility& ability,
                          const std::string& defaultName) {
    ModelGlobalsC& globals = ModelGlobals();
    if (globals.pageSizeChoicesBuilt) return;
    // The flag is set only at the end, so a build cut short by an exception may have left some
    // choices here.
    globals.PageSizeChoices.clear();

    // One feeder bit is enough for the feeder's limits to be used, even if the device has a
    // flatbed too.
    const bool feeder = ability.DeviceType & DeviceTypeBit::AnyFeeder;
    const uint32_t maxWidth = feeder ? ability.ADFMaxWidth : ability.FlatbedMaxWidth;
    const uint32_t maxLength = feeder ? ability.ADFMaxLength : ability.FlatbedMaxLength;
    const uint32_t minWidth = feeder ? ability.ADFMinWidth : ability.FlatbedMinWidth;
    const uint32_t minLength = feeder ? ability.ADFMinLength : ability.FlatbedMinLength;

    for (const PageSizeRow& row : PageSizeTable) {
        // The place in the list, not in the table: skipped rows leave no gap.
        const int32_t index = static_cast<int32_t>(globals.PageSizeChoices.size());
        const std::string name = driver ? LocalizeWord(driver, row.name) : row.name;
        if (name == defaultName) globals.defaultPageSizeIndex = index;
        PageSizeChoice choice{name, 0, 0, row.width, row.length};
        if (row.width == PAGE_SIZE_AUTOMATIC || row.length == PAGE_SIZE_AUTOMATIC) {
            globals.automaticPageSizeIndex = index;
            choice.choiceWidth = Packed(static_cast<int32_t>(maxWidth));
            choice.choiceLength = Packed(static_cast<int32_t>(maxLength));
        } else if (row.width == PAGE_SIZE_MAXIMUM || row.length == PAGE_SIZE_MAXIMUM) {
            globals.maximumPageSizeIndex = index;
            choice.choiceWidth = Packed(static_cast<int32_t>(maxWidth));
            choice.choiceLength = Packed(static_cast<int32_t>(maxLength));
        } else {
            const uint32_t width = static_cast<uint32_t>(row.width),
                           length = static_cast<uint32_t>(row.length);
            // Limits are inclusive and sizes are not turned: a maximum of 2550 x 4200 keeps Legal
            // but drops A3, whose width is 3508.
            if (maxWidth < width || maxLength < length || minWidth > width || minLength > length) continue;
            choice.choiceWidth = Packed(row.width);
            choice.choiceLength = Packed(row.length);
        }
        globals.PageSizeChoices.push_back(std::move(choice));
    }
    globals.pageSizeChoicesBuilt = true;
}

void DestroyPageSizeChoices() {
    ModelGlobalsC& globals = ModelGlobals();
    globals.PageSizeChoices.clear();
    globals.pageSizeChoicesBuilt = false;
}

void ReadKeluiIni(const std::string& folder) {
    // The folder ends with a backslash already; the doubled one is harmless.
    const std::string path = folder + "\\kelui.ini";
    ModelGlobalsC& globals = ModelGlobals();
    // A missing file or key gives the default, so an absent BatchScan stays distinct, while an
    // absent colour reads the same as a written 0.
    globals.keluiBatchScan = static_cast<int32_t>(
        GetPrivateProfileIntA("DATA", "BatchScan", KELUI_BATCH_SCAN_UNSET, path.c_str()));
    globals.keluiFrontColor =
        static_cast<int32_t>(GetPrivateProfileIntA("Default", "FrontColor", 0, path.c_str()));
    globals.keluiBackColor =
        static_cast<int32_t>(GetPrivateProfileIntA("Default", "BackColor", 0, path.c_str()));
}
