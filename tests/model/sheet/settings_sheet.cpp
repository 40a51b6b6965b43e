#include "settings_sheet.h"

#include <cstring>

namespace sheet {

using namespace dialogs;

namespace {

constexpr const char* DIALOG_ERROR = "Dialog Error";
constexpr int TEXT_LIMIT = 1024;

struct BindingSearch {
    HWND page;
    std::multimap<std::string, HWND>* found;
};

// A control of the framework's classes: its window text is its settings clause.
bool IsBoundClass(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return std::strncmp(name, "SDK", 3) == 0 || std::strncmp(name, "Pix", 3) == 0;
}

BOOL CALLBACK CollectBinding(HWND control, LPARAM search) {
    auto& s = *reinterpret_cast<BindingSearch*>(search);
    if (GetParent(control) != s.page || !IsBoundClass(control)) return TRUE;
    char text[TEXT_LIMIT] = "";
    GetWindowTextA(control, text, sizeof text);
    // Every name of the clause: the tag first, then the tags of its conditions. A name ends at a
    // comma or where a condition's operator begins.
    std::string name;
    for (const char* c = text;; ++c) {
        const bool ends = *c == '\0' || *c == ',' || *c == '=' || *c == '!' || *c == '<' ||
                          *c == '>' || *c == '&' || *c == '|' || *c == '(' || *c == ')' || *c == ' ';
        if (!ends) {
            name += *c;
            continue;
        }
        if (!name.empty()) s.found->emplace(name, control);
        name.clear();
        if (*c == '\0') break;
    }
    return TRUE;
}

}  // namespace

void SettingsSheetTest::SetUp() {
    ModelDriverTest::SetUp();
    ASSERT_EQ(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
}

void SettingsSheetTest::TearDown() {
    if (m_host) {
        // A test that failed with the sheet open: the host's wait cancels it.
        m_host->Wait();
        m_host.reset();
    }
}

void SettingsSheetTest::Open(int32_t flags) {
    m_answer = kFailed;
    m_host = std::make_unique<HostCall>([this, flags] { m_answer = driver.Send(PIX_DRV_SET_DIALOG, 0, flags); });
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < WAIT_MS) {
        if ((window = WaitForWindow({SHEET_CAPTION}, POLL_MS))) return;
        if (const HWND box = WaitForWindow({DIALOG_ERROR}, POLL_MS)) {
            const std::string message = MessageText(box);
            PostClick(box, IDOK);
            FAIL() << "the sheet could not be made: " << message;
        }
    }
    FAIL() << "no sheet came";
}

HWND SettingsSheetTest::CurrentPage() const {
    return reinterpret_cast<HWND>(SendMessageA(window, PSM_GETCURRENTPAGEHWND, 0, 0));
}

HWND SettingsSheetTest::Show(Page page) {
    const auto tab = reinterpret_cast<HWND>(SendMessageA(window, PSM_GETTABCONTROL, 0, 0));
    const int index = static_cast<int>(page);
    if (static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)) != index) {
        PostMessageA(window, PSM_SETCURSEL, index, 0);
        const DWORD start = GetTickCount();
        while (SendMessageA(tab, TCM_GETCURSEL, 0, 0) != index && GetTickCount() - start < WAIT_MS)
            Sleep(POLL_MS);
    }
    return CurrentPage();
}

std::vector<std::string> SettingsSheetTest::Tabs() const {
    const auto tab = reinterpret_cast<HWND>(SendMessageA(window, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

int32_t SettingsSheetTest::Close(int button) {
    if (!m_host) return kFailed;
    PostClick(window, button);
    const bool inTime = m_host->Wait();
    m_host.reset();
    window = nullptr;
    EXPECT_TRUE(inTime) << "the sheet did not close";
    return m_answer;
}

std::multimap<std::string, HWND> SettingsSheetTest::Bindings(HWND page) const {
    std::multimap<std::string, HWND> found;
    BindingSearch search{page, &found};
    EnumChildWindows(page, CollectBinding, reinterpret_cast<LPARAM>(&search));
    return found;
}

HWND SettingsSheetTest::Bound(HWND page, const std::string& tagName) const {
    const auto bindings = Bindings(page);
    const auto found = bindings.find(tagName);
    return found == bindings.end() ? nullptr : found->second;
}

HWND SettingsSheetTest::Inner(HWND control) {
    const HWND inner = GetWindow(control, GW_CHILD);
    return inner ? inner : control;
}

int32_t SettingsSheetTest::Long(uint16_t tag) {
    int32_t value = kFailed;
    return driver.GetLong(tag, 0, value) == 0 ? value : kFailed;
}

std::string SettingsSheetTest::Text(uint16_t tag) {
    std::string text;
    return driver.GetAscii(tag, text) == 0 ? text : "<failed>";
}

}  // namespace sheet
