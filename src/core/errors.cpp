/*
 * Turns negative ISIS result codes into an error number and a readable text. GetErrorText splits
 * the code, asks the runtime for the main text and, for a combined code with a driver, a detail
 * text; ShowScannerError shows the result in a message box. A per-thread flag spans the runtime
 * calls to stop recursion.
 */
#include "core/errors.h"

#include <windows.h>

#include <cstdio>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/text.h"
#include "platform/isis_runtime.h"
#include "platform/thread_flag.h"

namespace {

constexpr int32_t MAIN_TEXT_SIZE = 132;
constexpr int32_t DETAIL_TEXT_SIZE = 256;
constexpr uint32_t MODULE_CODE_BITS = 0xFF800000;  // turns a module word into an ISIS code

// Fetching a text may itself log, and the log may ask for a text: such a nested call answers
// the number alone. Per thread, so that one thread's text never hides another's.
ThreadFlag& FetchingText() {
    static ThreadFlag flag;
    return flag;
}

}  // namespace

int16_t GetErrorText(SDKDriverBaseC* driver, int32_t code, char* text, bool brief) {
    if (code >= 0) return 0;
    uint32_t value = static_cast<uint32_t>(code);
    // Without a driver there is no block to look the module word up in, so a combined code is cut
    // to its plain form: 0xEE6B0012 becomes 0xFFFFEE6B, number -4501.
    if (!driver && !IsPlainResult(code)) value = (value >> 16) | 0xFFFF0000u;
    const bool plain = (value >> 16) == 0xFFFF;
    void* block = plain || !driver ? nullptr : driver->HandleBlock();
    const int16_t number = plain ? static_cast<int16_t>(value & 0xFFFF) : static_cast<int16_t>(value >> 16);
    // A nested call leaves its buffer untouched, so callers should pass one that already holds a
    // valid string.
    if (FetchingText().IsSet() || !text) return number;
    FetchingText().Set(true);

    char main[MAIN_TEXT_SIZE] = "";
    QdErrorText(0, block, static_cast<int32_t>(value), main, MAIN_TEXT_SIZE);
    main[MAIN_TEXT_SIZE - 1] = '\0';
    char detail[DETAIL_TEXT_SIZE] = "";
    bool haveDetail = false;
    if (block) {
        // Module word 0x0012 is looked up as 0xFF800012.
        const int32_t moduleCode = static_cast<int32_t>((value & 0xFFFF) | MODULE_CODE_BITS);
        haveDetail = QdErrorText(0, block, moduleCode, detail, DETAIL_TEXT_SIZE) >= 0;
        detail[DETAIL_TEXT_SIZE - 1] = '\0';
    }
    // Overlong text is cut but stays terminated; the trailing number is lost first.
    if (haveDetail && !brief) {
        std::snprintf(text, ERROR_TEXT_SIZE, "%s [%s] (%d)", main, detail, number);
    } else {
        std::snprintf(text, ERROR_TEXT_SIZE, "%s (%d)", main, number);
    }
    FetchingText().Set(false);
    return number;
}

int16_t ShowScannerError(SDKDriverBaseC* driver, int32_t code) {
    if (code >= 0) return 0;
    SDKLocScopeC localisation(driver);
    char text[260] = "";
    const int16_t number = GetErrorText(driver, code, text, false);
    const char* caption = LocalizeWord("Scanner Error");
    MessageBoxA(driver ? driver->CurrentDialogWindow() : nullptr, text, caption, MB_ICONINFORMATION | MB_OK);
    return number;
}
