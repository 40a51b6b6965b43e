// Barcode reading over the barcode library's stand-in, and the results file it fills.

#include "engine/barcode_results.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "maker/dynamic_barcode/dynamic_barcode.h"

namespace {

// Runs pages through the barcode search with a library whose answers a test scripts, and checks
// the rows of the results file and the text kept for the host. BarcodeDetectionTest loads the
// library, points the process-wide results path at a temporary file and begins a job; a test then
// scripts an answer, sets the page number and searches the page. The path and the first text are
// shared by the whole process, so they are put back or cleared afterwards. The remaining tests
// call the bitmap builder, the result parser, the field quoting and the batch start directly.
std::vector<std::string> FileLines(const std::string& path) {
    // Binary mode keeps a carriage return as part of its line, so a row ended by CR LF would not
    // match. A missing file gives an empty list, and the newline after the last row adds no empty
    // line.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

// Returns the bytes unchanged, the last newline included, which FileLines cannot show. A missing
// file reads as an empty string.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class BarcodeDetectionTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string library =
            std::string(TEST_STAGE_DIR) + "/DERIDER/SCANDRV/KM772ZTP/DynamicBarcode.dll";
        m_module = LoadLibraryA(library.c_str());
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the module before freeing it.
        ASSERT_NE(m_module, nullptr) << library;
        Resolve(entries.Search, "Search");
        Resolve(m_script, DYNAMIC_BARCODE_SCRIPT);
        Resolve(m_lastBitmap, DYNAMIC_BARCODE_LAST_BITMAP);
        Resolve(m_searches, DYNAMIC_BARCODE_SEARCHES);
        DynamicBarcodeResetProc reset = nullptr;
        Resolve(reset, DYNAMIC_BARCODE_RESET);
        // Starts the count of searches at 0 and the numbering of scripted answers anew, so that
        // Script(1, ...) means the first search of this test.
        reset();

        char folder[MAX_PATH] = "";
        // GetTempPathA ends the folder with a backslash, so the file name can be appended
        // directly.
        GetTempPathA(sizeof folder, folder);
        m_savedPath = ModelGlobals().barcodeResultsPath;
        path = std::string(folder) + "barcode-results-test.csv";
        ModelGlobals().barcodeResultsPath = path;
        // Pages append their rows to the file, so one left by an interrupted run would put foreign
        // rows in front.
        DeleteFileA(path.c_str());
        ClearFirstBarcodeText();

        // Set before BeginJob, which hands the settings to the processor; a later change to this
        // member does not reach a job that has begun.
        settings.BarcodeDetection = 1;
        processor.BeginJob(0x2B7A0772, FeedMode::FEEDER, 230, settings);
    }
    void TearDown() override {
        DeleteFileA(path.c_str());
        ModelGlobals().barcodeResultsPath = m_savedPath;
        ClearFirstBarcodeText();
        if (m_module) FreeLibrary(m_module);
    }
    // Gives the entry back through a reference because gtest's ASSERT macros need a function that
    // returns void. The type of the variable decides which signature the address is cast to.
    template <typename Entry>
    void Resolve(Entry& entry, const char* name) {
        entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
        ASSERT_NE(entry, nullptr) << name;
    }
    // `call` counts searches from 1. An answer lists barcodes separated by "|", each as
    // type;text;points, with the points as x,y pairs separated by spaces. Points may be left out,
    // which gives a position and size of 0.
    void Script(int32_t call, const char* answer) { m_script(call, answer); }
    int32_t Searches() const { return m_searches(); }
    std::vector<uint8_t> LastBitmap() const {
        // Asked twice: with no buffer the library returns the size, then it fills a vector of that
        // size.
        std::vector<uint8_t> bitmap(m_lastBitmap(nullptr, 0));
        m_lastBitmap(bitmap.data(), static_cast<uint32_t>(bitmap.size()));
        return bitmap;
    }
    // Searches a small grey page as page `number`.
    void DetectOnPage(int32_t number) {
        const std::vector<uint8_t> page(16 * 4, 0x80);
        // The number has to be set before the search, since it becomes the first field of each row
        // written for the page.
        processor.SetPageNumber(number);
        processor.BarcodeDetection(page.data(), BuildImageDescription({0, 0, 16, 4, ImageType::GREY, 200}));
    }

    // Declared before the processor, whose constructor takes it. Search is still null at that
    // point and is filled in by SetUp before the job begins.
    LibraryEntryTable entries{};
    ScanJobSettings settings{};
    ImageProcessor processor{entries};
    std::string path;

private:
    HMODULE m_module = nullptr;
    DynamicBarcodeScriptProc m_script = nullptr;
    DynamicBarcodeLastBitmapProc m_lastBitmap = nullptr;
    DynamicBarcodeSearchesProc m_searches = nullptr;
    std::string m_savedPath;
};

