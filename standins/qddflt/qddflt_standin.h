#pragma once
// The tests' side of the qddflt.dll stand-in. Its runtime ordinals record what the driver sent;
// these entries, found by name with GetProcAddress, read the records back and ask for failures.
//
// Besides the modules found as "<name>.pxn" beside it, the stand-in holds the runtime's own
// modules, opened by name (case does not matter):
// - "FROMPIXM" and "qdfrompixm" play a page image of qdpixm.dll out as an ISIS page: started with
//   the page's handle, their read loop sends the module set with PIX_DRV_SETNEXT a new zone, the
//   page's tags in ascending order (282 and 283 as rationals), the data in pieces of at most the
//   loop's buffer size and the end of the page. Long tags 277, 258, 262, 284 and 259 that the
//   opener sets replace the page's values. The page is turned by its tag 274 (2 a quarter turn
//   clockwise, 3 a half turn, 4 three quarters) when its data can be: uncompressed, interleaved,
//   1 bit or whole bytes a pixel; then the width, length and resolutions are those of the turned
//   page and no 274 is sent. A page that cannot be turned goes out as it is, with its 274. Both
//   answer PIX_TAG_GET_LONG with what they would send, and their data stream gives the bytes
//   they would send.
// - "qdpixmisis" writes the page that the module in front of it sends into the page image it was
//   started with (rationals packed by QpMakeRational) and ends it at the end of the page.
// - "qdpixfpack" takes its own tags (QDPIXFPACK_SETTINGS_TAG, QDPIXFPACK_MODE_TAG) and passes
//   every page message on to the module set with PIX_DRV_SETNEXT.
// Messages a module does not answer itself go to the runtime's default handler.
//
// The read loop (ordinal 35) also runs a driver, given its handle block: it starts a page, has
// the page's tags forwarded, reads the data with the loop's buffer and ends the page, sending
// each piece of data and the page's end to the module the driver's chain names next (which
// receives the tags from the driver itself). It answers the first ISIS code met, plain.

#include <cstdint>

#include "common/standin_api.h"

namespace QddfltOrdinal {
constexpr int32_t ALLOC_BLOCK = 1;
constexpr int32_t ALLOC_MEMORY = 2;
constexpr int32_t FREE_BLOCK = 3;
constexpr int32_t FREE_MEMORY = 4;
constexpr int32_t CLOSE_FILE = 8;
constexpr int32_t OPEN_FILE = 10;
constexpr int32_t READ_FILE = 11;
constexpr int32_t PASS_MESSAGE = 23;
constexpr int32_t OPEN_MODULE = 29;
constexpr int32_t CLOSE_MODULE = 30;
constexpr int32_t RUN_MODULE = 35;
constexpr int32_t ERROR_TEXT = 44;
constexpr int32_t INVERT_BYTES = 53;
constexpr int32_t START_MODULE = 70;
constexpr int32_t OPEN_PACK_MODULE = 71;
constexpr int32_t CLOSE_SINK = 72;
constexpr int32_t OPEN_DATA_STREAM = 88;
constexpr int32_t READ_DATA_STREAM = 89;
constexpr int32_t CLOSE_DATA_STREAM = 90;
constexpr int32_t NOTIFY_PREVIEW_FAILED = 129;
// Not an ordinal: a message that one of the runtime's own modules received. StandinFailNext
// with it makes the next such message answer the failure.
constexpr int32_t MODULE_MESSAGE = 0x10000;
}  // namespace QddfltOrdinal

constexpr const char* FROMPIXM_MODULE = "FROMPIXM";
constexpr const char* QDFROMPIXM_MODULE = "qdfrompixm";
constexpr const char* QDPIXMISIS_MODULE = "qdpixmisis";
constexpr const char* QDPIXFPACK_MODULE = "qdpixfpack";
constexpr uint16_t QDPIXFPACK_SETTINGS_TAG = 1664;  // text
constexpr uint16_t QDPIXFPACK_MODE_TAG = 2311;      // long

// One call the stand-in received, recorded when it answered.
struct QddfltCall {
    int32_t ordinal;
    // The handle block passed, or the module record; READ_/CLOSE_DATA_STREAM: the stream;
    // OPEN_FILE (the handle made), READ_FILE, CLOSE_FILE: the file; ALLOC_/FREE_MEMORY: the block;
    // MODULE_MESSAGE: the module's handle; 0 for none.
    uint32_t module;
    // PASS_MESSAGE, MODULE_MESSAGE: the message; ERROR_TEXT: the code; OPEN_MODULE: the flags.
    uint32_t message;
    // PASS_MESSAGE, MODULE_MESSAGE: lParam1; ERROR_TEXT: the buffer's size; OPEN_MODULE with
    // flags 1: the callback's address; RUN_MODULE, READ_DATA_STREAM: the buffer's size;
    // NOTIFY_PREVIEW_FAILED: its second argument; READ_FILE: the size asked for.
    int32_t lParam1;
    // PASS_MESSAGE, MODULE_MESSAGE: lParam2; START_MODULE: the parameter; OPEN_DATA_STREAM: the
    // stream made; READ_DATA_STREAM: the mode; NOTIFY_PREVIEW_FAILED: its third argument.
    int32_t lParam2;
    int32_t result;  // what the call answered (READ_DATA_STREAM: the bytes read)
    // OPEN_MODULE, OPEN_PACK_MODULE: the module's name; MODULE_MESSAGE: the receiving module's
    // name; OPEN_FILE: the path's last characters; cut to fit.
    char name[32];
};
static_assert(sizeof(QddfltCall) == 56);

using QddfltGetCallProc = int32_t(ISISAPI*)(int32_t index, QddfltCall* call);
