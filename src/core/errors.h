#pragma once
// Texts of ISIS result codes, for the log and for the user.

#include <cstddef>
#include <cstdint>

class SDKDriverBaseC;

// Size of the buffers that callers pass to GetErrorText.
constexpr size_t ERROR_TEXT_SIZE = 256;

// Fills `text` (ERROR_TEXT_SIZE bytes) with the text of a negative result code, from the ISIS
// runtime, and answers the code's ISIS number; 0 for a code of 0 or above (text untouched).
// `driver` may be null; `brief` leaves out the detail text of a combined code.
int16_t GetErrorText(SDKDriverBaseC* driver, int32_t code, char* text, bool brief);
// Shows a negative code in a message box and answers GetErrorText's result.
int16_t ShowScannerError(SDKDriverBaseC* driver, int32_t code);
