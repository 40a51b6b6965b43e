// The driver's dialog messages through PixMain of the test driver: the settings dialogs the
// framework names when a driver names none, the side selector and the old affects rule around
// them, templates the driver lacks, and the preview scan.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "qddflt/qddflt_standin.h"
#include "testdriver/settings_dialogs.h"

namespace {

using namespace dialogs;

constexpr int32_t kBackSide = -1;
constexpr int32_t kUnread = -0x7ABCDEF;

// What the test reads while the dialog is open, from its own thread.
struct Inside {
    int32_t window = kUnread;
    int32_t useOldAffects = kUnread;
    int32_t inDialog = kUnread;
};

class DriverDialogsTest : public DialogTest {
protected:
    // Sends the dialog message on a host thread, reads the tags once the window is there, then
    // clicks the check box `clicks` times and presses `button`.
    int32_t RunMessage(uint16_t message, int32_t flags, const char* caption, int clicks, int button, int box,
                       Inside& inside) {
        int32_t answer = kReadFailed;
        HostCall host([&] { answer = driver.Send(message, 0, flags); });
        const HWND dialog = WaitForWindow({caption});
        if (dialog) {
            inside = {Long(test_tags::WINDOW), Long(test_tags::USE_OLD_AFFECTS), Long(test_tags::IN_DIALOG)};
            for (int i = 0; i < clicks; ++i) ClickButton(dialog, box);
            Click(dialog, button);
        }
        const bool ended = host.Wait();
        if (!dialog || !ended) return kReadFailed;
        return answer;
    }
};

struct SettingsCase {
    const char* name;
    uint16_t message;
    int32_t flags;
    int button;
    int32_t answer;  // as the host receives it: the dialog's answer, not raised
    int32_t deskew;  // after one click on the clear box
};

// The dialog is run in a tag transaction: OK keeps the click, Cancel puts the value back. Only
// the settings dialog tells the host of a cancel, and only when asked to.
const SettingsCase kSettingsCases[] = {
    {"SettingsOk", PIX_DRV_SET_DIALOG, 0, IDOK, 0, 1},
    {"SettingsCancel", PIX_DRV_SET_DIALOG, 0, IDCANCEL, 0, 0},
    {"SettingsCancelReported", PIX_DRV_SET_DIALOG, DIALOG_FLAG_REPORT_CANCEL, IDCANCEL, PIX_ERR_CANCEL, 0},
    {"SettingsOkWithReport", PIX_DRV_SET_DIALOG, DIALOG_FLAG_REPORT_CANCEL, IDOK, 0, 1},
    {"MoreOk", PIX_DRV_SET_MORE, 0, IDOK, 0, 1},
    {"MoreCancelNeverReported", PIX_DRV_SET_MORE, DIALOG_FLAG_REPORT_CANCEL, IDCANCEL, 0, 0},
};

TEST_F(DriverDialogsTest, SettingsDialogsShowBothSidesWithoutOldAffectsAndPutBothBack) {
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, kBackSide), 0);
        ASSERT_EQ(driver.SetLong(test_tags::USE_OLD_AFFECTS, 0, 1), 0);
        const bool settings = c.message == PIX_DRV_SET_DIALOG;
        Inside inside;
        const int32_t answer =
            RunMessage(c.message, c.flags, settings ? TEST_SETTINGS_CAPTION : TEST_MORE_SETTINGS_CAPTION, 1,
                       c.button, settings ? IDC_TEST_SETTINGS_DESKEW : IDC_TEST_MORE_SETTINGS_DESKEW, inside);
        EXPECT_EQ(static_cast<uint32_t>(answer), static_cast<uint32_t>(c.answer));
        EXPECT_EQ(inside.window, 0) << "both sides while the dialog runs";
        EXPECT_EQ(inside.useOldAffects, 0);
        EXPECT_EQ(inside.inDialog, 1);
        EXPECT_EQ(Long(test_tags::DESKEW), c.deskew);
        EXPECT_EQ(Long(test_tags::WINDOW), kBackSide);
        EXPECT_EQ(Long(test_tags::USE_OLD_AFFECTS), 1);
        EXPECT_EQ(Long(test_tags::IN_DIALOG), 0);
        EXPECT_EQ(ResultErrorNumber(driver.Send(PIX_TAG_RESTORE_VALUE, test_tags::USE_OLD_AFFECTS, 0)),
                  PIX_ERR_PARAM)
            << "nothing of the dialog's stays pushed";
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    }
}

