#pragma once
// The tests' side of the COM image-processing engine's stand-in, qdipengine.dll: an in-process
// server of every class of platform/image_engine.h, registered under HKCR\CLSID with
// ThreadingModel Both. It records every call the driver makes of the engine's methods and fails
// on request; these entries, found by name with GetProcAddress in the module that COM loaded
// (LoadLibraryA(IMAGE_ENGINE_FILE) from a program beside it), read the records back.
//
// What a run does to a page. A chain's Run reads the image's page image as the ISIS module
// "FROMPIXM" plays it (turned by its orientation tag where the runtime turns it) and makes a new
// page image of qdpixm.dll with the tags and bytes played, so that playing the result gives the
// same page; then, in the chain's order:
//   - deskew: nothing; the page is taken as straight. Its fill colour and direction are only
//     recorded.
//   - black-border removal: whitens a frame of the scripted width at the four edges of an
//     uncompressed page (white as its photometric interpretation has it); no width scripted,
//     nothing.
//   - border, halftone, hole, line and noise removal, dilation, erosion, skeleton, smoothing:
//     nothing; their values are only recorded.
//   - barcode readers and the patch-code reader: decode nothing; the run's result collection
//     gets the scripted answer of their kind (below).
// The filter parameters a chain was given (LoadSettings with a text that is not a chain's
// settings text) are recorded and kept in its settings text, and change nothing.
//
// Scripted answers. The n-th run of a chain holding a reader of a kind gets the answer scripted
// for that kind and run n, from StandinScriptResults or else from image-engine.ini beside the
// DLL, section [Barcode] or [Patchcode], key Run<n>:
//   [Barcode]   Run1=0x20;ABC-123;10,20,30,40|0x100;X;1,2,3,4
//               each barcode "type mask;text;value 1,value 2,value 3,value 4", separated by '|';
//               the text holds no ';' or '|'. Item kind "Barcode", value an object with
//               IBarcodeResult.
//   [Patchcode] Run1=2|T
//               each patch code's value text, separated by '|'. Item kind "Patchcode", value
//               that text as a BSTR.
// A chain with both kinds lists its barcodes first, then its patch codes. The border width comes
// from StandinScriptBorder or [BlackBorder] Width=<pixels>. [Fail] Create=<HRESULT> makes every
// creation of an engine object fail with that code, for runs of the model without the engine.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/standin_api.h"

constexpr const char* IMAGE_ENGINE_FILE = "qdipengine.dll";
constexpr const char* IMAGE_ENGINE_INI = "image-engine.ini";

// The kinds of recognition results, as the result items name them.
constexpr const char* ENGINE_KIND_BARCODE = "Barcode";
constexpr const char* ENGINE_KIND_PATCHCODE = "Patchcode";

// What the patch-code reader answers as its default parameter text.
constexpr const wchar_t* PATCHCODE_DEFAULT_PARAMETERS = L"Types=2,3,T;Orientation=Any";

// Result items have no interface identifier of the engine's; the stand-in answers and records
// them under this one of its own.
constexpr GUID IID_StandinResultItem = {
    0xDCECDD45, 0x4308, 0x47E8, {0x84, 0xE2, 0x4F, 0xAF, 0x25, 0x0B, 0x82, 0x3D}};

