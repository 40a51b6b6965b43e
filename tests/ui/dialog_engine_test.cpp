// The dialog engine's own behaviour in real dialogs of the test driver: controls that follow a
// change another control made to their tag's enabled state, visibility and colours; a control
// whose tag refuses a value while the dialog runs; a radio button on a rational range whose step
// is below one; the label of a docked panel in the user's language; and the common controls the
// module's manifest gives its dialogs.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control_input.h"
#include "dialog_test.h"
#include "testdriver/controls_a_tags.h"
#include "testdriver/dialog_engine.h"
#include "testdriver/sheets.h"
#include "testdriver/test_dialogs.h"

namespace {

using namespace dialogs;

constexpr int32_t NO_TRANSACTION = 0x20;
constexpr int32_t SHEET = 0x80;
constexpr int32_t BACK_SIDE = -1;
constexpr const char* SCANNER_ERROR = "Scanner Error";
// Manifest resources, and the one a DLL's own code activates.
constexpr WORD MANIFEST_TYPE = 24;
constexpr WORD MODULE_MANIFEST_ID = 2;

// The colours a control answers its inner window's WM_CTLCOLOR... with, as the control's
// window procedure leaves them in the device context.
struct Colours {
    COLORREF text;
    COLORREF back;
    bool operator==(const Colours&) const = default;
};
Colours ColoursOf(HWND control, UINT message) {
    const HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, CLR_INVALID);
    SetBkColor(dc, CLR_INVALID);
    SendMessageA(control, message, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(GetWindow(control, GW_CHILD)));
    const Colours colours{GetTextColor(dc), GetBkColor(dc)};
    DeleteDC(dc);
    return colours;
}

// What a user sees of a control: whether it is shown and can be used (its window and the
// standard control inside it alike), and in which text colour.
struct Seen {
    bool visible;
    bool enabled;
    COLORREF text;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{visible " << seen.visible << ", enabled " << seen.enabled << ", text 0x" << std::hex
               << seen.text << std::dec << "}";
}
Seen SeenOf(HWND dialog, int id, UINT colourMessage) {
    const HWND control = GetDlgItem(dialog, id);
    const HWND inner = GetWindow(control, GW_CHILD);
    return {IsWindowVisible(control) && IsWindowVisible(inner),
            IsWindowEnabled(control) && IsWindowEnabled(inner), ColoursOf(control, colourMessage).text};
}

class DialogEngineTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::GATE, 0, controls_a::GATE_OPEN), 0);
        ASSERT_EQ(driver.SetLong(test_tags::SHADE, 0, 0), 0);
    }
};

struct FollowCase {
    const char* name;
    int control;  // the box the user picks in
    const char* pick;
    Seen box;    // the check box on Shade afterwards
    Seen combo;  // the box on Shade afterwards
};

