// The imprints number the pages of a stack. A host without scan-ahead opens a batch for every
// sheet: its pages get the numbers a host with scan-ahead gets, from the digital imprint and the
// external imprinter alike, and the stack after an empty feeder, a failed batch or a paper
// question that found the feeder empty starts again at the counter's first value.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/imprinter.h"
#include "model_scan.h"
#include "virtual_scanner.h"

namespace {

using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr int16_t PIX_ERR_JAM = -4426;
constexpr int32_t ASK_ABOUT_FEEDER = 1;
constexpr int MOST_PAGES = 32;

// A scanner with an external imprinter, whose sheets are of one grey: nothing to draw.
constexpr const char* kImprinterScanner = "[Device]\r\nScannerCapability2=0x2000\r\n[Feeder]\r\nFill=200\r\n";
constexpr const char* kWatermarkLine = "ruza DoWatermark text=";

// What one stack's pages carried: the digital imprints in the order they were made, and the
// external imprinter's first value for each job that delivered pages.
struct StackImprints {
    std::vector<std::string> digital;
    std::vector<uint32_t> external;
    int32_t end = 0;  // what ended the stack: the host's last error
};

std::string ImprintOf(const std::string& line) {
    const size_t from = strlen(kWatermarkLine);
    return line.substr(from, line.find(" size=") - from);
}

class ImprintStack : public ModelDriverTest {
protected:
    // A driver instance over a scanner of `sheets` sheets (and `faults`), set up for counter
    // 0007 on both imprinters.
    void Open(int32_t sheets, const std::string& faults, bool scanAhead, bool duplex, bool printAll) {
        // The scanner reads its settings when its library loads: the instance before has to go first.
        m_session.reset();
        m_session = std::make_unique<ScanSession>(
            module, std::string(kImprinterScanner) + "Sheets=" + std::to_string(sheets) + "\r\n" + faults);
        ASSERT_TRUE(m_session->Loaded());
        BatchSetup setup;
        setup.duplex = duplex;
        setup.scanAhead = scanAhead;
        setup.modelSettings =
            std::string("DigitalImprinter=1\r\nExternalImprinter=1\r\nImprinterCounter=0007\r\n") +
            "ImprinterPrintAll=" + (printAll ? "1" : "0") + "\r\n";
        ASSERT_EQ(m_session->Configure(setup), 0);
        const HMODULE device = GetModuleHandleA(MakerLibrary::DEVICE);
        ASSERT_NE(device, nullptr);
        m_readImprint = reinterpret_cast<VirtualScannerReadImprintProc>(
            reinterpret_cast<void*>(GetProcAddress(device, VIRTUAL_SCANNER_READ_IMPRINT)));
        m_addSheets = reinterpret_cast<VirtualScannerAddSheetsProc>(
            reinterpret_cast<void*>(GetProcAddress(device, VIRTUAL_SCANNER_ADD_SHEETS)));
        ASSERT_TRUE(m_readImprint && m_addSheets);
        m_jobsSeen = 0;
        m_watermarksSeen = 0;
    }

    // The host reads pages until a batch ends in an error; with `askForPaper` it asks whether
    // paper is loaded before every page, and stops when there is none.
    StackImprints ReadStack(bool askForPaper = false) {
        StackImprints stack;
        isishost::BatchReader reader(m_session->Driver(), m_session->Pipe());
        for (int page = 0; page < MOST_PAGES && stack.end == 0; ++page) {
            if (askForPaper) {
                int32_t answer = 0;
                EXPECT_EQ(m_session->Driver().Send(PIX_DRV_STACK, ASK_ABOUT_FEEDER, ValueOf(&answer)), 0);
                if (answer != PIX_DRV_STACKPAGE) {
                    stack.end = PIX_ERR_NOPAGE;
                    break;
                }
            }
            isishost::ScannedPage scanned;
            stack.end = reader.NextPage(scanned);
            if (stack.end != 0) break;
            // The record the scanner holds is the one of the job that delivered this page.
            VirtualImprint imprint{};
            EXPECT_EQ(m_readImprint(&imprint), 0);
            if (imprint.Calls != m_jobsSeen) {
                m_jobsSeen = imprint.Calls;
                ImprinterParams record;
                static_assert(sizeof record == sizeof imprint.Record);
                memcpy(&record, imprint.Record, sizeof record);
                stack.external.push_back(record.CounterFirstValue);
            }
        }
        const std::vector<std::string> lines = m_session->Scanner().JournalLines(kWatermarkLine);
        for (size_t i = m_watermarksSeen; i < lines.size(); ++i) stack.digital.push_back(ImprintOf(lines[i]));
        m_watermarksSeen = lines.size();
        return stack;
    }

