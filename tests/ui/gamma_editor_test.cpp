// The gamma editor of the test driver (gamma_editor.rc) driven as a user drives it, the gamma
// and dither loaders behind the ISIS read messages and the system's open-file dialog, and the
// owner-drawn control that hosts the views.

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "control_input.h"
#include "dialog_test.h"
#include "folder_aside.h"
#include "testdriver/gamma_editor.h"

namespace {

using namespace dialogs;

constexpr const char* OPEN_FILE_CAPTION = "Open";
// The open-file dialog's file name: the explorer-style combo box, or the old style's edit.
constexpr int FILE_NAME_COMBO = 0x47C;
constexpr int FILE_NAME_EDIT = 0x480;

using GammaTable = std::array<int, 256>;

// A saved curve as the editor writes it: the name, 256, then the entries, CR LF after each.
std::string GammaTableFile(const std::string& name, const GammaTable& table) {
    std::string text = name + "\r\n256\r\n";
    for (const int entry : table) text += std::to_string(entry) + "\r\n";
    return text;
}

// A code the dispatcher met raised: in the high word of the answer.
int32_t Raised(int32_t code) { return static_cast<int32_t>(static_cast<uint32_t>(code) << 16); }

std::string CommonAppData() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    return folder;
}

std::string TempFile(const std::string& name, const std::string& bytes) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = WAIT_MS) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(POLL_MS);
    }
    return true;
}

// The user's answer in the open-file dialog: the file typed into its name field and Open, or
// Cancel with an empty path.
void AnswerOpenFile(HWND dialog, const std::string& path) {
    if (path.empty()) {
        PostClick(dialog, IDCANCEL);
        return;
    }
    HWND name = GetDlgItem(dialog, FILE_NAME_COMBO);
    if (!name) name = GetDlgItem(dialog, FILE_NAME_EDIT);
    SetWindowTextA(name, path.c_str());
    PostClick(dialog, IDOK);
}

// A mouse message posted to a view at (x, y), as the pointer delivers it.
void Mouse(HWND view, UINT message, POINT at, WPARAM keys) {
    PostMessageA(view, message, keys, MAKELPARAM(at.x, at.y));
}

// A view of 260 x 260 pixels gives every value a pixel of its own: the map input = (x - 2) 255 /
// (w - 5), output = 255 - (y - 2) 255 / (h - 5) is then x = input + 2, y = 257 - output.
constexpr int EXACT_VIEW_SIZE = 260;
HWND ExactView(HWND dialog) {
    const HWND view = GetDlgItem(dialog, IDC_G_CURVE);
    SetWindowPos(view, nullptr, 0, 0, EXACT_VIEW_SIZE, EXACT_VIEW_SIZE, SWP_NOMOVE | SWP_NOZORDER);
    return view;
}
POINT PositionOf(int input, int output) { return {input + 2, 257 - output}; }

// The view drawn into a bitmap of its own, as a screenshot takes it; pixels as 0xRRGGBB.
std::vector<uint32_t> Capture(HWND window, SIZE& size) {
    RECT client{};
    GetClientRect(window, &client);
    size = {client.right, client.bottom};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + client.right * client.bottom);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

class GammaEditorTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        CreateDirectoryA(m_folder.Path().c_str(), nullptr);
        CreateDirectoryA(Folder().c_str(), nullptr);
        // A grey format with the editor's curves switched on, and the identity curves.
        ASSERT_EQ(driver.SetLong(test_tags::SAMPLES_PER_PIXEL, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::BITS_PER_SAMPLE, 0, 8), 0);
        ASSERT_EQ(driver.SetLong(test_tags::ENABLE_CUSTOM_GAMMA, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::GAMMA_SELECTION, 0, 0), 0);
    }

    // The answer of a read message sent as a host sends it, with the user answering the
    // open-file dialog by `path` (Cancel when empty).
    int32_t ReadFileMessage(uint32_t message, uint16_t tag, const std::string& path) {
        int32_t answer = kReadFailed;
        HostCall host([&] { answer = driver.Send(message, TagParam(tag), 0); });
        if (const HWND dialog = WaitForWindow({OPEN_FILE_CAPTION})) AnswerOpenFile(dialog, path);
        EXPECT_TRUE(host.Wait());
        return answer;
    }

    std::vector<int32_t> Entries(uint16_t tag, int count) {
        std::vector<int32_t> entries;
        for (int i = 0; i < count; ++i) entries.push_back(Long(tag, static_cast<uint16_t>(i)));
        return entries;
    }

    // The curves of the test driver's scanner, whose ScannerID is the module's name.
    std::string Folder() const { return m_folder.Path() + "\\TESTDRV"; }

    // The test's own gamma folder: the test driver's curves, put back after the test.
    FolderAside m_folder{CommonAppData() + "\\ISIS Drivers\\Gamma\\TESTDRV"};
};

