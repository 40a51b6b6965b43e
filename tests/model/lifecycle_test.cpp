// Loading, starting and ending the model on the virtual scanner, what happens when the scanner
// or one of the maker's libraries is missing, and what a host that loads the driver for every
// batch keeps of it.

#include "model_fixture.h"

#include "load_cycle.h"
#include "process_resources.h"
#include "virtual_scanner.h"

namespace {

constexpr uint16_t TAG_PAGE_SIZE = 1294;

// A driver instance that is loaded and ended within a test.
class ModelLifecycle : public ModelDriverTest {};

// The unconfigured scanner, and one that counts its sizes in 1/600 inch.
class ModelOnTheScanner : public ModelDriverTest, public testing::WithParamInterface<const char*> {};

TEST_P(ModelOnTheScanner, StartsWithTheSizesTheScannerTakes) {
    VirtualScanner scanner(GetParam());
    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0) << scanner.JournalText();

    // The feeder takes 600 x 600 to 2550 x 4200 (1/300 inch): A3 (3508 wide), both B4 sizes
    // and Double Letter are too large, every other named size fits.
    const std::vector<std::string> expected = {"Card - 4 x 2.5 in",       "Photo - 5 x 3.5 in",
                                               "Photo - 3.5 x 5 in",      "Photo - 6 x 4 in",
                                               "Photo - 4 x 6 in",        "A4 - 210 x 297 mm",
                                               "A5 - 148 x 210 mm",       "A6 - 105 x 148 mm",
                                               "B5 (ISO) - 176 x 250 mm", "B5 (JIS) - 182 x 257 mm",
                                               "B6 (ISO) - 125 x 176 mm", "B6 (JIS) - 128 x 182 mm",
                                               "Letter - 8.5 x 11 in",    "Legal - 8.5 x 14 in",
                                               "Scanner's Maximum",       "Automatic"};
    uint16_t count = 0;
    ASSERT_EQ(driver.GetChoiceCount(TAG_PAGE_SIZE, count), 0);
    ASSERT_EQ(count, expected.size());
    for (uint16_t i = 0; i < count; ++i) {
        std::string name;
        ASSERT_EQ(driver.GetChoiceAscii(TAG_PAGE_SIZE, i, name), 0);
        EXPECT_EQ(name, expected[i]) << "choice " << i;
    }
    EXPECT_EQ(driver.Unload(), 0);

    // The device went back to its library before the library went: the ability record and the
    // device list were given back, the scanner and the library closed.
    EXPECT_TRUE(scanner.Journalled("is772ztp TMTerminateDevice 0"));
    EXPECT_TRUE(scanner.Journalled("is772ztp TMTerminateDriver 0"));
    EXPECT_TRUE(scanner.Journalled("xoprant TerminateLib 0"));
    EXPECT_TRUE(scanner.Journalled("is772ztp Detach outstanding=0"));
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, ModelOnTheScanner,
    testing::Values("",
                    "[Device]\r\nBaseRes=600\r\nADFMaxWidth=5100\r\nADFMaxLength=8400\r\n"
                    "ADFMinWidth=1200\r\nADFMinLength=1200\r\n"));

// What is missing, and the lines of the journal that say the rest was left in order.
struct MissingPiece {
    const char* what;
    const char* settings;       // of the virtual scanner
    const char* hiddenLibrary;  // or null
    std::vector<std::string> journalled;
    std::vector<std::string> notJournalled;
};

class ModelWithoutAPiece : public ModelDriverTest, public testing::WithParamInterface<MissingPiece> {};

