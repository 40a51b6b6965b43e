// A dialog of the test driver shown in the user's language: its caption, its label, its buttons
// and its check box's label come out of the localisation library's dictionary for the driver,
// which the dialog selects while it is made and lets go when it has closed.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test.h"
#include "qdloc/qdloc_standin.h"
#include "testdriver/help.h"

namespace {

using namespace dialogs;

constexpr const char* TRANSLATED_CAPTION = "Test traduit";

std::string TextOf(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::vector<QdlocCall> QdlocCalls() {
    std::vector<QdlocCall> calls(
        static_cast<size_t>(StandinEntry<StandinCallCountProc>("qdloc.dll", STANDIN_CALL_COUNT)()));
    const auto get = StandinEntry<QdlocGetCallProc>("qdloc.dll", STANDIN_GET_CALL);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(get(static_cast<int32_t>(i), &calls[i]), 0);
    return calls;
}

class TranslatedDialogTest : public DialogTest {
protected:
    // The dictionary is read when the driver loads.
    DriverLocalization localization{
        "Test Translated=Test traduit\r\n"
        "&Deskew:=&Redressement :\r\n"
        "&Straighten pages=&Redresser les pages\r\n"
        "OK=Valider\r\n"
        "Cancel=Annuler\r\n"};
};

TEST_F(TranslatedDialogTest, CaptionLabelButtonsAndCheckBoxShowTheTranslations) {
    StandinEntry<StandinResetProc>("qdloc.dll", STANDIN_RESET)();
    struct Shown {
        std::string caption, label, checkBox, ok, cancel;
    } shown;
    const int32_t answer = Run(TEST_TRANSLATED_DIALOG, TRANSLATED_CAPTION, 0, [&](HWND dialog) {
        shown = {TextOf(dialog), TextOf(GetDlgItem(dialog, IDC_TRANSLATED_LABEL)),
                 TextOf(GetWindow(GetDlgItem(dialog, IDC_TRANSLATED_DESKEW), GW_CHILD)),
                 TextOf(GetDlgItem(dialog, IDOK)), TextOf(GetDlgItem(dialog, IDCANCEL))};
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(shown.caption, TRANSLATED_CAPTION);
    EXPECT_EQ(shown.label, "&Redressement :");
    EXPECT_EQ(shown.checkBox, "&Redresser les pages");
    EXPECT_EQ(shown.ok, "Valider");
    EXPECT_EQ(shown.cancel, "Annuler");

    // The driver's module is selected before the dialog is translated, and let go at the end.
    const std::vector<QdlocCall> calls = QdlocCalls();
    int selected = -1, translated = -1, deselected = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        const QdlocCall& call = calls[static_cast<size_t>(i)];
        if (call.ordinal == QdlocOrdinal::SELECT_MODULE && call.hasText && selected < 0 &&
            std::string(call.text) == test_tags::MODEL) {
            selected = i;
        }
        if (call.ordinal == QdlocOrdinal::TRANSLATE_DIALOG && translated < 0) translated = i;
        if (call.ordinal == QdlocOrdinal::SELECT_MODULE && !call.hasText) deselected = i;
    }
    EXPECT_GE(selected, 0);
    EXPECT_LT(selected, translated);
    EXPECT_LT(translated, deselected);
    // Nothing stays selected: the last selection of all lets go.
    int lastSelection = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        if (calls[static_cast<size_t>(i)].ordinal == QdlocOrdinal::SELECT_MODULE) lastSelection = i;
    }
    EXPECT_EQ(lastSelection, deselected);
}

}  // namespace
