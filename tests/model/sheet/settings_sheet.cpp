/*
 * Drives the settings sheet from the test's thread while a host thread sits in the driver message
 * that shows it. Open starts that thread and finds the sheet's window, Show brings a page forward,
 * and Close presses a button, waits for the thread and hands back the answer it stored. Bindings
 * reads a page's dialog template out of the driver module and matches its item ids to the live
 * controls. The members window and m_host carry the open sheet between these calls, so Open has to
 * succeed before the others are used.
 */
#include "settings_sheet.h"

#include <cstring>

namespace sheet {

using namespace dialogs;

namespace {

constexpr const char* DIALOG_ERROR = "Dialog Error";
constexpr int TEXT_LIMIT = 1024;

// Bindings indexes this table with the page's position in the sheet, so the order must stay that
// of the Page enumeration.
constexpr const char* PAGE_TEMPLATES[PAGE_COUNT] = {"PPG_MAIN",     "PPG_DROPOUT",     "PPG_LAYOUT",    "PPG_SCANNER",
                                                   "PPG_ROTATION", "PPG_ENHANCEMENT", "PPG_IMPRINTER", "PPG_ABOUT"};

// A control of a dialog template: its id, class and text as the template gives them.
struct TemplateItem {
    int id = 0;
    std::string className;
    std::string text;
};

// Reads a template's text or class field: a string, or an ordinal (0xFFFF and a number).
std::string ReadField(const uint16_t*& word) {
    std::string field;
    // The words 0xFFFF, 0x0080 give "#128" and move the caller's pointer on by two. A string moves
    // it past its closing zero, so an empty field still takes one word.
    if (*word == 0xFFFF) {
        field = "#" + std::to_string(word[1]);
        word += 2;
        return field;
    }
    for (; *word; ++word) field += static_cast<char>(*word < 0x80 ? *word : '?');
    ++word;
    return field;
}

const uint16_t* AlignToDword(const uint16_t* word, const uint8_t* base) {
    // Measured from the template's start: offset 26 becomes 28, and 28 stays 28.
    const auto offset = reinterpret_cast<const uint8_t*>(word) - base;
    return reinterpret_cast<const uint16_t*>(base + ((offset + 3) & ~3));
}

// The controls of an extended dialog template of the driver module.
std::vector<TemplateItem> TemplateItems(const char* name) {
    std::vector<TemplateItem> items;
    // Mapped as data, the module serves its resources without its code being run. If it cannot be
    // opened, the list stays empty.
    const HMODULE module = LoadLibraryExA(kModelDriver.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return items;
    const HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(5));  // RT_DIALOG
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* base = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    // A second word of 0xFFFF marks the extended layout; the older layout has other offsets and
    // yields no items.
    if (base && reinterpret_cast<const uint16_t*>(base)[1] == 0xFFFF) {
        const auto* word = reinterpret_cast<const uint16_t*>(base);
        const uint32_t style = *reinterpret_cast<const uint32_t*>(base + 12);
        const uint16_t count = word[8];
        word += 13;  // version, signature, help id, extended style, style, count, x, y, cx, cy
        ReadField(word);  // menu
        ReadField(word);  // class
        ReadField(word);  // caption
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            word += 3;    // size, weight, italic and character set
            ReadField(word);
        }
        for (uint16_t i = 0; i < count; ++i) {
            // Each item starts on a 4-byte boundary, while the strings before it may end on any
            // word. Without this step every later field would be read from the wrong place.
            word = AlignToDword(word, base);
            const auto* bytes = reinterpret_cast<const uint8_t*>(word);
            TemplateItem item;
            // The id follows 20 bytes: help id, extended style and style of 4 each, then four
            // 2-byte coordinates.
            item.id = static_cast<int>(*reinterpret_cast<const int32_t*>(bytes + 20));
            word = reinterpret_cast<const uint16_t*>(bytes + 24);
            item.className = ReadField(word);
            item.text = ReadField(word);
            // A byte count of creation data, which is skipped to reach the next item.
            const uint16_t extra = *word++;
            word = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(word) + extra);
            items.push_back(item);
        }
    }
    FreeLibrary(module);
    return items;
}

// A control of the framework's classes: its text is its settings clause.
bool IsBoundClass(const std::string& name) { return name.rfind("SDK", 0) == 0 || name.rfind("Pix", 0) == 0; }

// Every name of a settings clause: the tag first, then the tags of its conditions. A name ends at
// a comma or where a condition's operator begins.
std::vector<std::string> ClauseNames(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The appended zero ends the last name like any separator. "A,B=1" gives A, B and 1, so a
    // condition's value is listed too; separators in a row add no empty names.
    for (const char c : text + '\0') {
        const bool ends = c == '\0' || c == ',' || c == '=' || c == '!' || c == '<' || c == '>' || c == '&' ||
                          c == '|' || c == '(' || c == ')' || c == ' ';
        if (!ends) {
            name += c;
            continue;
        }
        if (!name.empty()) names.push_back(name);
        name.clear();
    }
    return names;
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
    // Reset so that an answer from an earlier sheet cannot pass for this one's.
    m_answer = kFailed;
    m_host = std::make_unique<HostCall>([this, flags] { m_answer = driver.Send(PIX_DRV_SET_DIALOG, 0, flags); });
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < WAIT_MS) {
        if ((window = WaitForWindow({SHEET_CAPTION}, POLL_MS))) return;
        if (const HWND box = WaitForWindow({DIALOG_ERROR}, POLL_MS)) {
            // Read before the click, since the box is gone once it is answered.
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
        // A posted message returns before the page has changed, so the loop below polls the tab
        // control until it reports the new index. After WAIT_MS the page then in front is
        // returned, whichever it is.
        PostMessageA(window, PSM_SETCURSEL, index, 0);
        const DWORD start = GetTickCount();
        while (SendMessageA(tab, TCM_GETCURSEL, 0, 0) != index && GetTickCount() - start < WAIT_MS)
            Sleep(POLL_MS);
    }
    return CurrentPage();
}

std::vector<std::string> SettingsSheetTest::Tabs() const { return TabTexts(window); }

int32_t SettingsSheetTest::Close(int button) {
    if (!m_host) return kFailed;
    PostClick(window, button);
    // The host thread writes m_answer when the driver's message returns, so it is read only after
    // this wait.
    const bool inTime = m_host->Wait();
    m_host.reset();
    window = nullptr;
    EXPECT_TRUE(inTime) << "the sheet did not close";
    return m_answer;
}

std::multimap<std::string, HWND> SettingsSheetTest::Bindings(HWND page) const {
    std::multimap<std::string, HWND> found;
    int index = 0;
    while (index < PAGE_COUNT && reinterpret_cast<HWND>(SendMessageA(window, PSM_INDEXTOHWND, index, 0)) != page)
        ++index;
    if (index == PAGE_COUNT) return found;
    for (const TemplateItem& item : TemplateItems(PAGE_TEMPLATES[index])) {
        if (!IsBoundClass(item.className)) continue;
        const HWND control = GetDlgItem(page, item.id);
        if (!control) continue;
        // A control is entered under every name in its clause, so one window can be found by its
        // own tag or by a tag that merely conditions it.
        for (const std::string& name : ClauseNames(item.text)) found.emplace(name, control);
    }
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