TEST_F(BarcodeDetectionTest, TwoBarcodesGiveTwoRowsAndTheFirstTextIsThePages) {
    // The first barcode's corners span 100 x 50 from (10, 20); the second touches x = 0 and its
    // points are fractions, which are cut toward zero.
    Script(1, "16;INV-0042;10,20 110,20 110,70 10,70|2048;second;0.9,5.5 40.7,5.2 40.1,45.9 0,45");
    DetectOnPage(7);

    // Left and top are the smallest coordinates, width and height the span to the largest: 110 -
    // 10 = 100 and 70 - 20 = 50. For the second barcode x runs from 0 to 40 and y from 5 to 45,
    // which gives 0,5,40,40.
    EXPECT_EQ(FileText(path), "7,Code128,INV-0042,10,20,100,50\n7,QRCode,second,0,5,40,40\n");
    EXPECT_EQ(FirstBarcodeText(), "INV-0042");
}

TEST_F(BarcodeDetectionTest, PageWithoutBarcodesGivesOneEmptyRowAndClearsTheText) {
    Script(1, "4;first page");
    DetectOnPage(1);
    // Makes sure there is a text to clear, or the empty text at the end would prove nothing.
    ASSERT_EQ(FirstBarcodeText(), "first page");

    DetectOnPage(2);  // unscripted: nothing found
    EXPECT_EQ(FileLines(path), (std::vector<std::string>{"1,Code39,first page,0,0,0,0", "2,,,0,0,0,0"}));
    EXPECT_EQ(FirstBarcodeText(), "");
}

TEST_F(BarcodeDetectionTest, TextThatWouldBreakTheRowIsQuoted) {
    Script(1, "16;say \"hi\", then go;1,1 2,2|16;plain text;1,1 2,2");
    DetectOnPage(3);

    // The comma and the quotes each call for quoting, and a quote inside the field is doubled. The
    // corners 1,1 and 2,2 give a width and height of 1.
    EXPECT_EQ(FileLines(path), (std::vector<std::string>{"3,Code128,\"say \"\"hi\"\", then go\",1,1,1,1",
                                                         "3,Code128,plain text,1,1,1,1"}));
    EXPECT_EQ(FirstBarcodeText(), "say \"hi\", then go");  // the host gets the text itself
}

TEST_F(BarcodeDetectionTest, LongTextIsCutAt511Characters) {
    const std::string text(600, 'x');
    Script(1, ("32;" + text).c_str());
    DetectOnPage(1);

    // The cut applies to the text for the host and to the row alike: 89 of the 600 characters are
    // dropped from both.
    EXPECT_EQ(FirstBarcodeText(), text.substr(0, 511));
    EXPECT_EQ(FileText(path), "1,DataMatrix," + text.substr(0, 511) + ",0,0,0,0\n");
}

TEST_F(BarcodeDetectionTest, NothingIsSearchedWhileDetectionIsOffOrTheLibraryIsMissing) {
    settings.BarcodeDetection = 0;
    // Has the same loaded entries as the fixture's processor, so the setting alone keeps it from
    // searching.
    ImageProcessor off(entries);
    off.BeginJob(0x2B7A0772, FeedMode::FEEDER, 230, settings);
    const std::vector<uint8_t> page(16 * 4, 0);
    off.BarcodeDetection(page.data(), BuildImageDescription({0, 0, 16, 4, ImageType::GREY, 200}));
    EXPECT_EQ(Searches(), 0);

    // Without the library the page's text is still emptied, so no stale barcode reaches the host.
    Script(1, "16;stale");
    // The fixture's processor still searches although the member now says 0, because its job began
    // with detection on. The script for call 1 is also still unused, as the processor above made
    // no call.
    DetectOnPage(1);
    ASSERT_EQ(FirstBarcodeText(), "stale");
    LibraryEntryTable missing{};
    // Switched on again so that the missing library is the only reason not to search.
    settings.BarcodeDetection = 1;
    ImageProcessor withoutLibrary(missing);
    withoutLibrary.BeginJob(0x2B7A0772, FeedMode::FEEDER, 230, settings);
    withoutLibrary.BarcodeDetection(page.data(), BuildImageDescription({0, 0, 16, 4, ImageType::GREY, 200}));
    EXPECT_EQ(FirstBarcodeText(), "");
    EXPECT_EQ(Searches(), 1);
    // The one row is that of the "stale" page. A page that could not be searched adds no row,
    // unlike a searched page without barcodes, which adds an empty one.
    EXPECT_EQ(FileLines(path).size(), 1u);
}

