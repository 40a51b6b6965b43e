#pragma once
// The preset texts the user reads, in the driver's language.

#include <string>
#include <string_view>

class SDKDriverBaseC;

// The localised form of an English text, copied out of the scratch buffer it arrives in.
std::string LocalizedText(SDKDriverBaseC* driver, const char* english);
// The localised "[Default]".
std::string DefaultPresetDisplayName(SDKDriverBaseC* driver);
// The name is the localised "[Default]", ignoring case.
bool IsDefaultPresetName(SDKDriverBaseC* driver, std::string_view name);