TEST_F(DriverDialogsTest, TemplatesTheDriverLacksAreReportedAfterTheirErrorBox) {
    DialogWatcher dialogError({"Dialog Error"}, Press(IDOK), MessageText);
    struct Case {
        uint16_t message;
        uint32_t answer;
    };
    // The about, area and more-settings dialogs always answer 0; a configure dialog that could not
    // be made fails its message with the dialog system's -1.
    const Case cases[] = {
        {PIX_DRV_ABOUT_DIALOG, 0},
        {PIX_DRV_AREA_DIALOG, 0},
        {PIX_DRV_CONFIGURE, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.message);
        int32_t answer = kReadFailed;
        {
            HostCall host([&] { answer = driver.Send(c.message, 0, 0); });
            ASSERT_TRUE(host.Wait());
        }
        EXPECT_EQ(static_cast<uint32_t>(answer), c.answer);
    }
    EXPECT_EQ(dialogError.Seen().size(), std::size(cases));
}

// The preview scan through a host whose pipe is the driver itself, so that what the driver
// sends back into its chain reaches it.
class PreviewScanTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module.IsLoaded()) << module.LoadError(); }

    // A new instance, started, with sheets in its feeder and the scan settings given: each
    // preview begins with no batch of an earlier one open.
    bool Begin(int32_t scanType, int32_t front, int32_t back, int32_t window) {
        driver.Unload();
        const ChainEntry pipe{module.Entry(), 0, nullptr, 0};
        if (driver.Load(&pipe) < 0 || driver.Start() != 0) return false;
        const struct {
            uint16_t tag;
            int32_t value;
        } settings[] = {{test_tags::SCRIPT_SHEETS, 4},        {test_tags::SCRIPT_PAGE_BYTES, 3000},
                        {test_tags::SCAN_TYPE, scanType},     {test_tags::WINDOW_COUNT_FRONT, front},
                        {test_tags::WINDOW_COUNT_BACK, back}, {test_tags::WINDOW, window}};
        for (const auto& setting : settings) {
            if (driver.SetLong(setting.tag, 0, setting.value) != 0) return false;
        }
        ResetQddflt();
        return true;
    }

    int32_t Long(uint16_t tag) {
        int32_t value = kFailed;
        return driver.GetLong(tag, 0, value) == 0 ? value : kFailed;
    }
    std::string Pages() {
        std::string text;
        driver.GetAscii(test_tags::PREVIEW_PAGES, text);
        return text;
    }
    int32_t Preview() {
        if (driver.SetLong(test_tags::PREVIEW_SCAN, 0, 1) != 0) return kFailed;
        return Long(test_tags::PREVIEW_SCAN);
    }
    static size_t Count(const std::vector<QddfltCall>& calls, int32_t ordinal) {
        size_t count = 0;
        for (const QddfltCall& call : calls) count += call.ordinal == ordinal;
        return count;
    }

    static constexpr int32_t kFailed = -0x7ABCDEF;
    isishost::DriverModule module{kTestDriver};
    isishost::DriverInstance driver{module};
};

struct PageCase {
    const char* name;
    int32_t scanType;
    int32_t front, back;
    // The pages' numbers; null where the scan itself moves the side selector, whose value a
    // later page takes.
    const char* pages;
    size_t count;
    int32_t shown;  // the number of the page the paint callback shows; -1 for no callback
};

