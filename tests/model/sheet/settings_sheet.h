#pragma once
// The model's settings sheet as a user meets it: opened by the host's settings message on a
// host thread, its pages shown one by one, its controls found by the settings they are bound to,
// and closed by OK or Cancel. The sheet's modal loop wakes for posted messages only, so every
// action that reaches it is posted, as a user's clicks arrive.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog_host.h"
#include "dialog_watcher.h"
#include "model_fixture.h"

namespace sheet {

// The pages, in the sheet's order.
enum class Page : int { Main, Dropout, Layout, Scanner, Rotation, Enhancement, Imprinter, About };
inline constexpr int PAGE_COUNT = 8;

// The host's dialog flags.
inline constexpr int32_t REPORT_CANCEL = 0x04;
// What a cancel with REPORT_CANCEL answers.
inline constexpr uint32_t CANCEL_ANSWER = 0xFFFFEE52u;
// The sheet is named after the scanner that its first page finds.
inline constexpr const char* SHEET_CAPTION = "KM772ZTP";

// The model's driver, loaded and started on the virtual scanner, with the sheet opened on demand.
class SettingsSheetTest : public ModelDriverTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the settings message with `flags` on a host thread and waits for the sheet; fails the
    // test when it does not come (a "Dialog Error" box is answered).
    void Open(int32_t flags = REPORT_CANCEL);
    // Shows the page and answers its window.
    HWND Show(Page page);
    // The page shown now.
    HWND CurrentPage() const;
    std::vector<std::string> Tabs() const;
    // Presses a button of the sheet (IDOK, IDCANCEL) and answers the message's result.
    int32_t Close(int button);

    // Every control of the page that is bound to a setting, by the settings its template text
    // names (the tag, and the tags of its enable and visibility clauses). The controls rewrite
    // their window texts, so the page's template in the module is read.
    std::multimap<std::string, HWND> Bindings(HWND page) const;
    // The first control of the page bound to `tagName`; null when none is.
    HWND Bound(HWND page, const std::string& tagName) const;
    // The window a user types into or clicks: the control's inner window, or the control itself.
    static HWND Inner(HWND control);

    int32_t Long(uint16_t tag);
    std::string Text(uint16_t tag);

    static constexpr int32_t kFailed = -0x7ABCDEF;
    VirtualScanner scanner;
    isishost::DriverInstance driver{module};
    HWND window = nullptr;  // the sheet while it is open

private:
    std::unique_ptr<dialogs::HostCall> m_host;
    int32_t m_answer = kFailed;
};

}  // namespace sheet
