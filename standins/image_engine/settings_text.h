#pragma once
// A chain's settings text: its steps with the values each was given, and the filter parameters
// it was given, one line each:
//
//   image-engine chain
//   step deskew 22=1 27=16777215 29=2
//   step black-border 25=97 27=70 29=100 31=100 23=0
//   parameters "Noise=\"on\"\n"
//
// A value is a decimal number or a quoted text in which \\, \", \n, \r, \t and \xHH (for other
// characters below 0x20 and for 0x7F) stand for themselves.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image_engine/steps.h"

namespace engine {

struct StepSettings {
    const StepClass* stepClass;
    std::vector<StepValue> values;
};

struct ChainSettings {
    std::vector<StepSettings> steps;
    std::wstring parameters;  // empty: none
};

std::wstring WriteSettings(const ChainSettings& settings);

// Whether `text` claims to be a chain's settings text (its first line is the header).
bool IsSettingsText(std::wstring_view text);

// The settings of a settings text; nothing when it is malformed.
std::optional<ChainSettings> ReadSettings(std::wstring_view text);

}  // namespace engine
