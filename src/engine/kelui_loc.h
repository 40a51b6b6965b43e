#pragma once
// The texts the driver shows while it scans, in the user's language: kelui.loc in the driver
// folder holds one section per language, named by the system default language id in decimal.
// A missing file, section or key gives the English text the caller names.

#include <string>

// One text of kelui.loc (at most 255 characters), or `englishText`.
std::string KeluiText(const char* key, const char* englishText);