TEST_F(BarcodeDetectionTest, AnUnwritableFileDoesNotStopTheDetection) {
    // The folders of this path do not exist, so the file cannot be opened. The text for the host
    // must not depend on the row being written.
    ModelGlobals().barcodeResultsPath = path + "\\no such folder\\TmBarcode.csv";
    Script(1, "16;kept");
    DetectOnPage(1);
    EXPECT_EQ(FirstBarcodeText(), "kept");
}

// A colour page of 2 x 2 whose pixels are all different: the library gets it bottom-up as BGR.
TEST_F(BarcodeDetectionTest, ColourPageIsSearchedAsBgrBottomUp) {
    const std::vector<uint8_t> page = {1, 2, 3, 4,  5,  6,  // top row: two RGB pixels
                                       7, 8, 9, 10, 11, 12};
    processor.SetPageNumber(1);
    processor.BarcodeDetection(page.data(), BuildImageDescription({0, 0, 2, 2, ImageType::COLOUR, 300}));

    const std::vector<uint8_t> bitmap = LastBitmap();
    ASSERT_EQ(bitmap.size(), 40u + 2 * 8);  // no colour table; rows of 6 bytes padded to 8
    int32_t height = 0, pelsPerMetre = 0;
    uint16_t bits = 0;
    // The offsets are those of a BITMAPINFOHEADER: height at 8, bits per pixel at 14, horizontal
    // pixels per metre at 24. A positive height means that the bottom row comes first.
    memcpy(&height, &bitmap[8], 4);
    memcpy(&bits, &bitmap[14], 2);
    memcpy(&pelsPerMetre, &bitmap[24], 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(pelsPerMetre, 11811);  // 300 x 39.37 + 0.5
    // The pixels start right after the 40 header bytes with the page's bottom row, 7 8 9 10 11 12,
    // each triple reversed. The top row follows at 40 + 8 = 48, past two bytes of padding.
    EXPECT_EQ(std::vector<uint8_t>(bitmap.begin() + 40, bitmap.begin() + 46),
              (std::vector<uint8_t>{9, 8, 7, 12, 11, 10}));
    EXPECT_EQ(std::vector<uint8_t>(bitmap.begin() + 48, bitmap.begin() + 54),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(BarcodeSearchBitmap, BitonalAndGreyCarryTheirColourTablesAndPaddedRows) {
    struct Case {
        uint8_t type;
        uint32_t width;
        uint16_t bits;
        uint32_t colours, important, stride;
    };
    // Both widths need padding to a multiple of 4 bytes: 1001 bits take 126 bytes and become 128,
    // 5 grey bytes become 8.
    const Case cases[] = {
        {ImageType::BLACK_AND_WHITE, 1001, 1, 2, 2, 128},
        {ImageType::GREY, 5, 8, 256, 0, 8},
    };
    for (const Case& test : cases) {
        const uint32_t length = 3;
        const ImageDescription description =
            BuildImageDescription({0, 0, test.width, length, test.type, 200});
        const std::vector<uint8_t> page(BytesPerLineOf(test.type, test.width) * length, 0x5A);
        const std::vector<uint8_t> bitmap = BuildSearchBitmap(page.data(), description);
        // A colour table entry has 4 bytes, so the bitonal bitmap has 40 + 8 + 3 x 128 = 432 bytes
        // and the grey one 40 + 1024 + 3 x 8 = 1088.
        const size_t table = test.colours * 4;
        ASSERT_EQ(bitmap.size(), 40 + table + test.stride * length) << test.width;
        uint32_t sizeImage = 0, colours = 0, important = 0;
        uint16_t bits = 0;
        memcpy(&bits, &bitmap[14], 2);
        memcpy(&sizeImage, &bitmap[20], 4);
        memcpy(&colours, &bitmap[32], 4);
        memcpy(&important, &bitmap[36], 4);
        EXPECT_EQ(bits, test.bits);
        EXPECT_EQ(sizeImage, test.stride * length);
        EXPECT_EQ(colours, test.colours);
        EXPECT_EQ(important, test.important);
        // Entry 0 is black, the last white; a grey entry i is (i, i, i).
        EXPECT_EQ(bitmap[40], 0);
        EXPECT_EQ(bitmap[40 + table - 4], 0xFF);
        EXPECT_EQ(bitmap[40 + table - 2], 0xFF);
        EXPECT_EQ(bitmap[40 + table], 0x5A);
    }
}

// Some names cover two bits, such as 128 and 65536. A value with several bits, like 3 = 1 + 2,
// gets an empty string and not a null pointer, which EXPECT_STREQ would tell apart.
TEST(BarcodeResults, TypeNamesFollowTheLibrarysBits) {
    const std::pair<int32_t, const char*> cases[] = {
        {1, "Aztec"},
        {2, "Codabar"},
        {128, "EAN13"},
        {65536, "EAN13"},
        {256, "Interleaved2of5"},
        {4096, "GS1 DataBar"},
        {8192, "GS1 DataBar"},
        {16384, "UPCA"},
        {32768, "UPCE"},
        {3, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto& [type, name] : cases) EXPECT_STREQ(BarcodeTypeName(type), name) << type;
}

// A comma, a quote, a line feed and a carriage return each cause quoting on their own; an empty
// field stays empty, without quotes.
TEST(BarcodeResults, FieldsAreQuotedOnlyWhenTheyWouldBreakTheRow) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC-123", "ABC-123"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

// Appends the value's raw bytes without alignment. Callers name the type explicitly because it
// fixes how many bytes are written.
template <typename Value>
void Put(std::vector<uint8_t>& memory, Value value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    memory.insert(memory.end(), bytes, bytes + sizeof value);
}

TEST(BarcodeResults, DamagedResultMemoryEndsTheListWithoutReadingPastIt) {
    std::vector<uint8_t> memory;
    // After this leading 2, a record is laid out as type, text length, text without a terminator,
    // number of points, then x and y as floats. The two letters of "ok" put the following fields
    // at odd places: the point count starts at byte 14.
    Put<int32_t>(memory, 2);
    Put<int32_t>(memory, 16);  // a whole record
    Put<int32_t>(memory, 2);
    memory.insert(memory.end(), {'o', 'k'});
    Put<int32_t>(memory, 1);
    Put<float>(memory, 3.0f);
    Put<float>(memory, 4.0f);
    Put<int32_t>(memory, 16);  // then one whose text runs past the end
    // The memory ends right after this length, at byte 34, so none of the 1000 promised characters
    // are there. The parser keeps the whole record before it and drops this one.
    Put<int32_t>(memory, 1000);

    const std::vector<BarcodeRecord> records = ParseBarcodeResults(memory.data(), memory.size(), 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "ok");
    EXPECT_EQ(records[0].left, 3);
    EXPECT_EQ(records[0].top, 4);
    // A single point has no extent, so its width is 0.
    EXPECT_EQ(records[0].width, 0);
    EXPECT_TRUE(ParseBarcodeResults(memory.data(), memory.size(), 0).empty());
}

class BarcodeResultsFileTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[MAX_PATH] = "";
        GetTempPathA(sizeof folder, folder);
        scannerFolder = std::string(folder) + "barcode-results-scanner";
        path = scannerFolder + "\\TmBarcode.csv";
        // The file goes first because RemoveDirectoryA removes only an empty folder. With both
        // gone, the batch start has to create the folder itself.
        DeleteFileA(path.c_str());
        RemoveDirectoryA(scannerFolder.c_str());
    }
    void TearDown() override {
        DeleteFileA(path.c_str());
        RemoveDirectoryA(scannerFolder.c_str());
    }
    std::string scannerFolder, path;
    const BarcodeResultsHeader header{"KM772ZTP", "SN12345", "1.00"};
};

TEST_F(BarcodeResultsFileTest, BatchStartCreatesTheFolderAndWritesTheHeader) {
    StartBarcodeResults(path, true, true, header);

    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Timestamp,Computer,User,Model,Serial Number,Firmware Version");
    // "yyyy-mm-dd hh:mm:ss,computer,user,KM772ZTP,SN12345,1.00"
    ASSERT_GE(lines[1].size(), 20u);
    EXPECT_EQ(lines[1][4], '-');
    EXPECT_EQ(lines[1][10], ' ');
    EXPECT_EQ(lines[1][19], ',');
    // Computer and user differ from machine to machine, so only the fields taken from the header
    // are compared.
    EXPECT_NE(lines[1].find(",KM772ZTP,SN12345,1.00"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Image,Type,Result,X,Y,Width,Height");
    EXPECT_EQ(FileText(path).find('\r'), std::string::npos);
}

TEST_F(BarcodeResultsFileTest, BatchStartDeletesTheLastBatchsFileEvenWithoutDetection) {
    const std::pair<bool, bool> withoutHeader[] = {{false, true}, {true, false}};
    for (const auto& [detectionOn, libraryLoaded] : withoutHeader) {
        // Each round writes a fresh file first, so that there is something to delete. With either
        // flag false the old file must go and no new header may take its place.
        StartBarcodeResults(path, true, true, header);
        ASSERT_TRUE(FileExists(path));
        StartBarcodeResults(path, detectionOn, libraryLoaded, header);
        EXPECT_FALSE(FileExists(path)) << detectionOn << libraryLoaded;
    }
}

}  // namespace
