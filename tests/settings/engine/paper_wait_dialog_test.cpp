// The paper-wait dialog: its texts, its countdown and how it ends, driven by messages.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "../../common/dialog_watcher.h"
#include "engine/model_globals.h"
#include "engine/paper_wait_dialog.h"
#include "resources/transport_timeout_dialog.h"

namespace {

constexpr int32_t PAPER_SOURCE_FEEDER = 1;
constexpr int32_t PAPER_SOURCE_FLATBED = 2;

// The paper-wait dialog of this process, once it is up.
HWND WaitForPaperWaitDialog() { return dialogs::WaitForWindow({"Paper detection"}); }

using dialogs::ItemText;

// Runs the dialog on a thread of its own, as the scan thread does.
class PaperWait {
public:
    explicit PaperWait(int32_t seconds, int32_t paperSource) {
        m_job.TransportTimeout = seconds;
        m_job.PaperSource = paperSource;
        // Cleared before the thread starts, so an answer from an earlier test can't pass for this
        // one's.
        ModelGlobals().paperWaitAnswer = 0;
        m_thread = std::thread([this] {
            ShowPaperWaitDialog(GetModuleHandleA(nullptr), m_job);
            m_done = true;
        });
    }
    // Blocks until the dialog has closed, so a test that leaves it open waits out the whole
    // countdown here. Without the join, destroying a running std::thread would terminate the
    // process.
    ~PaperWait() { m_thread.join(); }
    bool Done() const { return m_done; }

private:
    // The dialog thread reads this through the captured pointer, so it is filled before the thread
    // starts and lives until the join.
    ScanJobSettings m_job{};
    // Atomic because the dialog thread sets it while the test polls it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(PaperWaitDialog, FeederTextsCountDownAndTheWaitEndsWithoutPaperWhenTimeRunsOut) {
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope makes the destructor join before the answer and the elapsed time are
        // checked.
        PaperWait wait(2, PAPER_SOURCE_FEEDER);
        HWND dialog = WaitForPaperWaitDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, IDCANCEL), "Cancel");
        EXPECT_EQ(ItemText(dialog, IDC_PAPER_WAIT_INSTRUCTION), "Insert paper to the auto document feeder.");
        EXPECT_EQ(ItemText(dialog, IDC_PAPER_WAIT_COUNTDOWN), "Time remaining: 2 seconds");
        // Polls for up to 40 x 50 ms, about the 2 seconds of the countdown, and stops at the first
        // change of text.
        for (int i = 0; i < 40 && ItemText(dialog, IDC_PAPER_WAIT_COUNTDOWN) == "Time remaining: 2 seconds"; ++i) {
            Sleep(50);
        }
        EXPECT_EQ(ItemText(dialog, IDC_PAPER_WAIT_COUNTDOWN), "Time remaining: 1 second");
    }
    // No scanner library is loaded here, so no paper is ever seen.
    EXPECT_EQ(ModelGlobals().paperWaitAnswer, 0);
    // 100 ms short of the 2 seconds, to allow for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

TEST(PaperWaitDialog, TheButtonEndsTheWaitAtOnce) {
    PaperWait wait(60, PAPER_SOURCE_FEEDER);
    HWND dialog = WaitForPaperWaitDialog();
    ASSERT_NE(dialog, nullptr);
    // Posted, not sent, so the test doesn't block on the dialog's thread.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Waits about 2 seconds at most, far below the 60 of the countdown, so Done here means the
    // button ended it.
    for (int i = 0; i < 100 && !wait.Done(); ++i) Sleep(20);
    EXPECT_TRUE(wait.Done());
    EXPECT_EQ(ModelGlobals().paperWaitAnswer, 0);
}

TEST(PaperWaitDialog, OnTheFlatbedTheButtonIsContinue) {
    PaperWait wait(60, PAPER_SOURCE_FLATBED);
    HWND dialog = WaitForPaperWaitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "Continue");
    EXPECT_EQ(ItemText(dialog, IDC_PAPER_WAIT_INSTRUCTION), "Place paper on the scanner.");
    // Ends the dialog so that the destructor's join needn't wait for 60 seconds.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

}  // namespace