TEST_F(GammaEditorTest, TheReadMessagesFillTheirTagsFromTheFileTheUserPicks) {
    const std::string gamma = TempFile("three.pxg", "Three\r\n3\r\n7\r\n65537\r\n300\r\n");
    EXPECT_EQ(ReadFileMessage(PIX_DRV_READGAMMAFILE, test_tags::LOADED_TABLE, gamma), 0);
    EXPECT_EQ(Long(test_tags::LOADED_TABLE_COUNT), 3);
    EXPECT_EQ(Entries(test_tags::LOADED_TABLE, 3), (std::vector<int32_t>{7, 1, 300}));

    // Cancelling the gamma loader's dialog is answered, the dither loader's raised.
    EXPECT_EQ(ReadFileMessage(PIX_DRV_READGAMMAFILE, test_tags::LOADED_TABLE, ""), PIX_ERR_CANCEL);
    EXPECT_EQ(ReadFileMessage(PIX_DRV_READDITHERFILE, test_tags::DITHER_PATTERN, ""),
              static_cast<int32_t>(0xEE520000));
    EXPECT_EQ(Raised(PIX_ERR_CANCEL), static_cast<int32_t>(0xEE520000));

    // A tag the driver lacks is refused before any dialog opens.
    const DWORD start = GetTickCount();
    EXPECT_EQ(driver.Send(PIX_DRV_READGAMMAFILE, TagParam(1682), 0), Raised(PIX_ERR_NOTAG));
    EXPECT_EQ(driver.Send(PIX_DRV_READDITHERFILE, TagParam(1354), 0), Raised(PIX_ERR_NOTAG));
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_TRUE(FindWindows({OPEN_FILE_CAPTION}).empty());
}

// A loader's push function answers 0 whatever the loader met, and what the loader raised is shown
// to the user: the dither dialog's Cancel, a pattern whose width is not its height (the driver
// has no size tags for it). A good file fills the pattern without a word.
TEST_F(GammaEditorTest, TheDitherPushFunctionAnswersZeroAndShowsWhatTheLoaderRaised) {
    const std::string square = TempFile("square.pxh", "Square\r\n2x2\r\n1,2\r\n3,4\r\n");
    const std::string oblong = TempFile("oblong.pxh", "Oblong\r\n2x4\r\n1,2\r\n3,4\r\n");
    const struct {
        const char* name;
        std::string path;  // empty: Cancel
        size_t errorsShown;
        std::vector<int32_t> pattern;
    } cases[] = {
        {"cancelled", "", 1, {9}},
        {"width and height differ", oblong, 1, {9}},
        {"a square pattern", square, 0, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::DITHER_A_PATTERN, 0, 9), 0);
        DialogWatcher error({"Scanner Error"}, Press(IDOK), MessageText);
        int32_t written = kReadFailed;
        HostCall host([&] { written = driver.SetLong(test_tags::LOADER_EXPORT_CALL, 0, 1); });
        if (const HWND dialog = WaitForWindow({OPEN_FILE_CAPTION})) AnswerOpenFile(dialog, c.path);
        ASSERT_TRUE(host.Wait());
        EXPECT_EQ(written, 0);
        EXPECT_EQ(Long(test_tags::LOADER_EXPORT_CALL), 0) << "the push function's answer";
        EXPECT_EQ(error.Seen().size(), c.errorsShown);
        EXPECT_EQ(Entries(test_tags::DITHER_A_PATTERN, static_cast<int>(c.pattern.size())), c.pattern);
    }
}

