#pragma once
// How a patch code found on a page reaches the host: the patch codes by the first character of
// the engine's value, with the values they give a result's tags.

#include <cstdint>

#include "core/isis_tag_ids.h"

struct PatchcodeKind {
    wchar_t mark;      // the first character of the engine's value
    int32_t type;      // BarDataType's value
    const char* text;  // BarDataText's value
};
inline constexpr PatchcodeKind PATCHCODE_KINDS[] = {
    {L'2', 9, "PATCH2"},
    {L'3', 10, "PATCH3"},
    {L'T', 11, "PATCHT"},
};
