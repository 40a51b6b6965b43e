// The filter list file: its value texts, the filters and groups it builds with their parameters,
// the folder the pixmap pipe names, and damaged files, read with the system's SAX reader.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "core/isis.h"
#include "filter_fixture.h"
#include "image_engine/image_engine_standin.h"
#include "pipeline/filters/filter_group.h"
#include "pipeline/filters/ip/ip_filters.h"
#include "pipeline/filters/list/filter_list.h"
#include "pipeline/filters/main_filter.h"
#include "platform/image_engine.h"
#include "standin_entries.h"

namespace {

using namespace filtertest;
namespace Place = EnginePlace;

constexpr uint16_t kFolderTag = 2324;

// A folder of its own under the temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH] = "";
        GetTempPathA(sizeof base, base);
        char folder[MAX_PATH] = "";
        // With 0 as its number the call makes an empty file to reserve the name. That file has to
        // go before a folder can take the name.
        GetTempFileNameA(base, "flt", 0, folder);
        DeleteFileA(folder);
        CreateDirectoryA(folder, nullptr);
        m_path = folder;
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // Skips "." and ".." as well; only files directly in the folder are deleted.
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileA((m_path + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            // The search handle keeps the folder in use and must be closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryA(m_path.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Write(const std::string& content, const char* name = FILTER_LIST_FILE) const {
        const std::string file = m_path + "\\" + name;
        // Binary mode writes the bytes as given, without line end translation, zeros included. The
        // temporary stream closes at the end of the statement, so the file is complete when its
        // path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::string m_path;
};

// The pixmap pipe of the test's driver: answers the folder request with `g_folder`.
std::string g_folder;
// The last request as received: room for the answer in the high word, tag in the low word.
int32_t g_folderRequest = 0;
int32_t ISISAPI AnswerFolder(void* /*handle*/, uint32_t message, int32_t lParam1, int32_t lParam2) {
    // Other requests are refused and not recorded, so g_folderRequest stays 0 until the folder is
    // asked for.
    if (message != PIX_TAG_GET_ASCII || TagIdOf(lParam1) != kFolderTag) return PIX_ERR_NOTAG;
    g_folderRequest = lParam1;
    // For 0x01040914 this is 0x0104, 260 bytes; at most 259 of them are copied.
    const size_t room = HighWordOf(lParam1);
    std::strncpy(PointerOf<char>(lParam2), g_folder.c_str(), room - 1);
    return 0;
}

std::string List(const std::string& filters) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qdfilters>\n" + filters + "</qdfilters>\n";
}

// Parses a list into the driver's manager and answers what it built.
class FilterListTest : public testing::Test {
public:
    void Parse(const std::string& content) {
        // Each call overwrites the same file, so a case reads only its own list. Filters built
        // earlier are not removed here; the tests do that with RemoveAll.
        const std::string file = folder.Write(content);
        // The list is read with a SAX reader, a COM object, so COM is opened on this thread first.
        CoInitialize(nullptr);
        QDFilterAddHandler handler;
        ParseFilterList(driver, file.c_str(), handler);
        CoUninitialize();
    }
    CFilterManager& Manager() { return driver.FilterManager(); }
    template <class Filter>
    Filter* MemberAs(size_t index) {
        // Null both for an index beyond the last member and for a member of another type.
        return index < Manager().GetCount() ? dynamic_cast<Filter*>(&Manager().Member(index)) : nullptr;
    }
    // The step filter of a group member.
    template <class Group>
    auto* StepOf(size_t index) {
        Group* group = MemberAs<Group>(index);
        return group ? &group->StepFilter() : nullptr;
    }

    TempFolder folder;
    FilterTestDriver driver;
};

}  // namespace

