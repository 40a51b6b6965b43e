#pragma once
// The tests' side of the barcode library's stand-in (DynamicBarcode.dll). It decodes nothing: each
// call of Search gives the next scripted answer, and an unscripted call finds no barcodes.
//
// An answer is a list of barcodes separated by '|'; a barcode is "type;text;x,y x,y ...", its
// type value as the library reports it, its text (without ';' or '|') and its points in pixels.
// Answers come from virtual-scanner.ini beside the library, [Barcode] Answer1=, Answer2= ...
// for the first, second ... call, or from the test entries below, which replace them.
//
// [Fail] Search=1 makes every search find nothing, and [Record] Journal=path journals each call
// as "DynamicBarcode Search bytes=B width=W height=H bits=N found=K".

#include <cstdint>

#include "platform/callconv.h"

constexpr const char* DYNAMIC_BARCODE_SECTION = "Barcode";

// Forgets the answers and the searches so far; the next call of Search is the first.
constexpr const char* DYNAMIC_BARCODE_RESET = "DynamicBarcodeReset";
using DynamicBarcodeResetProc = void(ISISAPI*)();
// Scripts the answer of call `call` (from 1).
constexpr const char* DYNAMIC_BARCODE_SCRIPT = "DynamicBarcodeScript";
using DynamicBarcodeScriptProc = void(ISISAPI*)(int32_t call, const char* answer);
// Copies up to `size` bytes of the bitmap the latest search was given; answers its size.
constexpr const char* DYNAMIC_BARCODE_LAST_BITMAP = "DynamicBarcodeLastBitmap";
using DynamicBarcodeLastBitmapProc = uint32_t(ISISAPI*)(void* buffer, uint32_t size);
// The number of searches since the library was loaded or reset.
constexpr const char* DYNAMIC_BARCODE_SEARCHES = "DynamicBarcodeSearches";
using DynamicBarcodeSearchesProc = int32_t(ISISAPI*)();
