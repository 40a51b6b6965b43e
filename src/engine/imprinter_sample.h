#pragma once
// The text the digital imprinter will print, as the Imprinter page shows it.

#include <windows.h>

#include <cstdint>
#include <string>

class SDK_DRIVERC;

namespace ImprinterDateTimeMode {
constexpr int32_t NONE = 0;
constexpr int32_t DATE = 1;
constexpr int32_t TIME = 2;
constexpr int32_t DATE_AND_TIME = 3;
}  // namespace ImprinterDateTimeMode

// The date and time by `mode` at `now`, with their separators (character codes, 0 for none),
// followed by a dash and `base` when `base` is not empty; any other mode gives `base` alone.
std::string BuildImprinterSampleText(const std::string& base, int32_t mode, int32_t dateSeparator,
                                     int32_t timeSeparator, const SYSTEMTIME& now);

// Builds the sample from the driver's imprinter tags, taking `text` and `counter` (when given) in
// place of ImprinterText and ImprinterCounter, and keeps it in ImprinterSample.
void DrawImprinterSample(SDK_DRIVERC& driver, const char* text, const char* counter);
