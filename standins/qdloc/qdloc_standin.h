#pragma once
// The tests' side of the qdloc.dll stand-in. Its runtime ordinals record what the driver asked;
// these entries, found by name with GetProcAddress, read the records back, ask for failures and
// forget the localisation files loaded so far.
//
// A localisation file is a text file named after its module ("KM772ZTP.loc"), one translation a
// line: "English text=translation". It is looked for in the process's current directory, then
// beside qdloc.dll.

#include <cstdint>

#include "common/standin_api.h"

namespace QdlocOrdinal {
constexpr int32_t LANGUAGE_ID = 61;
constexpr int32_t LOAD_FILE = 62;
constexpr int32_t LOOKUP_TEXT = 64;
constexpr int32_t FETCH_TEXT = 67;
constexpr int32_t TRANSLATE_DIALOG = 68;
constexpr int32_t SELECT_MODULE = 76;
}  // namespace QdlocOrdinal

constexpr int32_t QDLOC_RECORDED_TEXT_SIZE = 256;

// One call the stand-in received.
struct QdlocCall {
    int32_t ordinal;
    int32_t result;   // what the call answered (FETCH_TEXT: 0, or 1 when it copied a translation)
    uint32_t value;   // FETCH_TEXT: the token; TRANSLATE_DIALOG: the window; else 0
    int32_t hasText;  // 0 when the text argument was null
    char text[QDLOC_RECORDED_TEXT_SIZE];  // LOAD_FILE: the file name; LOOKUP_TEXT: the text; SELECT_MODULE:
                                          // the name
};
static_assert(sizeof(QdlocCall) == 16 + QDLOC_RECORDED_TEXT_SIZE);

using QdlocGetCallProc = int32_t(ISISAPI*)(int32_t index, QdlocCall* call);
// Forgets every localisation file loaded and the module selected.
constexpr const char* STANDIN_FORGET_FILES = "StandinForgetFiles";
using StandinForgetFilesProc = void(ISISAPI*)();