TEST_F(DialogEngineTest, CheckBoxAndComboBoxFollowWhatOtherControlsChangeOfTheirTag) {
    const COLORREF plain = GetSysColor(COLOR_BTNTEXT);
    const COLORREF blue = controls_a::SHADE_TEXT_COLOR;
    // Gate 1 disables Shade, Gate 2 hides it; Shade 1 draws it in blue. Each step starts from
    // where the one before left the tags.
    const FollowCase cases[] = {
        {"GateClosesShade", IDC_FOLLOW_GATE, "1", {true, false, plain}, {true, false, plain}},
        {"GateHidesShade", IDC_FOLLOW_GATE, "2", {false, false, plain}, {false, false, plain}},
        {"GateOpensShadeAgain", IDC_FOLLOW_GATE, "0", {true, true, plain}, {true, true, plain}},
        {"ShadeTurnsBlue", IDC_FOLLOW_SHADE, "1", {true, true, blue}, {true, true, blue}},
        {"BlueShadeClosed", IDC_FOLLOW_GATE, "1", {true, false, blue}, {true, false, blue}},
        {"BlueShadeOpenedAndPlainAgain", IDC_FOLLOW_GATE, "0", {true, true, blue}, {true, true, blue}},
        {"ShadeNoLongerBlue", IDC_FOLLOW_SHADE, "0", {true, true, plain}, {true, true, plain}},
    };
    std::vector<Seen> boxes, combos;
    bool openSeen = false;
    ASSERT_EQ(
        Run(TEST_FOLLOW_DIALOG, TEST_FOLLOW_CAPTION, 0,
            [&](HWND dialog) {
                openSeen = SeenOf(dialog, IDC_FOLLOW_SHADE_BOX, WM_CTLCOLORBTN) == Seen{true, true, plain};
                for (const FollowCase& c : cases) {
                    DropDown(dialog, c.control);
                    EXPECT_TRUE(Pick(dialog, c.control, c.pick)) << c.name;
                    boxes.push_back(SeenOf(dialog, IDC_FOLLOW_SHADE_BOX, WM_CTLCOLORBTN));
                    combos.push_back(SeenOf(dialog, IDC_FOLLOW_SHADE, WM_CTLCOLORSTATIC));
                }
                Click(dialog, IDCANCEL);
            }),
        0);
    EXPECT_TRUE(openSeen);
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(boxes[i], cases[i].box) << cases[i].name;
        EXPECT_EQ(combos[i], cases[i].combo) << cases[i].name;
    }
    EXPECT_EQ(Long(test_tags::GATE), controls_a::GATE_OPEN) << "Cancel put the picks back";
}

// A control applied by the dialog's own command whose tag refuses the value ends the dialog as
// cancelled, after saying why; the side selector the dialog set to both sides is back as it
// was, and nothing of the dialog stays pushed on it, with or without a transaction.
TEST_F(DialogEngineTest, AValueRefusedWhileTheDialogRunsEndsItWithTheSideSelectorPutBack) {
    for (const int32_t flags : {0, NO_TRANSACTION}) {
        SCOPED_TRACE(flags ? "without a transaction" : "in a transaction");
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, BACK_SIDE), 0);
        DialogWatcher scannerError({SCANNER_ERROR}, Press(IDOK));
        int32_t inside = kReadFailed;
        const int32_t answer = Run(TEST_FOLLOW_DIALOG, TEST_FOLLOW_CAPTION, flags, [&](HWND dialog) {
            inside = Long(test_tags::WINDOW);
            // The command a click on the "Darkest shade" box sends the dialog: Shade 2, refused.
            PostMessageA(dialog, WM_COMMAND, IDC_FOLLOW_DARKEST, 0);
            for (const DWORD start = GetTickCount(); IsWindow(dialog) && GetTickCount() - start < WAIT_MS;)
                Sleep(POLL_MS);
        });
        EXPECT_EQ(answer, 0) << "a cancel, which the caller did not ask to hear of";
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(scannerError.Seen().size(), 1u);
        EXPECT_EQ(Long(test_tags::WINDOW), BACK_SIDE);
        EXPECT_EQ(ResultErrorNumber(driver.Send(PIX_TAG_RESTORE_VALUE, test_tags::WINDOW, 0)), PIX_ERR_PARAM)
            << "the dialog's push of the side selector is gone";
        EXPECT_EQ(Long(test_tags::SHADE), 0);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    }
}

