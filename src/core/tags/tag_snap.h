#pragma once
// Bringing a value into a tag's choice: the last step of every checked read. A null choice
// accepts every value.

#include <cstdint>
#include <string>

#include "core/choices/choice.h"

// A range snaps to its nearest step, never past either end; a list that lacks the value
// answers its default for the value index `index`.
int32_t SnapLongToChoice(const SDKChoiceBaseC* choice, int32_t value, int32_t index);
SDKRatC SnapRationalToChoice(const SDKChoiceBaseC* choice, SDKRatC value, int32_t index);
// A text that no item of a list carries becomes the list's default text.
std::string SnapAsciiToChoice(const SDKChoiceBaseC* choice, std::string text);