// Duplex and back-then-front scan both sides' windows, back-only the back's, anything else
// the front's. The first page is 1 (-1 for back-only); while the side selector reads 0 each
// later one counts on from the one before, away from 0. The preview shows page 1; without a
// page 1 it is handed no page, which its callback refuses to open, so the driver forgets it.
const PageCase kPageCases[] = {
    {"DuplexTwoFrontsOneBack", 4, 2, 1, nullptr, 3, 1},
    {"BackThenFront", 5, 1, 1, "1,2", 2, 1},
    {"BackOnlyTwoWindows", 6, 1, 2, "-1,-2", 2, -1},
    {"FeederFrontsOnly", 3, 2, 3, "1,2", 2, 1},
};

TEST_F(PreviewScanTest, PagesAreCountedAndNumberedFromTheScanSettings) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Begin(c.scanType, c.front, c.back, 0));
        EXPECT_EQ(Preview(), 0);
        if (c.pages) {
            EXPECT_EQ(Pages(), c.pages);
        }
        EXPECT_EQ(Long(test_tags::PREVIEW_PAINT_PAGE), c.shown);
        const std::vector<QddfltCall> calls = QddfltCalls();
        EXPECT_EQ(Count(calls, QddfltOrdinal::OPEN_MODULE), c.count);
        EXPECT_EQ(Count(calls, QddfltOrdinal::RUN_MODULE), c.count);
        EXPECT_EQ(Count(calls, QddfltOrdinal::CLOSE_MODULE), c.count) << "every module opened is closed";
        EXPECT_EQ(Long(test_tags::SCAN_TYPE), c.scanType) << "the settings are back";
        EXPECT_EQ(Long(test_tags::WINDOW), 0);
    }
}

TEST_F(PreviewScanTest, AFailedPageDropsThePagesAndClearsThePaintCallback) {
    struct Case {
        const char* name;
        int32_t ordinal;  // of the runtime that fails
        size_t runs;      // pages read before the scan stopped
        size_t opens;
    };
    // A page image or module that cannot be made stops at once; a failed page leaves the
    // others prepared but not scanned. Every module opened is closed either way.
    const Case cases[] = {
        {"ModuleDoesNotOpen", QddfltOrdinal::OPEN_MODULE, 0, 1},
        {"ModuleDoesNotStart", QddfltOrdinal::START_MODULE, 0, 1},
        {"FirstPageFails", QddfltOrdinal::RUN_MODULE, 1, 3},
    };
    const auto failNext = StandinEntry<void(ISISAPI*)(int32_t, int32_t)>("qddflt.dll", "StandinFailNext");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Begin(4, 2, 1, 0));
        ASSERT_EQ(Preview(), 0);
        ASSERT_EQ(Long(test_tags::PREVIEW_PAINT_PAGE), 1);
        ResetQddflt();
        failNext(c.ordinal, PIX_ERR_NOMEM);
        EXPECT_EQ(Preview(), PIX_ERR_NOMEM);
        EXPECT_EQ(Pages(), "");
        EXPECT_EQ(Long(test_tags::PREVIEW_PAINT_PAGE), -1) << "no paint callback of the driver's";
        const std::vector<QddfltCall> calls = QddfltCalls();
        EXPECT_EQ(Count(calls, QddfltOrdinal::RUN_MODULE), c.runs);
        EXPECT_EQ(Count(calls, QddfltOrdinal::OPEN_MODULE), c.opens);
        EXPECT_EQ(Count(calls, QddfltOrdinal::CLOSE_MODULE),
                  Count(calls, QddfltOrdinal::OPEN_MODULE) - (c.ordinal == QddfltOrdinal::OPEN_MODULE));
        ASSERT_EQ(Count(calls, QddfltOrdinal::NOTIFY_PREVIEW_FAILED), 1u);
    }
}

}  // namespace
