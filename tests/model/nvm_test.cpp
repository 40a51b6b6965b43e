// The scanner's non-volatile memory: a scanner that never had its date set gets today's, and no
// write may wipe what the scanner holds.

#include "model_fixture.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* SERIAL = "TV1234";

struct NvmCase {
    const char* name;
    const char* settings;
    std::vector<std::string> writes;  // the journal's TMWriteNVMData lines, in order
    bool stampedToday;
};

class ModelNvm : public ModelDriverTest, public testing::WithParamInterface<NvmCase> {};

TEST_P(ModelNvm, DateIsStampedOnlyWhereDueAndTheRecordSurvives) {
    const NvmCase& test = GetParam();
    VirtualScanner scanner(std::string("[NVM]\r\nSerial=") + SERIAL + "\r\n" + test.settings);
    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);

    const auto readNvm = reinterpret_cast<VirtualScannerReadNvmProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("is772ztp.dll"), VIRTUAL_SCANNER_READ_NVM)));
    ASSERT_NE(readNvm, nullptr) << scanner.JournalText();
    NvmRecord nvm{};
    ASSERT_EQ(readNvm(&nvm), 0);
    EXPECT_STREQ(nvm.SerialNumber, SERIAL);
    SYSTEMTIME today;
    GetLocalTime(&today);
    if (test.stampedToday) {
        EXPECT_EQ(nvm.Month, today.wMonth);
        EXPECT_EQ(nvm.Day, today.wDay);
        EXPECT_EQ(nvm.Year, today.wYear);
    } else {
        EXPECT_NE(nvm.Year, today.wYear);
    }
    EXPECT_EQ(scanner.JournalLines("is772ztp TMWriteNVMData"), test.writes);
}

// Write mode 1 (bits 9-10 of ScannerCapability1 = 1) writes items; 2 writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Records, ModelNvm,
    testing::Values(
        NvmCase{"DatedRecordIsLeftAlone",
                "Month=7\r\nDay=4\r\nYear=2021\r\n[Device]\r\nScannerCapability1=0x200\r\n",
                {},
                false},
        NvmCase{"UndatedRecordGetsTodaysDate",
                "Month=0\r\n[Device]\r\nScannerCapability1=0x200\r\n",
                {"is772ztp TMWriteNVMData item=3 bytes=6 0"},
                true},
        NvmCase{"NonsenseMonthAfterAGoodReadIsStamped",
                "Month=13\r\n[Device]\r\nScannerCapability1=0x200\r\n",
                {"is772ztp TMWriteNVMData item=3 bytes=6 0"},
                true},
        // The firmware takes whole records only: the record as read goes back with the date in it.
        NvmCase{"RefusedItemFallsBackToTheRecordAsRead",
                "Month=0\r\nItemWrites=0\r\n[Device]\r\nScannerCapability1=0x200\r\n",
                {"is772ztp TMWriteNVMData item=3 bytes=6 -2005", "is772ztp TMWriteNVMData item=0 bytes=1 0"},
                true},
        // Nothing was read, so there is no record to fall back to: writing the empty mirror would
        // wipe the scanner's memory.
        NvmCase{"RefusedItemAfterAFailedReadWritesNoRecord",
                "Month=0\r\nItemWrites=0\r\n[Device]\r\nScannerCapability1=0x200\r\n[Fail]\r\nTMReadNVMData=-"
                "2003\r\n",
                {"is772ztp TMWriteNVMData item=3 bytes=6 -2005"},
                false},
        NvmCase{"ReadOnlyModeNeverWrites", "Month=0\r\n[Device]\r\nScannerCapability1=0x400\r\n", {}, false},
        NvmCase{"NoWriteModeNeverWrites", "Month=0\r\n", {}, false},
        NvmCase{"LockedRecordIsNeverWritten",
                "Month=0\r\nLocked=1\r\n[Device]\r\nScannerCapability1=0x200\r\n",
                {},
                false}),
    [](const testing::TestParamInfo<NvmCase>& info) { return info.param.name; });

}  // namespace