TEST_F(GammaEditorTest, DamagedTruncatedAndOversizedFilesAreRefusedOrGiveWhatTheyHold) {
    auto openFileCalls = [] {
        int count = 0;
        for (const QddfltCall& call : QddfltCalls()) count += call.ordinal == QddfltOrdinal::OPEN_FILE;
        return count;
    };
    const struct {
        const char* name;
        uint32_t message;
        uint16_t tag;
        std::string bytes;
        int32_t answer;
        uint16_t valuesTag;
        std::vector<int32_t> values;  // the value tag's first entries afterwards
    } cases[] = {
        {"a count the count tag refuses",
         PIX_DRV_READGAMMAFILE,
         test_tags::LOADED_TABLE,
         "C\r\n4\r\n1\r\n2\r\n3\r\n4\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::LOADED_TABLE_COUNT,
         {256}},
        {"no count tag: the file's count",
         PIX_DRV_READGAMMAFILE,
         test_tags::LOADED_TABLE_UNCOUNTED,
         "C\r\n2\r\n9\r\n8\r\n",
         0,
         test_tags::LOADED_TABLE_UNCOUNTED,
         {9, 8}},
        {"no count tag: a count of 0 writes nothing",
         PIX_DRV_READGAMMAFILE,
         test_tags::LOADED_TABLE_UNCOUNTED,
         "C\r\nnone\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::LOADED_TABLE_UNCOUNTED,
         {9, 8}},
        {"a truncated table keeps what was read",
         PIX_DRV_READGAMMAFILE,
         test_tags::LOADED_TABLE_UNCOUNTED,
         "C\r\n3\r\n5\r\n6\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::LOADED_TABLE_UNCOUNTED,
         {5, 6}},
        {"an overlong line",
         PIX_DRV_READGAMMAFILE,
         test_tags::LOADED_TABLE_UNCOUNTED,
         "C\r\n1\r\n" + std::string(200, '7') + "\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::LOADED_TABLE_UNCOUNTED,
         {0}},
        {"a two by two pattern",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN,
         "B\r\n2x2\r\n0,2\r\n3,1\r\n",
         0,
         test_tags::DITHER_PATTERN,
         {0, 2, 3, 1}},
        {"a size the size tags refuse",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN,
         "B\r\n3x3\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::DITHER_PATTERN,
         {0, 2}},
        {"no size tags: a square of 32 x 32",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN_UNSIZED,
         "B\r\n32x32\r\n" +
             [] {
                 std::string rows;
                 for (int r = 0; r < 32; ++r) rows += std::to_string(r) + "\r\n";
                 return rows;
             }(),
         0,
         test_tags::DITHER_PATTERN_UNSIZED,
         {0, 0}},
        {"no size tags: more than 1024 values",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN_UNSIZED,
         "B\r\n33x33\r\n1\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::DITHER_PATTERN_UNSIZED,
         {0, 0}},
        {"no size tags: not square",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN_UNSIZED,
         "B\r\n2 4\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::DITHER_PATTERN_UNSIZED,
         {0, 0}},
        {"missing rows",
         PIX_DRV_READDITHERFILE,
         test_tags::DITHER_PATTERN_UNSIZED,
         "B\r\n2x2\r\n1,1\r\n",
         Raised(PIX_ERR_PARAM),
         test_tags::DITHER_PATTERN_UNSIZED,
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetQddflt();
        const std::string path = TempFile("case.txt", c.bytes);
        EXPECT_EQ(ReadFileMessage(c.message, c.tag, path), c.answer);
        EXPECT_EQ(Entries(c.valuesTag, static_cast<int>(c.values.size())), c.values);
        EXPECT_EQ(openFileCalls(), 1);
        // The file and the pattern's memory went back to the runtime whatever happened.
        EXPECT_EQ(StandinEntry<int32_t(ISISAPI*)()>("qddflt.dll", "StandinOpenFiles")(), 0);
        EXPECT_EQ(StandinEntry<int32_t(ISISAPI*)()>("qddflt.dll", "StandinOutstandingBlocks")(), 0);
    }
    // The 32 x 32 pattern: row r holds r in its first column, then zeros.
    EXPECT_EQ(Long(test_tags::DITHER_PATTERN_UNSIZED, 32 * 7), 7);
    EXPECT_EQ(Long(test_tags::DITHER_PATTERN_UNSIZED, 32 * 7 + 1), 0);
}

TEST_F(GammaEditorTest, ClickingAndDraggingOnTheCurveMovesItsPointsAndRebuildsTheTable) {
    const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
        const HWND view = ExactView(dialog);
        // A click far from every point makes one at (128, 192).
        Mouse(view, WM_LBUTTONDOWN, PositionOf(128, 192), MK_LBUTTON);
        Mouse(view, WM_LBUTTONUP, PositionOf(128, 192), 0);
        // A press within 9 inputs of it takes it, a drag moves it sideways and up.
        Mouse(view, WM_LBUTTONDOWN, PositionOf(120, 192), MK_LBUTTON);
        Mouse(view, WM_MOUSEMOVE, PositionOf(100, 150), MK_LBUTTON);
        Mouse(view, WM_LBUTTONUP, PositionOf(100, 150), 0);
        // An end point keeps its input: only its output follows.
        Mouse(view, WM_LBUTTONDOWN, PositionOf(3, 40), MK_LBUTTON);
        Mouse(view, WM_LBUTTONUP, PositionOf(3, 40), 0);
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    const uint16_t points = test_tags::GAMMA_GRABBERS[0];
    const uint16_t table = test_tags::SOFTWARE_GAMMA[0];
    EXPECT_EQ(Long(points, 0), 40);
    EXPECT_EQ(Long(points, 3), -1);
    EXPECT_EQ(Long(points, 100), 150);
    EXPECT_EQ(Long(points, 120), -1);
    EXPECT_EQ(Long(points, 128), -1);
    EXPECT_EQ(Long(points, 255), 255);
    EXPECT_EQ(Long(table, 0), 40);
    EXPECT_EQ(Long(table, 100), 150);
    EXPECT_EQ(Long(table, 255), 255);
    EXPECT_EQ(Long(test_tags::ACTIVE_GRABBER_INDEX), -1);  // releasing the button ends the edit
}

TEST_F(GammaEditorTest, TheKeysStepThroughThePointsAndMoveTheActiveOne) {
    bool focusMovedOn = false;
    const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
        const HWND view = GetDlgItem(dialog, IDC_G_CURVE);
        FocusControl(dialog, view);  // the point nearest to none, the one at 0, becomes active
        const auto key = [&](WPARAM code, int repeat) { PostMessageA(view, WM_KEYDOWN, code, repeat); };
        key(VK_TAB, 1);   // on to the point at 255
        key(VK_LEFT, 1);  // the end point stays; a copy of it at 254 becomes active
        key(VK_DOWN, 5);  // 255 - 5
        key(VK_TAB, 1);   // on to 255
        key(VK_TAB, 1);   // no point after it: the focus moves on to the dialog's next control
        focusMovedOn = WaitFor([&] { return FocusOf(dialog) != view; });
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(focusMovedOn);
    const uint16_t points = test_tags::GAMMA_GRABBERS[0];
    EXPECT_EQ(Long(points, 0), 0);
    EXPECT_EQ(Long(points, 253), -1);
    EXPECT_EQ(Long(points, 254), 250);
    EXPECT_EQ(Long(points, 255), 255);
    EXPECT_EQ(Long(test_tags::ACTIVE_GRABBER_INDEX), 255);
    // The curve through (0, 0), (254, 250), (255, 255): the first segment's angle 0.7775 eases to
    // 0.7696 at 0 (slope 0.969); at 254 the mean of 0.7775 and atan 5 (slope 1.851); the cubic
    // gives 96.999 at 127.
    EXPECT_EQ(Long(test_tags::SOFTWARE_GAMMA[0], 127), 97);
    EXPECT_EQ(Long(test_tags::SOFTWARE_GAMMA[0], 254), 250);
}

TEST_F(GammaEditorTest, ThreePointsGiveTheCurveThroughThemAndASaveWritesItsLines) {
    ASSERT_EQ(driver.SetAscii(test_tags::GAMMA_LIST, "None"), 0);
    const std::string file = Folder() + "\\Bright_gray.pxg";
    std::string written;
    const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
        const HWND view = ExactView(dialog);
        Mouse(view, WM_LBUTTONDOWN, PositionOf(128, 192), MK_LBUTTON);
        Mouse(view, WM_LBUTTONUP, PositionOf(128, 192), 0);
        PostMessageA(InnerButton(dialog, IDC_G_SAVE), BM_CLICK, 0, 0);
        const HWND save = WaitForWindow({GAMMA_SAVE_CAPTION});
        ASSERT_NE(save, nullptr);
        TypeAndLeave(save, IDC_G_NAME, EditOf(save, IDC_G_NAME), "Bright", IDOK);
        PostClick(save, IDOK);
        EXPECT_TRUE(WaitFor([&] { return PathExists(file) && !IsWindow(save); }));
        written = ReadFile(file);
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    const uint16_t table = test_tags::SOFTWARE_GAMMA[0];
    EXPECT_EQ(Long(table, 64), 106);
    EXPECT_EQ(Long(table, 128), 192);
    EXPECT_EQ(Long(table, 192), 233);
    std::string expected = "Bright\r\n256\r\n";
    for (int i = 0; i < 256; ++i) expected += std::to_string(Long(table, static_cast<uint16_t>(i))) + "\r\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 258);
    std::string name;
    ASSERT_EQ(driver.GetAscii(test_tags::GAMMA_LIST, name), 0);
    EXPECT_EQ(name, "Bright");
}

TEST_F(GammaEditorTest, LoadResetAndDeleteWorkOnTheSavedCurves) {
    GammaTable halved{};
    for (int i = 0; i < 256; ++i) halved[i] = i / 2;
    std::ofstream(Folder() + "\\Half_gray.pxg", std::ios::binary) << GammaTableFile("Half", halved);
    // A name that is no file name: its characters are replaced before it makes a path.
    std::ofstream(Folder() + "\\a.b_gray.pxg", std::ios::binary) << GammaTableFile("a.b", halved);
    std::ofstream(Folder() + "\\a_b_gray.pxg", std::ios::binary) << GammaTableFile("a_b", halved);
    ASSERT_EQ(driver.SetLong(test_tags::GAMMA_GRABBERS[0], 60, 200), 0);

    DialogWatcher confirm({"Custom Gamma"}, Press(IDYES), MessageText);
    int32_t afterLoad = kReadFailed;
    const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
        PostMessageA(InnerButton(dialog, IDC_G_LOAD), BM_CLICK, 0, 0);
        const HWND load = WaitForWindow({GAMMA_LOAD_CAPTION});
        ASSERT_NE(load, nullptr);
        EXPECT_TRUE(Pick(load, IDC_G_LIST, "Half"));
        PostClick(load, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(load); }));
        // Reset brings the defaults back; a second load the saved curve.
        PostMessageA(InnerButton(dialog, IDC_G_RESET), BM_CLICK, 0, 0);
        PostMessageA(InnerButton(dialog, IDC_G_LOAD), BM_CLICK, 0, 0);
        const HWND again = WaitForWindow({GAMMA_LOAD_CAPTION});
        ASSERT_NE(again, nullptr);
        afterLoad = static_cast<int32_t>(SendMessageA(ComboOf(again, IDC_G_LIST), CB_GETCOUNT, 0, 0));
        EXPECT_TRUE(Pick(again, IDC_G_LIST, "a.b"));
        PostClick(again, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(again); }));
        PostMessageA(InnerButton(dialog, IDC_G_DELETE), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !PathExists(Folder() + "\\a_b_gray.pxg"); }));
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(afterLoad, 4);  // None, Half, a.b, a_b
    EXPECT_EQ(confirm.Seen(), std::vector<std::string>{"Do you want to delete this gamma table?"});
    EXPECT_TRUE(PathExists(Folder() + "\\Half_gray.pxg"));
    EXPECT_TRUE(PathExists(Folder() + "\\a.b_gray.pxg"));
    EXPECT_FALSE(PathExists(Folder() + "\\a_b_gray.pxg"));
    const uint16_t points = test_tags::GAMMA_GRABBERS[0];
    const uint16_t table = test_tags::SOFTWARE_GAMMA[0];
    EXPECT_EQ(Long(table, 101), 50);
    EXPECT_EQ(Long(table, 255), 127);
    // The loaded channel's points start over from its table's ends.
    EXPECT_EQ(Long(points, 0), 0);
    EXPECT_EQ(Long(points, 60), -1);
    EXPECT_EQ(Long(points, 255), 127);
    std::string name;
    ASSERT_EQ(driver.GetAscii(test_tags::GAMMA_LIST, name), 0);
    EXPECT_EQ(name, "a.b");
}