// The places of the methods the stand-in records, counted from 0 with IUnknown's three and
// IDispatch's four first. A place names one method within a class.
namespace EnginePlace {
constexpr int32_t CREATED = -1;  // the object was made, by its class or by a run

constexpr int32_t CHAIN_STEP_COUNT = 10;
constexpr int32_t CHAIN_INSERT_STEP = 11;
constexpr int32_t CHAIN_SETTINGS = 16;
constexpr int32_t CHAIN_LOAD_SETTINGS = 17;
constexpr int32_t CHAIN_RUN = 18;

constexpr int32_t SOURCE_SET_PAGE = 7;
constexpr int32_t IMAGE_ISIS_MODULE = 14;
constexpr int32_t IMAGE_RESULTS = 15;

constexpr int32_t COLLECTION_ITEM = 8;
constexpr int32_t COLLECTION_COUNT = 9;
constexpr int32_t ITEM_KIND = 7;
constexpr int32_t ITEM_VALUE = 9;
constexpr int32_t BARCODE_TEXT = 7;
constexpr int32_t BARCODE_TYPE_MASK = 8;
constexpr int32_t BARCODE_VALUE1 = 9;  // values 2 to 4 follow at 10 to 12

constexpr int32_t DESKEW_ENABLED = 22;
constexpr int32_t DESKEW_FILL_COLOR = 27;
constexpr int32_t DESKEW_DIRECTION = 29;

constexpr int32_t BLACK_BORDER_MODE = 23;
constexpr int32_t BLACK_BORDER_COLOR_THRESHOLD = 25;
constexpr int32_t BLACK_BORDER_GREY_THRESHOLD = 27;
constexpr int32_t BLACK_BORDER_COLOR_CONTRAST = 29;
constexpr int32_t BLACK_BORDER_GREY_CONTRAST = 31;

constexpr int32_t READER_LOAD_PARAMETERS = 10;  // both barcode readers and the patch-code reader
constexpr int32_t PATCHCODE_DEFAULTS = 9;
constexpr int32_t BARCODE2_TYPE_MASK = 20;
constexpr int32_t BARCODE2_ORIENTATION = 22;
constexpr int32_t BARCODE2_DECODE_SYMBOL = 24;
constexpr int32_t BARCODE2_USE_CHECKSUM = 26;
constexpr int32_t BARCODE2_MODE = 31;

constexpr int32_t MORPHOLOGY_DIRECTION = 20;  // dilation and erosion
constexpr int32_t MORPHOLOGY_PASS_COUNT = 22;

constexpr int32_t LINE_MODE = 20;
constexpr int32_t LINE_HORIZONTAL_ENABLE = 22;
constexpr int32_t LINE_HORIZONTAL_STRAIGHT = 24;
constexpr int32_t LINE_VERTICAL_ENABLE = 26;
constexpr int32_t LINE_VERTICAL_STRAIGHT = 28;
constexpr int32_t LINE_HORIZONTAL_MIN_LENGTH = 30;
constexpr int32_t LINE_VERTICAL_MIN_LENGTH = 32;
constexpr int32_t LINE_HORIZONTAL_MAX_GAP = 34;
constexpr int32_t LINE_VERTICAL_MAX_GAP = 36;

constexpr int32_t NOISE_MAX_WIDTH = 20;
constexpr int32_t NOISE_MAX_HEIGHT = 22;
constexpr int32_t NOISE_MIN_SEPARATION = 24;
constexpr int32_t NOISE_MAX_AREA_PERCENT = 26;

constexpr int32_t SMOOTHING_OPTIONS = 20;
}  // namespace EnginePlace

// One call the stand-in received.
struct EngineCall {
    GUID id;         // the object's class identifier; for objects that no class makes (result
                     // images, collections, items, barcode results) their interface identifier
    int32_t object;  // the object's serial number, counted from 1 since the DLL was loaded
    int32_t place;   // the method's place, or EnginePlace::CREATED
    int32_t result;  // the HRESULT answered
    int32_t other;   // the serial of the other object of the call: the step inserted, the image
                     // run on, the chain that made a result image, the collection, item or
                     // barcode result handed out
    int64_t value;   // the number passed or answered (a module record's address, a count ...)
    char text[256];  // the text passed or answered, in the ANSI code page, cut to fit
};
static_assert(sizeof(EngineCall) == 296 && offsetof(EngineCall, value) == 32 &&
              offsetof(EngineCall, text) == 40);

// StandinCallCount, StandinGetCall and StandinReset as in common/standin_api.h; a reset also
// forgets the failures and answers asked for and starts counting runs afresh.
using EngineGetCallProc = int32_t(ISISAPI*)(int32_t index, EngineCall* call);

// StandinFailCall(id, place, result): the next call of that method of that class answers
// `result` and does nothing else; place CREATED: the next creation of a class the server makes
// (a run's result image fails with its run: fail CHAIN_RUN).
constexpr const char* STANDIN_FAIL_CALL = "StandinFailCall";
using StandinFailCallProc = void(ISISAPI*)(const GUID* id, int32_t place, int32_t result);

// StandinFailCreate(clsid, result): from now on every creation of the class (of every class when
// clsid is null) fails with `result`, as on a machine without the engine (REGDB_E_CLASSNOTREG);
// S_OK lets the class be made again.
constexpr const char* STANDIN_FAIL_CREATE = "StandinFailCreate";
using StandinFailCreateProc = void(ISISAPI*)(const GUID* clsid, int32_t result);

// StandinScriptResults(kind, run, answer): the answer of run `run` (from 1) of readers of `kind`
// (ENGINE_KIND_BARCODE or ENGINE_KIND_PATCHCODE), in the INI's form; it replaces the INI's.
constexpr const char* STANDIN_SCRIPT_RESULTS = "StandinScriptResults";
using StandinScriptResultsProc = void(ISISAPI*)(const char* kind, int32_t run, const char* answer);

// StandinScriptBorder(pixels): the width of the frame that black-border removal whitens; a
// negative width goes back to the INI's.
constexpr const char* STANDIN_SCRIPT_BORDER = "StandinScriptBorder";
using StandinScriptBorderProc = void(ISISAPI*)(int32_t pixels);

// StandinLiveObjects(): engine objects made and not yet released to the end.
constexpr const char* STANDIN_LIVE_OBJECTS = "StandinLiveObjects";
using StandinLiveObjectsProc = int32_t(ISISAPI*)();