    // The operator puts the next stack into the feeder.
    void AddSheets(int32_t sheets) { ASSERT_EQ(m_addSheets(sheets), 0); }

    std::string Journal() const { return m_session->Scanner().JournalText(); }

private:
    std::unique_ptr<ScanSession> m_session;
    VirtualScannerReadImprintProc m_readImprint = nullptr;
    VirtualScannerAddSheetsProc m_addSheets = nullptr;
    uint32_t m_jobsSeen = 0;
    size_t m_watermarksSeen = 0;
};

struct Stack {
    std::vector<std::string> digital;
    std::vector<uint32_t> external;
};

// A stack of three sheets read to its end, then one of two. A job with scan-ahead delivers the
// whole stack; without, a job delivers one sheet, and its external first value is the number
// the digital imprint gives the sheet's first side.
TEST_F(ImprintStack, WithOrWithoutScanAheadAStackIsNumberedOnceAndTheNextStartsAgain) {
    struct Row {
        const char* name;
        bool scanAhead, duplex, printAll;
        Stack first, second;
    };
    // The counters of the first two, three, four and six pages.
    const std::vector<std::string> two = {"0007", "0008"}, three = {"0007", "0008", "0009"};
    const std::vector<std::string> four = {"0007", "0008", "0009", "0010"};
    const std::vector<std::string> six = {"0007", "0008", "0009", "0010", "0011", "0012"};
    // clang-format off
    const Row rows[] = {
        {"simplex, scan-ahead",     true,  false, true, {three, {7}},        {two, {7}}},
        {"simplex, sheet by sheet", false, false, true, {three, {7, 8, 9}},  {two, {7, 8}}},
        {"duplex, scan-ahead",      true,  true,  true, {six, {7}},          {four, {7}}},
        {"duplex, sheet by sheet",  false, true,  true, {six, {7, 9, 11}},   {four, {7, 9}}},
        // Without ImprinterPrintAll only the stack's first page is imprinted.
        {"duplex, first page only, scan-ahead",     true,  true, false, {{"0007"}, {7}},        {{"0007"}, {7}}},
        {"duplex, first page only, sheet by sheet", false, true, false, {{"0007"}, {7, 9, 11}}, {{"0007"}, {7, 9}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(3, "", row.scanAhead, row.duplex, row.printAll);
        if (HasFatalFailure()) return;
        const StackImprints first = ReadStack();
        EXPECT_EQ(first.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(first.digital, row.first.digital) << Journal();
        EXPECT_EQ(first.external, row.first.external);

        AddSheets(2);
        const StackImprints second = ReadStack();
        EXPECT_EQ(second.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(second.digital, row.second.digital) << Journal();
        EXPECT_EQ(second.external, row.second.external);
    }
}

// A sheet-by-sheet stack ends with a failed batch too, or when the host asks for paper and the
// feeder is empty; the paper that follows is numbered from the first value.
TEST_F(ImprintStack, AJamOrAnEmptyFeederFoundByThePaperQuestionEndsTheStack) {
    struct Row {
        const char* name;
        int32_t sheets;
        const char* faults;
        bool askForPaper;
        int32_t firstEnd;
        int32_t sheetsAdded;
        Stack first, second;
    };
    // clang-format off
    const Row rows[] = {
        // Sheet 3 jams and is pulled out; sheets 4 and 5 are the rest of the paper.
        {"jam",            5, "[Fault]\r\nJamAt=3\r\n", false, PIX_ERR_JAM,    0,
         {{"0007", "0008"}, {7, 8}},          {{"0007", "0008"}, {7, 8}}},
        {"paper question", 3, "",                       true,  PIX_ERR_NOPAGE, 2,
         {{"0007", "0008", "0009"}, {7, 8, 9}}, {{"0007", "0008"}, {7, 8}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.sheets, row.faults, false, false, true);
        if (HasFatalFailure()) return;
        const StackImprints first = ReadStack(row.askForPaper);
        EXPECT_EQ(first.end, row.firstEnd);
        EXPECT_EQ(first.digital, row.first.digital) << Journal();
        EXPECT_EQ(first.external, row.first.external);

        if (row.sheetsAdded) AddSheets(row.sheetsAdded);
        const StackImprints second = ReadStack();
        EXPECT_EQ(second.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(second.digital, row.second.digital) << Journal();
        EXPECT_EQ(second.external, row.second.external);
    }
}

}  // namespace
