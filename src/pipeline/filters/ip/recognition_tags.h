#pragma once
// How a barcode or patch code found on a page reaches the host: the ISIS tags of a result, and
// the patch codes by the first character of the engine's value.

#include <cstdint>

namespace RecognitionTag {
constexpr uint16_t Type = 1730;
constexpr uint16_t XPosition = 1731;
constexpr uint16_t YPosition = 1732;
constexpr uint16_t Value3 = 1733;
constexpr uint16_t Value4 = 1734;
constexpr uint16_t Text = 1735;
}  // namespace RecognitionTag

struct PatchcodeKind {
    wchar_t mark;      // the first character of the engine's value
    int32_t type;      // the Type tag's value
    const char* text;  // the Text tag's value
};
inline constexpr PatchcodeKind PATCHCODE_KINDS[] = {
    {L'2', 9, "PATCH2"},
    {L'3', 10, "PATCH3"},
    {L'T', 11, "PATCHT"},
};