TEST_P(ModelWithoutAPiece, StartFindsNoScannerAndTheUnloadIsClean) {
    const MissingPiece& piece = GetParam();
    VirtualScanner scanner(piece.settings);
    std::optional<HiddenLibrary> hidden;
    if (piece.hiddenLibrary) hidden.emplace(piece.hiddenLibrary);

    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);
    EXPECT_EQ(ErrorOf(driver.Start()), PIX_ERR_NODEV);
    // Asked whether paper is there, a driver without a scanner says so too.
    EXPECT_EQ(driver.Send(PIX_DRV_STACK, 0, 0), PIX_ERR_NODEV);
    EXPECT_EQ(driver.Unload(), 0);

    for (const std::string& line : piece.journalled)
        EXPECT_TRUE(scanner.Journalled(line)) << line << scanner.JournalText();
    for (const std::string& line : piece.notJournalled) EXPECT_FALSE(scanner.Journalled(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ModelWithoutAPiece,
    testing::Values(MissingPiece{"NoScanner",
                                 "[Device]\r\nPresent=0\r\n",
                                 nullptr,
                                 {"is772ztp TMInitializeDevice -2019", "is772ztp TMTerminateDriver 0",
                                  "xoprant TerminateLib 0", "is772ztp Detach outstanding=0"},
                                 {"is772ztp TMTerminateDevice 0"}},
                    // The image-primitive library is missing after the other two loaded: the image-step
                    // library was never started, so it is not ended either, and nothing of the device
                    // library was called.
                    MissingPiece{"NoImagePrimitiveLibrary",
                                 "",
                                 "RUZA.dll",
                                 {"is772ztp Detach outstanding=0", "xoprant Detach outstanding=0"},
                                 {"xoprant InitializeLib 0", "xoprant TerminateLib 0",
                                  "xoprant TerminateLib -1", "is772ztp TMInitializeDriver 0"}},
                    // The image-step library refuses to start: it is not ended.
                    MissingPiece{"ImageStepsRefuse",
                                 "[Fail]\r\nInitializeLib=-5\r\n",
                                 nullptr,
                                 {"xoprant InitializeLib -5", "xoprant Detach outstanding=0"},
                                 {"xoprant TerminateLib 0", "xoprant TerminateLib -1"}}),
    [](const testing::TestParamInfo<MissingPiece>& info) { return info.param.what; });

TEST_F(ModelLifecycle, AScannerGoneAtTheNextLoadIsNotRemembered) {
    {
        VirtualScanner scanner;
        isishost::DriverInstance driver(module);
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
    }
    VirtualScanner gone("[Device]\r\nPresent=0\r\n");
    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);
    EXPECT_EQ(ErrorOf(driver.Start()), PIX_ERR_NODEV);
}

// A host that loads the driver for every batch: the module, the ISIS runtime and the maker's
// libraries load and unload with each cycle, so no fixture holds the module.
TEST(ModelLoadCycles, TwoHundredCyclesKeepNothingOfTheProcess) {
    const ModelSetscan setscan;
    VirtualScanner scanner("[Feeder]\r\nSheets=1\r\nFill=200\r\n");
    auto cycles = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const std::string failure = isishost::RunLoadCycle(kModelDriver);
            if (!failure.empty()) return "cycle " + std::to_string(i) + ": " + failure;
        }
        return std::string();
    };
    // The first cycles fill the process's own caches (the loader's, the profile functions').
    ASSERT_EQ(cycles(100), "");
    const isishost::ProcessResources before = isishost::ProcessResources::Measure();
    ASSERT_EQ(cycles(100), "");
    const isishost::ProcessResources after = isishost::ProcessResources::Measure();
    // Each cycle unloaded the driver and the libraries that came with it.
    for (const char* library : {"KM772ZTP.pxn", "qddflt.dll", "is772ztp.dll", "xoprant.dll", "RUZA.dll"})
        EXPECT_EQ(GetModuleHandleA(library), nullptr) << library;

    SCOPED_TRACE("after 100 cycles: " + before.Text() + "\nafter 200 cycles: " + after.Text());
    EXPECT_EQ(after.freeTlsSlots, before.freeTlsSlots);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.userObjects, before.userObjects);
    EXPECT_EQ(after.modules, before.modules);
    // A hundred cycles that each kept as little as 640 bytes would show here.
    EXPECT_LT(after.privateBytes, before.privateBytes + 64 * 1024);
}

}  // namespace