TEST_F(GammaEditorTest, AFailedLoadIsShownAndResetsOnlyTheChannelsItRead) {
    ASSERT_EQ(driver.SetLong(test_tags::SAMPLES_PER_PIXEL, 0, 3), 0);
    GammaTable flat{};
    flat.fill(77);
    for (const char* channel : {"red", "green"})
        std::ofstream(Folder() + "\\Flat_" + channel + ".pxg", std::ios::binary)
            << GammaTableFile("Flat", flat);
    for (const uint16_t points : {test_tags::GAMMA_GRABBERS[1], test_tags::GAMMA_GRABBERS[3]})
        ASSERT_EQ(driver.SetLong(points, 100, 50), 0);

    DialogWatcher error({"Scanner Error"}, Press(IDOK), MessageText);
    const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
        PostMessageA(InnerButton(dialog, IDC_G_LOAD), BM_CLICK, 0, 0);
        const HWND load = WaitForWindow({GAMMA_LOAD_CAPTION});
        ASSERT_NE(load, nullptr);
        EXPECT_TRUE(Pick(load, IDC_G_LIST, "Flat"));
        PostClick(load, IDOK);
        EXPECT_TRUE(WaitFor([&] { return !error.Seen().empty(); }));
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(error.Seen().size(), 1u);
    EXPECT_EQ(Long(test_tags::SOFTWARE_GAMMA[1], 10), 77);
    EXPECT_EQ(Long(test_tags::SOFTWARE_GAMMA[2], 10), 77);
    EXPECT_EQ(Long(test_tags::SOFTWARE_GAMMA[3], 10), 10);
    EXPECT_EQ(Long(test_tags::GAMMA_GRABBERS[1], 100), -1);
    EXPECT_EQ(Long(test_tags::GAMMA_GRABBERS[1], 0), 77);
    EXPECT_EQ(Long(test_tags::GAMMA_GRABBERS[3], 100), 50);
}

