#pragma once
// The page sizes the scanner can take, as the PageSize and DefaultPageSize tags offer them:
// built once per device from the model's table of named sizes, keeping the sizes between the
// scanner's minimum and maximum, then "Scanner's Maximum" and "Automatic". Also the three
// values of the UI settings file kelui.ini in the driver folder.

#include <cstdint>
#include <string>

class SDKDriverBaseC;
struct DeviceAbility;

struct PageSizeRow {
    const char* name;
    int32_t width;  // 1/300 inch; 0 the scanner's maximum, -1 automatic
    int32_t length;
};
constexpr int32_t PAGE_SIZE_MAXIMUM = 0;
constexpr int32_t PAGE_SIZE_AUTOMATIC = -1;
constexpr size_t PAGE_SIZE_ROWS = 20;
extern const PageSizeRow PageSizeTable[PAGE_SIZE_ROWS];

// Builds the choices into ModelGlobals from the device's limits, unless they exist; names are
// translated in the driver's localisation scope (a null driver translates none), and the one
// equal to `defaultName` becomes the default.
void BuildPageSizeChoices(SDKDriverBaseC* driver, const DeviceAbility& ability,
                          const std::string& defaultName);
void DestroyPageSizeChoices();

// Reads kelui.ini from `folder` (which ends with a backslash) into ModelGlobals.
void ReadKeluiIni(const std::string& folder);
