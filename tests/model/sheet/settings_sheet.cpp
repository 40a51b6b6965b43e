#include "settings_sheet.h"

#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <map>

namespace sheet {

using namespace dialogs;

namespace {

constexpr const char* DIALOG_ERROR = "Dialog Error";
constexpr int TEXT_LIMIT = 1024;

constexpr const char* PAGE_TEMPLATES[PAGE_COUNT] = {"PPG_MAIN",      "PPG_DROPOUT",  "PPG_LAYOUT",
                                                    "PPG_SCANNER",   "PPG_ROTATION", "PPG_ENHANCEMENT",
                                                    "PPG_IMPRINTER", "PPG_ABOUT"};
constexpr const char* MODEL_MODULE = "KM772ZTP.pxn";
constexpr WORD ORDINAL_MARK = 0xFFFF;

// The clauses of a page's controls, by control id, as its template gives them: a control shows
// its label or value once it is made, so its window text no longer holds the clause.
class TemplateReader {
public:
    explicit TemplateReader(const uint8_t* at) : m_at(at) {}
    template <class T>
    T Take() {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    // A name or ordinal of the template: the text, or empty for an ordinal or none.
    std::string NameOrOrdinal() {
        const auto first = Take<WORD>();
        if (first == 0) return {};
        if (first == ORDINAL_MARK) {
            Take<WORD>();
            return {};
        }
        std::string text(1, static_cast<char>(first));
        for (WORD c = Take<WORD>(); c != 0; c = Take<WORD>()) text += static_cast<char>(c);
        return text;
    }
    void AlignToDword() {
        while (reinterpret_cast<uintptr_t>(m_at) % sizeof(DWORD)) ++m_at;
    }
    void Skip(size_t bytes) { m_at += bytes; }

private:
    const uint8_t* m_at;
};

std::map<int, std::string> TemplateClauses(const char* name) {
    std::map<int, std::string> clauses;
    const HMODULE module = GetModuleHandleA(MODEL_MODULE);
    const HRSRC resource =
        module ? FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG)) : nullptr;
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data) return clauses;
    TemplateReader reader(data);
    reader.Skip(2 * sizeof(WORD) + 2 * sizeof(DWORD));  // version, signature, help id, extended style
    const auto style = reader.Take<DWORD>();
    const auto count = reader.Take<WORD>();
    reader.Skip(4 * sizeof(short));
    reader.NameOrOrdinal();  // menu
    reader.NameOrOrdinal();  // class
    reader.NameOrOrdinal();  // caption
    if (style & DS_SETFONT) {
        reader.Skip(2 * sizeof(WORD) + 2 * sizeof(BYTE));
        reader.NameOrOrdinal();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignToDword();
        reader.Skip(3 * sizeof(DWORD) + 4 * sizeof(short));  // help id, extended style, style, place
        const auto id = reader.Take<DWORD>();
        reader.NameOrOrdinal();  // class
        const std::string text = reader.NameOrOrdinal();
        reader.Skip(reader.Take<WORD>());
        clauses[static_cast<int>(id)] = text;
    }
    return clauses;
}

// A control of the framework's classes: its template text is its settings clause.
bool IsBoundClass(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return std::strncmp(name, "SDK", 3) == 0 || std::strncmp(name, "Pix", 3) == 0;
}

// Every name of the clause: the tag first, then the tags of its conditions. A name ends at a
// comma, where a condition's operator begins, at the question mark before a label or at the
// percent sign of a number.
void CollectNames(const std::string& clause, HWND control, std::multimap<std::string, HWND>& found) {
    std::string name;
    for (const char* c = clause.c_str();; ++c) {
        const bool ends = *c == '\0' || std::strchr(",=!<>&|() ?%", *c) != nullptr;
        if (!ends) {
            name += *c;
            continue;
        }
        if (!name.empty()) found.emplace(name, control);
        name.clear();
        if (*c == '\0') break;
    }
}

}  // namespace

std::string SettingsSheetTest::PresetsFolder() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    return std::string(folder) + "\\ISIS Drivers\\Presets\\KM772ZTP";
}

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

void SettingsSheetTest::Open(int32_t flags, const RECT* ownerPlace) {
    m_answer = kFailed;
    const bool owned = ownerPlace != nullptr;
    const RECT place = owned ? *ownerPlace : RECT{};
    m_host = std::make_unique<HostCall>([this, flags, owned, place] {
        // The host's own window, made on its thread, so that the owner answers while the sheet
        // runs.
        const HWND owner = owned
                               ? CreateWindowExA(0, "STATIC", "Host", WS_POPUP | WS_VISIBLE, place.left,
                                                 place.top, place.right - place.left,
                                                 place.bottom - place.top, nullptr, nullptr, nullptr, nullptr)
                               : nullptr;
        m_answer =
            driver.Send(PIX_DRV_SET_DIALOG, static_cast<int32_t>(reinterpret_cast<uintptr_t>(owner)), flags);
        if (owner) DestroyWindow(owner);
    });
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
    for (int i = 0; i < PAGE_COUNT; ++i) {
        if (reinterpret_cast<HWND>(SendMessageA(window, PSM_INDEXTOHWND, i, 0)) != page) continue;
        for (const auto& [id, clause] : TemplateClauses(PAGE_TEMPLATES[i])) {
            const HWND control = GetDlgItem(page, id);
            if (control && IsBoundClass(control)) CollectNames(clause, control, found);
        }
    }
    return found;
}

HWND SettingsSheetTest::Bound(HWND page, const std::string& tagName) const {
    const auto bindings = Bindings(page);
    const auto [first, last] = bindings.equal_range(tagName);
    // The control that shows the setting rather than a label that follows it.
    for (auto found = first; found != last; ++found) {
        char name[64] = "";
        GetClassNameA(found->second, name, sizeof name);
        if (std::strcmp(name, "SDKStatic") != 0) return found->second;
    }
    return first == last ? nullptr : first->second;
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