TEST(FilterListValues, FractionsAreReadAsTheListWritesThem) {
    struct Case {
        const char* text;
        int32_t num;
        int32_t den;
    };
    // In lowest terms 2.25, which is 225/100, becomes 9/4. A zero or missing denominator counts as
    // 1, so "4/0" gives 4/1, and text without a number gives 0/1.
    const Case cases[] = {
        {"0.5", 1, 2},
        {"3/4", 3, 4},
        {"2", 2, 1},
        {"0.00001", 0, 1},
        {"6/8", 3, 4},
        {"4/0", 4, 1},
        {"2.25", 9, 4},
        {"-0.5", -1, 2},
        {"10", 10, 1},
        {"abc", 0, 1},
        {"1/3000000", 0, 300000},
        {"7/", 7, 1},
    };
    for (const Case& c : cases) {
        const SDKRatC value = ParseRational(c.text);
        EXPECT_EQ(value.num, c.num) << c.text;
        EXPECT_EQ(value.den, c.den) << c.text;
    }
    // A whole number stays as written: it is not reduced.
    const FilterParameterMap parameters = {{FilterKeyword::LineHMinLength, "4"}};
    // The parameter is present, so the default 1/2 is not used.
    EXPECT_EQ(QDFilterAddHandler::GetRationalParameter(FilterKeyword::LineHMinLength, parameters, 1, 2).num,
              4);
    const SDKRatC absent =
        QDFilterAddHandler::GetRationalParameter(FilterKeyword::LineHMaxGap, parameters, 2, 200);
    EXPECT_EQ(absent.num, 1) << "an absent value's default is reduced";
    EXPECT_EQ(absent.den, 100);
}

TEST(FilterListValues, LongsAndSwitchesAreReadAsDecimalIntegers) {
    struct Case {
        const char* text;  // null: the parameter is absent
        int32_t value;
    };
    // Reading skips leading blanks, takes a sign and stops at the first character that is no
    // digit: "  -7x" gives -7. "true" has no digits and gives 0, and so does an empty value; the
    // default 9 stands in for an absent parameter only.
    const Case cases[] = {{"true", 0}, {"1", 1}, {"5", 5}, {"  -7x", -7}, {"+12", 12}, {"", 0}, {nullptr, 9}};
    for (const Case& c : cases) {
        FilterParameterMap parameters;
        if (c.text) parameters[FilterKeyword::LineHEnable] = c.text;
        EXPECT_EQ(QDFilterAddHandler::GetLongParameter(FilterKeyword::LineHEnable, parameters, 9), c.value)
            << (c.text ? c.text : "(absent)");
    }
}

