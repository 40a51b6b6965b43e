/*
 * Fetches preset texts in the driver's language at each call, so a name is compared with the
 * localised default name, ignoring case.
 */
#include "core/presets/preset_texts.h"

#include "core/presets/preset_names.h"
#include "core/text.h"

std::string LocalizedText(SDKDriverBaseC* driver, const char* english) {
    return LocalizeWord(driver, english);
}

std::string DefaultPresetDisplayName(SDKDriverBaseC* driver) {
    return LocalizedText(driver, DEFAULT_PRESET_NAME);
}

bool IsDefaultPresetName(SDKDriverBaseC* driver, std::string_view name) {
    return EqualsIgnoringCase(name, DefaultPresetDisplayName(driver));
}