TEST_F(GammaEditorTest, TheCurveViewDrawsTheCurveAndKnobsWhereTheyFall) {
    // The pointer away from the dialog: a view under it would mark the point nearest to it.
    SetCursorPos(0, 0);
    SIZE size{};
    std::vector<uint32_t> plain, knobs;
    for (const int32_t custom : {0, 1}) {
        ASSERT_EQ(driver.SetLong(test_tags::ENABLE_CUSTOM_GAMMA, 0, custom), 0);
        ASSERT_EQ(Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0,
                      [&](HWND dialog) {
                          (custom ? knobs : plain) = Capture(GetDlgItem(dialog, IDC_G_CURVE), size);
                          Click(dialog, IDCANCEL);
                      }),
                  0);
    }
    ASSERT_EQ(plain.size(), static_cast<size_t>(size.cx * size.cy));
    const auto at = [&](const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[y * size.cx + x];
    };
    // The identity curve passes through x = i (w - 5) / 255 + 2, y = (255 - i) (h - 5) / 255 + 2,
    // in the grey curve's colour 0xFFFF80 (red 0x80, green and blue 0xFF).
    for (const int i : {40, 128, 200}) {
        const int x = i * (size.cx - 5) / 255 + 2;
        const int y = (255 - i) * (size.cy - 5) / 255 + 2;
        EXPECT_EQ(at(plain, x, y), 0x80FFFFu) << i;
    }
    // The frames: black outside, grey inside; the gradient grey, lighter at the top.
    EXPECT_EQ(at(plain, 0, 0), 0x000000u);
    EXPECT_EQ(at(plain, 1, size.cy / 2), 0x808080u);
    const uint32_t high = at(plain, 10, 10);
    const uint32_t low = at(plain, size.cx - 10, size.cy - 10);
    EXPECT_EQ(high & 0xFF, (high >> 8) & 0xFF);
    EXPECT_GT(high & 0xFF, low & 0xFF);
    // With custom curves the end points carry knobs, darkest at their middle: the grey knob
    // colour 0xC0C040 (red 0x40, green and blue 0xC0) at half strength; the view has the focus
    // when the dialog opens, which makes the point at 0 active: 0x40C0C0 at half strength.
    EXPECT_EQ(at(knobs, 2, size.cy - 3), 0x606020u);
    EXPECT_EQ(at(knobs, size.cx - 3, 2), 0x206060u);
    EXPECT_NE(at(plain, 2, size.cy - 3), 0x206060u);
}