// HalfSteps runs from 0 to 2 by halves: a step with no whole part, which only the range decides.
TEST_F(DialogEngineTest, ARadioButtonOnARangeOfHalfStepsIsOfferedAndWritesItsValue) {
    ASSERT_EQ(driver.SetRational(test_tags::HALF_STEPS, 0, {1, 1}), 0);
    bool enabledAtFirst = false, checkedAfterClick = false;
    ASSERT_EQ(Run(TEST_FOLLOW_DIALOG, TEST_FOLLOW_CAPTION, 0,
                  [&](HWND dialog) {
                      enabledAtFirst = IsWindowEnabled(InnerButton(dialog, IDC_FOLLOW_HALF)) != FALSE;
                      ClickButton(dialog, IDC_FOLLOW_HALF);
                      checkedAfterClick = IsChecked(dialog, IDC_FOLLOW_HALF);
                      Click(dialog, IDOK);
                  }),
              0);
    EXPECT_TRUE(enabledAtFirst);
    EXPECT_TRUE(checkedAfterClick);
    isishost::Rational value{};
    ASSERT_EQ(driver.GetRational(test_tags::HALF_STEPS, 0, value), 0);
    EXPECT_EQ(value.num * 2, value.den * 3) << value.num << "/" << value.den;
}

// Panels dock below the tab control with ids from 41 up to 50: a third one below has id 43, and
// its label is translated like the first's.
TEST(DockedPanelLocalisationTest, EveryBottomPanelHasItsTextsInTheUsersLanguage) {
    constexpr int BOTTOM_PANELS = 3;
    constexpr int FIRST_BOTTOM_PANEL = 41;
    isishost::DriverModule module{kTestDriver};
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    const DriverLocalization localization(std::string(TEST_NOTES_PANEL_LABEL) + "=Notizen\r\n");
    isishost::DriverInstance driver{module};
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
    const std::string panel = std::string(",bottom,") + TEST_NOTES_PANEL;
    for (int i = 0; i < BOTTOM_PANELS; ++i)
        ASSERT_EQ(driver.SetAscii(test_tags::DOCK_PANEL, panel.c_str()), 0);
    ASSERT_EQ(driver.SetLong(test_tags::DIALOG_FLAGS, 0, SHEET), 0);
    const std::string sheetText = std::string(TEST_SHEET_PAGE1) + ",Panels below";
    int32_t written = -1;
    std::vector<std::string> labels;
    {
        HostCall host([&] { written = driver.SetAscii(test_tags::OPEN_DIALOG, sheetText.c_str()); });
        const HWND sheet = WaitForWindow({"Panels below"});
        if (sheet) {
            for (int i = 0; i < BOTTOM_PANELS; ++i)
                labels.push_back(ItemText(GetDlgItem(sheet, FIRST_BOTTOM_PANEL + i), IDC_NOTES_LABEL));
            PostClick(sheet, IDCANCEL);
        }
        ASSERT_TRUE(host.Wait());
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(labels, std::vector<std::string>(BOTTOM_PANELS, "Notizen"));
}

// The module's manifest asks for version 6 of the common controls, and its dialogs' controls are
// of that version: a button of version 6 knows the size it would like to have, one of the
// system's older buttons does not answer the question.
TEST_F(DialogEngineTest, TheModulesDialogsUseTheCommonControlsOfItsManifest) {
    const HMODULE module = GetModuleHandleA("TESTDRV.pxn");
    const HRSRC found =
        FindResourceA(module, MAKEINTRESOURCEA(MODULE_MANIFEST_ID), MAKEINTRESOURCEA(MANIFEST_TYPE));
    ASSERT_NE(found, nullptr);
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                               SizeofResource(module, found));
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos)
        << manifest;

    LRESULT answered = 0;
    SIZE ideal{};
    ASSERT_EQ(Run(TEST_CHECK_BOX_DIALOG, TEST_CHECK_BOX_CAPTION, 0,
                  [&](HWND dialog) {
                      answered = SendMessageA(InnerButton(dialog, IDC_TEST_DESKEW), BCM_GETIDEALSIZE, 0,
                                              reinterpret_cast<LPARAM>(&ideal));
                      Click(dialog, IDCANCEL);
                  }),
              0);
    EXPECT_TRUE(answered);
    EXPECT_GT(ideal.cx, 0);
    EXPECT_GT(ideal.cy, 0);
}

}  // namespace