TEST_F(FilterListTest, AFilterListBuildsGroupsThatRunOnTheirOwnThreadsAndHandTheEngineTheGivenParameters) {
    HMODULE engine = LoadLibraryA(IMAGE_ENGINE_FILE);  // keeps the engine's records between COM sessions
    ASSERT_NE(engine, nullptr);
    // Clears the calls recorded so far, so that the comparison below sees those of this test.
    StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
    folder.Write(List(R"(  <qdfilter type="Dilation" displayname="Thicker">
    <param name="DilationDiagonal" value="2"/>
    <param name="DilationPassCount" value="3"/>
  </qdfilter>
  <qdfilter type="Invert Image"/>
  <qdfilter type="Smoothing">
    <param name="SmoothingCornerBlack" value="0"/>
  </qdfilter>
)"));
    g_folder = folder.Path();
    driver.SetPixmPipe(AnswerFolder);
    SDKQueueC source;
    Manager().SetInputQueue(&source);
    // The driver asks its pipe for the folder and reads the list file there, so the file, the
    // folder and the pipe must be set up before.
    driver.LoadFilterList();
    EXPECT_EQ(g_folderRequest, 0x01040914) << "tag 2324, room for 260 bytes";

    ASSERT_EQ(Manager().GetCount(), 3u);
    ASSERT_NE(MemberAs<CBinaryDilationFilterGroup>(0), nullptr);
    EXPECT_NE(MemberAs<CInvertFilter>(1), nullptr);
    ASSERT_NE(MemberAs<CBinarySmoothingFilterGroup>(2), nullptr);
    CBinaryDilationFilterGroup& dilation = *MemberAs<CBinaryDilationFilterGroup>(0);
    // The group puts two filters before its step: one for the compression and one that brings the
    // page to 1 bit per sample.
    ASSERT_EQ(dilation.GetCount(), 3u);
    EXPECT_NE(dynamic_cast<CCompressionFilter*>(&dilation.Member(0)), nullptr);
    const auto* bitonal = dynamic_cast<CPixmFilter*>(&dilation.Member(1));
    ASSERT_NE(bitonal, nullptr);
    EXPECT_EQ(bitonal->TargetTags()[ImageTagSet::BitsPerSample], 1);
    EXPECT_EQ(&dilation.Member(2), &dilation.StepFilter());

    // A page through the whole list: the steps change nothing, the invert filter every bit.
    ASSERT_EQ(Manager().Start(), 0);
    Batch batch;
    // Describes 16 pixels by 2 lines at 1 bit and 1 sample, uncompressed: 2 bytes a line, 4 bytes
    // in all, which is what the next line supplies.
    batch.Start().Long(277, 1).Long(258, 1).Long(262, 0).Long(259, 1).Long(256, 16).Long(257, 2);
    batch.Bytes({0x0F, 0xF0, 0x00, 0xFF}).Done().Next().ScanDone().PutInto(source);
    std::vector<std::unique_ptr<SDKMsgC>> passed = ReadBatch(*Manager().GetOutputQueue());
    Manager().Wait();
    // The data may come in several messages, so the pieces are joined before the comparison.
    std::vector<uint8_t> data;
    for (auto& message : passed) {
        if (message->GetType() == SDK_MSG_DATA) {
            const std::vector<uint8_t> piece = BytesOf(*message);
            data.insert(data.end(), piece.begin(), piece.end());
        }
    }
    // One inversion only: 0x0F becomes 0xF0 and 0xFF becomes 0x00. A second inverting stage would
    // give the input back.
    EXPECT_EQ(data, (std::vector<uint8_t>{0xF0, 0x0F, 0xFF, 0x00}));
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(Describe(*passed.back()), "scan done");

    std::vector<std::pair<int32_t, int64_t>> dilationValues, smoothingValues;
    for (const EngineCall& call : RecordedCalls<EngineCall, EngineGetCallProc>(IMAGE_ENGINE_FILE)) {
        // Creation records are left out; only the values handed to the steps are compared.
        if (call.place == Place::CREATED) continue;
        if (IsEqualGUID(call.id, image_engine::CLSID_DilationStep))
            dilationValues.emplace_back(call.place, call.value);
        if (IsEqualGUID(call.id, image_engine::CLSID_SmoothingStep))
            smoothingValues.emplace_back(call.place, call.value);
    }
    // Compared in the order recorded: direction 2 before pass count 3, each taken from a param of
    // the list.
    EXPECT_EQ(dilationValues, (std::vector<std::pair<int32_t, int64_t>>{{Place::MORPHOLOGY_DIRECTION, 2},
                                                                        {Place::MORPHOLOGY_PASS_COUNT, 3}}));
    EXPECT_EQ(smoothingValues, (std::vector<std::pair<int32_t, int64_t>>{{Place::SMOOTHING_OPTIONS, 5}}));
    // Removes the filters while this test still holds the engine library loaded.
    Manager().RemoveAll();
    FreeLibrary(engine);
}

TEST_F(FilterListTest, ParametersFollowTheFileFormatsRules) {
    using Noise = CBinaryNoiseRemovalCustomFilter;
    struct Case {
        const char* rule;
        const char* filters;
        // The check gets the fixture as its argument, and an ASSERT in it leaves only the check,
        // so the later cases still run.
        std::function<void(FilterListTest&)> check;
    };
    const Case cases[] = {
        {"a param without a value has the value of the one before",
         R"(<qdfilter type="Dilation"><param name="DilationDiagonal" value="2"/><param name="DilationPassCount"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* step = t.StepOf<CBinaryDilationFilterGroup>(0);
             ASSERT_NE(step, nullptr);
             EXPECT_EQ(step->Words().diagonal, 2);
             // Carried over from DilationDiagonal, the param before it.
             EXPECT_EQ(step->Words().passCount, 2);
         }},
        {"the first param without a value has an empty one",
         R"(<qdfilter type="Erosion"><param name="ErosionPassCount"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* step = t.StepOf<CBinaryErosionFilterGroup>(0);
             ASSERT_NE(step, nullptr);
             // There is no earlier value to take over, and the empty text reads as 0.
             EXPECT_EQ(step->Words().passCount, 0);
         }},
        {"a type differing in case only is unknown",
         R"(<qdfilter type="dilation"/><qdfilter type="Invert  Image"/>)",
         [](FilterListTest& t) { EXPECT_EQ(t.Manager().GetCount(), 0u); }},
        {"a barcode filter without types looks for none, in two orientations",
         R"(<qdfilter type="Barcode Detection"/>)",
         [](FilterListTest& t) {
             auto* step = t.StepOf<CBinaryBarcodeDetectionV2FilterGroup>(0);
             ASSERT_NE(step, nullptr);
             EXPECT_EQ(step->Words().typeMaskLow, 0);
             EXPECT_EQ(step->Words().typeMaskHigh, 0);
             // 3 is 1 + 2, one bit for each of the two orientations.
             EXPECT_EQ(step->Words().orientationLow, 3);
             EXPECT_EQ(step->Words().decodeSymbol, 1);
         }},
        {"barcode types and orientations add their bits",
         R"(<qdfilter type="Barcode Detection"><param name="BarcodeCode128" value="1"/>
            <param name="BarcodeEAN13" value="5"/><param name="BarcodeVertical" value="true"/>
            <param name="BarcodeDiagonal" value="1"/><param name="BarcodeModeEnhanced" value="1"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* step = t.StepOf<CBinaryBarcodeDetectionV2FilterGroup>(0);
             ASSERT_NE(step, nullptr);
             // Two types, two bits: 0x100 + 0x004. The value 5 switches its type on just as 1
             // does.
             EXPECT_EQ(step->Words().typeMaskLow, 0x104);
             // From the default 3 the bit 2 is gone, because "true" reads as 0, and
             // BarcodeDiagonal adds 4: 1 + 4 = 5.
             EXPECT_EQ(step->Words().orientationLow, 5);
             EXPECT_EQ(step->Words().enhancedMode, 1);
         }},
        {"line removal with only a vertical length keeps the horizontal default",
         R"(<qdfilter type="Line Removal"><param name="LineVMinLength" value="1/4"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* line = t.MemberAs<CBinaryLineRemovalCustomFilter>(0);
             ASSERT_NE(line, nullptr) << "a bare step, no group";
             // The list names no horizontal length, so this denominator is that of the default.
             EXPECT_EQ(line->Direction(LineDirection::Horizontal).minLength.den, 2);
             EXPECT_EQ(line->Direction(LineDirection::Vertical).minLength.num, 1);
             EXPECT_EQ(line->Direction(LineDirection::Vertical).minLength.den, 4);
             EXPECT_EQ(line->ModeFlags(), 0) << "a list without modes sets none";
             EXPECT_EQ(line->Curvature(), 33);
         }},
        {"a line direction the step refuses keeps its values",
         R"(<qdfilter type="Line Removal"><param name="LineHEnable" value="0"/><param name="LineHCurvature" value="100"/>
            <param name="LineVEnable" value="0"/><param name="LineModeRepair" value="1"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* line = t.MemberAs<CBinaryLineRemovalCustomFilter>(0);
             ASSERT_NE(line, nullptr);
             // Enable 0 came together with the refused curvature 100. The direction is taken over
             // as a whole or not at all, so it stays enabled; the vertical one has no refused
             // value and is switched off.
             EXPECT_TRUE(line->Direction(LineDirection::Horizontal).enable);
             EXPECT_FALSE(line->Direction(LineDirection::Vertical).enable);
             EXPECT_EQ(line->ModeFlags(), CBinaryLineRemovalCustomFilter::MODE_REPAIR);
         }},
        {"a noise size given as text reaches the step as written; one left out is made from its fraction",
         R"(<qdfilter type="Noise Removal"><param name="NoiseMaxWidth" value="1/50"/>
            <param name="NoiseMaxAreaPercent" value="70000"/></qdfilter>)",
         [](FilterListTest& t) {
             auto* noise = t.StepOf<CBinaryNoiseRemovalFilterGroup>(0);
             ASSERT_NE(noise, nullptr);
             EXPECT_EQ(noise->Text(Noise::MaxWidth), "1/50");
             EXPECT_EQ(noise->Fraction(Noise::MaxWidth).den, 50);
             // Without a param the text is empty, and the fraction holds the default.
             EXPECT_EQ(noise->Text(Noise::MaxHeight), "");
             EXPECT_EQ(noise->Fraction(Noise::MaxHeight).den, 100);
             EXPECT_EQ(noise->Fraction(Noise::MinSeparation).den, 400);
             // 70000 - 65536 = 4464.
             EXPECT_EQ(noise->MaxAreaPercent(), 70000 & 0xFFFF) << "kept as 16 bits";
         }},
        {"unknown elements, attributes and parameters are ignored; filters keep their order",
         R"(<note type="Skeleton"/><qdfilter type="Skeleton" colour="red"><param name="Whatever" value="1"/>
            <extra/></qdfilter><qdfilter type="Hole Removal"/><qdfilter type="Patchcode Detection"/>
            <qdfilter type="Border Removal"/><qdfilter type="Halftone Removal"/>)",
         [](FilterListTest& t) {
             EXPECT_EQ(t.Manager().GetCount(), 5u);
             EXPECT_NE(t.MemberAs<CBinarySkeletonFilterGroup>(0), nullptr);
             EXPECT_NE(t.MemberAs<CBinaryHoleRemovalFilterGroup>(1), nullptr);
             EXPECT_NE(t.MemberAs<CBinaryPatchcodeDetectionFilterGroup>(2), nullptr);
             EXPECT_NE(t.MemberAs<CBinaryBorderRemovalFilterGroup>(3), nullptr);
             EXPECT_NE(t.MemberAs<CBinaryHalftoneRemovalFilterGroup>(4), nullptr);
         }},
    };
    for (const Case& c : cases) {
        // Names the rule in each failure, which the checks themselves do not mention.
        SCOPED_TRACE(c.rule);
        // The checks look filters up by index from 0, so those of the case before must go.
        Manager().RemoveAll();
        Parse(List(c.filters));
        c.check(*this);
    }
    Manager().RemoveAll();
}

