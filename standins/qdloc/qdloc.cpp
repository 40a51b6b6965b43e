// The ISIS runtime's localisation library, as far as the driver uses it: translations of texts
// and dialogs for the selected module, from localisation files of our own simple format.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/call_recorder.h"
#include "core/isis.h"
#include "platform/isis_runtime.h"
#include "qdloc/catalog.h"
#include "qdloc/qdloc_standin.h"

namespace {

CallRecorder<QdlocCall> g_calls;

constexpr int32_t FETCH_COPIED = 1;
constexpr int32_t FETCH_NOTHING = 0;

QdlocCall CallOf(int32_t ordinal, int32_t result, const char* text, uint32_t value = 0) {
    QdlocCall call{ordinal, result, value, text != nullptr, {}};
    if (text != nullptr) snprintf(call.text, sizeof call.text, "%s", text);
    return call;
}

std::string WindowText(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

void TranslateWindows(HWND dialog) {
    std::vector<HWND> windows{dialog};
    EnumChildWindows(dialog, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    // Setting a text runs the window's procedure, which may ask for translations itself: no lock
    // is held while it runs.
    for (HWND window : windows) {
        if (const std::optional<std::string> translation = TheCatalog().Translate(WindowText(window))) {
            SetWindowTextA(window, translation->c_str());
        }
    }
}

}  // namespace

extern "C" {

int32_t ISISAPI QlLanguageId() {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QdlocOrdinal::LANGUAGE_ID);
    const int32_t result = failure ? *failure : TheCatalog().AnyLoaded() ? GetUserDefaultLangID() : 0;
    g_calls.Record(CallOf(QdlocOrdinal::LANGUAGE_ID, result, nullptr));
    return result;
}

int32_t ISISAPI QlLoadLocalizationFile(const char* fileName) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QdlocOrdinal::LOAD_FILE);
    const int32_t result = failure ? *failure : TheCatalog().Load(fileName);
    g_calls.Record(CallOf(QdlocOrdinal::LOAD_FILE, result, fileName));
    return result;
}

uint32_t ISISAPI QlLookupText(const char* text, uint32_t* size) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QdlocOrdinal::LOOKUP_TEXT);
    const uint32_t token = failure ? static_cast<uint32_t>(*failure) : TheCatalog().Lookup(text, size);
    g_calls.Record(CallOf(QdlocOrdinal::LOOKUP_TEXT, static_cast<int32_t>(token), text));
    return token;
}

char* ISISAPI QlFetchText(char* buffer, uint32_t token, uint32_t size) {
    const bool failed = g_calls.TakeFailure(QdlocOrdinal::FETCH_TEXT).has_value();
    const bool copied = !failed && TheCatalog().Fetch(token, buffer, size);
    g_calls.Record(CallOf(QdlocOrdinal::FETCH_TEXT, copied ? FETCH_COPIED : FETCH_NOTHING, nullptr, token));
    return buffer;
}

int32_t ISISAPI QlTranslateDialog(HWND dialog) {
    std::optional<int32_t> result = g_calls.TakeFailure(QdlocOrdinal::TRANSLATE_DIALOG);
    if (!result) {
        result = IsWindow(dialog) ? 0 : PIX_ERR_PARAM;
        if (*result == 0) TranslateWindows(dialog);
    }
    g_calls.Record(CallOf(QdlocOrdinal::TRANSLATE_DIALOG, *result, nullptr,
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog))));
    return *result;
}

int32_t ISISAPI QlSelectModule(const char* moduleBaseName) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QdlocOrdinal::SELECT_MODULE);
    if (!failure) TheCatalog().Select(moduleBaseName);
    const int32_t result = failure.value_or(0);
    g_calls.Record(CallOf(QdlocOrdinal::SELECT_MODULE, result, moduleBaseName));
    return result;
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, QdlocCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t ordinal, int32_t result) {
    g_calls.FailNext(ordinal, result);
}

STANDIN_TEST_EXPORT void ISISAPI StandinForgetFiles() { TheCatalog().Forget(); }
