// The multifeed question beside blank-page removal, with the shipped driver through PixMain on
// the virtual scanner: whatever is blank and whatever the user answers, no other side is lost.
// Each row loads the driver afresh.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_watcher.h"
#include "model_scan.h"

namespace {

using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

// A scanner that detects multifeeds by ultrasound and holds the sheet for the question; the host
// switches the detection on with the stop that asks first, and blank-page removal. These settings
// have no ISIS id.
constexpr const char* kMultifeedScanner =
    "[Device]\r\nScannerCapability0=0x1\r\nScannerCapability2=0x4\r\n"
    "ScannerCapability3=0x8000\r\n";
constexpr const char* kAskAtMultifeedAndDropBlanks =
    "UltrasonicDetection=1\r\nMultifeedStopScan=1\r\nMultifeedReaction=1\r\nBlankPageRemoval=1\r\n";

class ModelMultifeed : public ModelDriverTest {
protected:
    std::unique_ptr<ScanSession> Open(const std::string& scannerSettings) {
        return std::make_unique<ScanSession>(module, scannerSettings);
    }
};

}  // namespace

// Blank sides on the second of four sheets and a multifeed on one sheet (before, on, right after
// the blank sheet, or last), answered in the dialog by a user who presses the same button. Every side that is
// neither blank nor discarded must arrive, whole and in order, and each multifeed sheet is asked about once:
// with its two sides together on a scanner that holds the sheet, or its one side in simplex. A sheet with
// nothing left to show is not asked about.
TEST_F(ModelMultifeed, BlankSidesAndAMultifeedAnswerLoseNoOtherSide) {
    constexpr int CONTINUE_SCAN = 1, STOP_SCAN = 2, CONTINUE_DISCARD = 11;
    constexpr int32_t SHEETS = 4, BLANK_SHEET = 2;
    struct Blanks {
        const char* name;
        bool front, back;
    };
    const Blanks blankings[] = {
        {"none", false, false}, {"front", true, false}, {"back", false, true}, {"both", true, true}};
    const int answers[] = {CONTINUE_SCAN, CONTINUE_DISCARD, STOP_SCAN};
    for (const bool duplex : {true, false}) {
        for (const Blanks& blanks : blankings) {
            // A simplex scan sees no back: only the rows that differ on the fronts.
            if (!duplex && blanks.back) continue;
            for (int32_t multifeedSheet = 0; multifeedSheet <= SHEETS; ++multifeedSheet) {
                for (const int answer : answers) {
                    // Without a multifeed the answer is never asked for.
                    if (multifeedSheet == 0 && answer != CONTINUE_SCAN) continue;
                    SCOPED_TRACE(std::string(duplex ? "duplex" : "simplex") + ", blank " + blanks.name +
                                 ", multifeed on sheet " + std::to_string(multifeedSheet) + ", answer " +
                                 std::to_string(answer));
                    // Worked out from the paper: which sides are blank, which sheet the user judges.
                    std::vector<int32_t> expected;
                    int32_t expectedEnd = PIX_ERR_NOPAGE;
                    int expectedQuestions = 0;
                    for (int32_t sheet = 1; sheet <= SHEETS && expectedEnd == PIX_ERR_NOPAGE; ++sheet) {
                        std::vector<int32_t> shown;
                        const bool blankSheet = sheet == BLANK_SHEET;
                        if (!(blankSheet && blanks.front)) shown.push_back(2 * sheet - 1);
                        if (duplex && !(blankSheet && blanks.back)) shown.push_back(2 * sheet);
                        if (sheet == multifeedSheet && !shown.empty()) {
                            ++expectedQuestions;
                            if (answer == STOP_SCAN) expectedEnd = PIX_ERR_CANCEL;
                            if (answer != CONTINUE_SCAN) continue;
                        }
                        expected.insert(expected.end(), shown.begin(), shown.end());
                    }

                    std::string blankList;
                    if (blanks.front) blankList += std::to_string(2 * BLANK_SHEET - 1);
                    if (blanks.back)
                        blankList += (blankList.empty() ? "" : ",") + std::to_string(2 * BLANK_SHEET);
                    // The scanner's panel gives no answer: the user does.
                    auto session =
                        Open(std::string(kMultifeedScanner) + "[Feeder]\r\nSheets=" + std::to_string(SHEETS) +
                             "\r\n[Fault]\r\n" + "MultifeedAt=" + std::to_string(multifeedSheet) +
                             "\r\nBlank=" + blankList + "\r\n");
                    ASSERT_TRUE(session->Loaded());
                    BatchSetup setup;
                    setup.duplex = duplex;
                    setup.modelSettings = kAskAtMultifeedAndDropBlanks;
                    ASSERT_EQ(session->Configure(setup), 0);
                    // The dialog's title names the sheet: "Page Number: 2". Every dialog the
                    // watcher meets is one question; the scanner lets the held sheet go when
                    // its dialog closes.
                    dialogs::DialogWatcher user({"Page Number: ", true}, dialogs::Press(answer));
                    const Batch batch = session->ReadBatch();
                    const std::vector<std::string> journal = session->Scanner().Journal();
                    const auto releases =
                        std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
                            return line.find("TMGeneralOperation") != std::string::npos &&
                                   line.find("item=0x4014") != std::string::npos;
                        });
                    EXPECT_EQ(user.Seen().size(), static_cast<size_t>(expectedQuestions));
                    EXPECT_EQ(releases, expectedQuestions) << session->Scanner().JournalText();
                    EXPECT_EQ(batch.end, expectedEnd);
                    EXPECT_EQ(modelscan::SidesOf(batch.pages, 2 * SHEETS), expected);
                }
            }
        }
    }
}