TEST_F(FilterListTest, DamagedListsNeverCrashOrHangAndKeepTheFiltersReadBeforeTheDamage) {
    const std::string invert = "<qdfilter type=\"Invert Image\"/>";
    const std::string longName(5000, 'n');
    const std::string longValue(100000, 'v');
    std::string nested;
    for (int i = 0; i < 200; ++i) nested += "<qdfilter>";
    for (int i = 0; i < 200; ++i) nested += "</qdfilter>";
    struct Case {
        const char* damage;
        std::string content;
        size_t filters;
    };
    // A filter whose element is cut off or ends wrongly is not counted, while complete ones before
    // it are: the list with a cut Dilation keeps 1. The binary case gives its length, 6, because
    // its first byte is zero and would end the string at once.
    const Case cases[] = {
        {"an empty file", "", 0},
        {"no XML", "just some words", 0},
        {"binary noise", std::string("\x00\xFF\xFE<\x01q", 6), 0},
        {"cut inside a filter", "<qdfilters>" + invert + "<qdfilter type=\"Dilat", 1},
        {"an unclosed root", "<qdfilters>" + invert + invert, 2},
        {"mismatched ends", "<qdfilters>" + invert + "<qdfilter type=\"Skeleton\"></param></qdfilters>", 1},
        {"a very long element name", List(invert + "<" + longName + "/>" + invert), 2},
        {"a very long attribute name", List("<qdfilter " + longName + "=\"1\"/>" + invert), 1},
        {"a very long value",
         List("<qdfilter type=\"Dilation\"><param name=\"DilationPassCount\" value=\"" + longValue +
              "\"/></qdfilter>"),
         1},
        {"a very long type", List("<qdfilter type=\"" + longValue + "\"/>" + invert), 1},
        {"long text in an element", List("<qdfilter type=\"Invert Image\">" + longValue + "</qdfilter>"), 1},
        {"deep nesting without types", List(nested), 0},
    };
    for (const Case& c : cases) {
        Manager().RemoveAll();
        Parse(c.content);
        EXPECT_EQ(Manager().GetCount(), c.filters) << c.damage;
    }
    Manager().RemoveAll();

    // Parse would write a file first, so the missing one is read with the calls made here, COM
    // included.
    CoInitialize(nullptr);
    QDFilterAddHandler handler;
    EXPECT_EQ(ParseFilterList(driver, (folder.Path() + "\\missing.xml").c_str(), handler), 0);
    CoUninitialize();
    EXPECT_EQ(Manager().GetCount(), 0u) << "a missing file";
}

TEST_F(FilterListTest, WithoutAPipeOrAFolderNoListIsRead) {
    // A valid list in the current folder, which no answer names.
    folder.Write(List("<qdfilter type=\"Invert Image\"/>"));
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    // Makes this folder the current one, so that a loader falling back to a bare file name would
    // find the valid list and build a filter.
    SetCurrentDirectoryA(folder.Path().c_str());

    driver.LoadFilterList();
    EXPECT_EQ(Manager().GetCount(), 0u) << "no pipe open";
    // g_folder is shared by the tests and may still hold the folder of another one.
    g_folder.clear();
    driver.SetPixmPipe(AnswerFolder);
    driver.LoadFilterList();
    EXPECT_EQ(Manager().GetCount(), 0u) << "an empty folder";

    // The same file now gives a filter, so the two empty results before came from the missing pipe
    // and the empty name, not from the list.
    g_folder = folder.Path();
    driver.LoadFilterList();
    EXPECT_EQ(Manager().GetCount(), 1u) << "the folder named";
    // Windows does not remove a folder that is a process's current one, so this comes before the
    // fixture deletes it.
    SetCurrentDirectoryA(current);
    Manager().RemoveAll();
}