TEST_F(GammaEditorTest, OpeningPaintingAndClosingTheEditorLeavesNothingBehind) {
    const auto livePages = StandinEntry<int32_t(ISISAPI*)()>("qdpixm.dll", "StandinLivePages");
    const int32_t pagesBefore = livePages();
    int32_t pagesOpen = 0;
    const auto openPaintAndClose = [&](int button) {
        return Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
            SIZE size{};
            for (const int id : {IDC_G_CURVE, IDC_G_DISPLAY_CURVE, IDC_G_HISTOGRAM})
                Capture(GetDlgItem(dialog, id), size);
            pagesOpen = livePages();
            Click(dialog, button);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openPaintAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 40; ++i) ASSERT_EQ(openPaintAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    // Each of the three views has its gradient image while its window lives.
    EXPECT_EQ(pagesOpen, pagesBefore + 3);
    EXPECT_EQ(livePages(), pagesBefore);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

TEST_F(GammaEditorTest, AnOwnerDrawnWindowWithoutItsFunctionIsAPlainWindow) {
    const int32_t answer =
        Run(TEST_PLAIN_OWNER_DRAW_DIALOG, TEST_PLAIN_OWNER_DRAW_CAPTION, 0, [](HWND dialog) {
            const HWND plain = GetDlgItem(dialog, IDC_G_PLAIN);
            EXPECT_NE(plain, nullptr);
            EXPECT_NE(GetDlgItem(dialog, IDC_G_UNKNOWN_EXPORT), nullptr);
            PostMessageA(plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(plain, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            PostClick(dialog, IDOK);
        });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

// Random mouse, key and focus input on the two curve views and the histogram, in grey and in
// colour: nothing may crash, the dialog must close, and every point and table entry stays in its
// range.
TEST_F(GammaEditorTest, AStormOfInputOnTheGammaViews) {
    constexpr unsigned SEEDS = 3, STEPS = 300;
    constexpr int32_t NO_POINT = -1, LARGEST = 255;
    for (unsigned seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ASSERT_EQ(driver.SetLong(test_tags::SAMPLES_PER_PIXEL, 0, seed % 2 ? 1 : 3), 0);
        ASSERT_EQ(driver.SetLong(test_tags::GAMMA_SELECTION, 0, static_cast<int32_t>(seed % 4)), 0);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int32_t answer = Run(TEST_GAMMA_DIALOG, TEST_GAMMA_CAPTION, 0, [&](HWND dialog) {
            const HWND views[] = {GetDlgItem(dialog, IDC_G_CURVE), GetDlgItem(dialog, IDC_G_DISPLAY_CURVE),
                                  GetDlgItem(dialog, IDC_G_HISTOGRAM)};
            // Escape would close the dialog: the storm has the rest of the keyboard.
            static constexpr WPARAM kKeys[] = {VK_LEFT,  VK_RIGHT, VK_UP,   VK_DOWN, VK_TAB,
                                               VK_SHIFT, VK_HOME,  VK_NEXT, 'A',     VK_F2};
            static constexpr UINT kMouse[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                              WM_LBUTTONDBLCLK};
            for (unsigned step = 0; step < STEPS; ++step) {
                const HWND view = views[pick(static_cast<int>(std::size(views)))];
                RECT client{};
                GetClientRect(view, &client);
                const LPARAM point = MAKELPARAM(pick(client.right + 40) - 20, pick(client.bottom + 40) - 20);
                switch (pick(4)) {
                    case 0:
                    case 1:
                        SendMessageTimeout(view, kMouse[pick(std::size(kMouse))], pick(2) ? MK_LBUTTON : 0,
                                           point, SMTO_NORMAL, 1000, nullptr);
                        break;
                    case 2:
                        SendMessageTimeout(view, WM_KEYDOWN, kKeys[pick(std::size(kKeys))], 1 + pick(3),
                                           SMTO_NORMAL, 1000, nullptr);
                        break;
                    default:
                        SendMessageTimeout(view, pick(2) ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, SMTO_NORMAL,
                                           1000, nullptr);
                        break;
                }
            }
            SendMessageTimeout(views[0], WM_LBUTTONUP, 0, 0, SMTO_NORMAL, 1000, nullptr);
            PostClick(dialog, IDCANCEL);
        });
        EXPECT_EQ(answer, 0);
        for (int channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(channel);
            const std::vector<int32_t> points = Entries(test_tags::GAMMA_GRABBERS[channel], 256);
            const std::vector<int32_t> table = Entries(test_tags::SOFTWARE_GAMMA[channel], 256);
            EXPECT_TRUE(std::all_of(points.begin(), points.end(),
                                    [](int32_t v) { return v >= NO_POINT && v <= LARGEST; }));
            EXPECT_TRUE(
                std::all_of(table.begin(), table.end(), [](int32_t v) { return v >= 0 && v <= LARGEST; }));
        }
        const int32_t active = Long(test_tags::ACTIVE_GRABBER_INDEX);
        EXPECT_TRUE(active >= NO_POINT && active <= LARGEST) << active;
    }
}

}  // namespace
