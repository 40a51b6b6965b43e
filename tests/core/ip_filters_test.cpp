// The COM image filters: what each step is given (as the image-engine stand-in records it),
// what the detection filters report, and what the parameter setters refuse.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/isis.h"
#include "filter_fixture.h"
#include "image_engine/image_engine_standin.h"
#include "pipeline/filters/ip/ip_filters.h"
#include "platform/image_engine.h"
#include "qdpixm/qdpixm_standin.h"
#include "standin_entries.h"

namespace {

using namespace filtertest;
using namespace image_engine;
namespace Place = EnginePlace;

// Runs image filters over small hand-made pages and checks both sides of them: the calls that
// reach the image engine and the messages that leave the filter. A batch goes into an input queue,
// Run works through it, and the output queue is emptied into a list to compare. The engine library
// records the calls made to it, can be told to refuse a class, and can be given results to report.
// Those records last across filters, so they are reset before each test and each case. The
// parameter tests at the end call setters only and run no page.
constexpr const char* QDPIXM = "qdpixm.dll";

// One value a step received: a number, or a text when `text` is set.
struct StepValue {
    int32_t place;
    int64_t number;
    std::string text;
    // Compares all three members, so a text value must carry the number 0 on both sides; Text and
    // ValuesGiven both see to that.
    bool operator==(const StepValue&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StepValue& value) {
    return out << value.place << ":" << (value.text.empty() ? std::to_string(value.number) : value.text);
}
StepValue Number(int32_t place, int64_t number) { return {place, number, {}}; }
StepValue Text(int32_t place, const char* text) { return {place, 0, text}; }

// The page tags of a bitonal, uncompressed page of 16 x 2 pixels.
Batch& BitonalPage(Batch& batch) {
    // A row of 16 one-bit pixels takes two bytes, so callers add four bytes for the two rows. The
    // detection test skips a fixed count of messages ahead of its findings, so a tag added here
    // changes that count.
    return batch.Start().Long(277, 1).Long(258, 1).Long(262, 0).Long(259, 1).Long(256, 16).Long(257, 2);
}

class IpFilterTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keeps the engine loaded between the filters' COM sessions, and its records with it.
        s_engine = LoadLibraryA(IMAGE_ENGINE_FILE);
    }
    // Gives back the suite's own hold on the library, taken once for all its tests.
    static void TearDownTestSuite() { FreeLibrary(s_engine); }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without the engine.
        ASSERT_NE(s_engine, nullptr) << IMAGE_ENGINE_FILE << " beside the test program";
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        // Taken as a starting point, so pages that already existed are not counted as leaks of
        // this test.
        livePages = StandinEntry<StandinLivePagesProc>(QDPIXM, STANDIN_LIVE_PAGES)();
    }
    // Runs after the test body has destroyed its filters, so a page or engine object still alive
    // here was not released. Pages are compared with the count from SetUp, engine objects with
    // zero.
    void TearDown() override {
        EXPECT_EQ(StandinEntry<StandinLivePagesProc>(QDPIXM, STANDIN_LIVE_PAGES)(), livePages);
        EXPECT_EQ(StandinEntry<StandinLiveObjectsProc>(IMAGE_ENGINE_FILE, STANDIN_LIVE_OBJECTS)(), 0)
            << "every engine object was released";
    }

    std::vector<EngineCall> EngineCalls() {
        return RecordedCalls<EngineCall, EngineGetCallProc>(IMAGE_ENGINE_FILE);
    }

    // The values the objects of class `id` were given, in order.
    std::vector<StepValue> ValuesGiven(const GUID& id) {
        std::vector<StepValue> values;
        for (const EngineCall& call : EngineCalls()) {
            // The record of an object's creation is skipped, as it stands for no parameter.
            if (!IsEqualGUID(call.id, id) || call.place == Place::CREATED) continue;
            // A record with text is taken as a text value and its number set to 0, to equal what
            // Text builds.
            values.push_back({call.place, call.text[0] ? 0 : call.value, call.text});
        }
        return values;
    }

    // Runs `filter` over one page and its batch's end; what it passed on.
    std::vector<std::unique_ptr<SDKMsgC>> RunPage(CFilter& filter, Batch& batch) {
        // The queues end with this call although the filter lives on, so each caller runs a filter
        // once. The returned messages are owned by the list and outlast the queues.
        SDKQueueC input, output;
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        // The whole batch goes in before Run, which works on this same thread; callers end it with
        // ScanDone.
        batch.PutInto(input);
        filter.Run();
        return TakeAll(output);
    }

    // Filters take the driver by reference; as a fixture member it outlives those made in a test
    // body.
    FilterTestDriver driver;
    int32_t livePages = 0;
    static HMODULE s_engine;
};
HMODULE IpFilterTest::s_engine = nullptr;

}  // namespace

TEST_F(IpFilterTest, EachStepIsGivenItsParametersAndPutFirstInTheChain) {
    struct Case {
        const char* filter;
        std::function<std::unique_ptr<CGenericIPFilter>(SDKDriverBaseC&)> make;
        // A reference to one of the global class ids, not a copy.
        const GUID& classId;
        std::vector<StepValue> given;
    };
    const Case cases[] = {
        {"dilation",
         [](SDKDriverBaseC& d) {
             auto f = std::make_unique<CBinaryDilationCustomFilter>(d);
             // The last two words arrive as direction 2 and pass count 3. The first two do not
             // appear among the values given, and the comparison is of the full list.
             f->SetParameterWords(1, 1, 2, 3);
             return f;
         },
         CLSID_DilationStep,
         {Number(Place::MORPHOLOGY_DIRECTION, 2), Number(Place::MORPHOLOGY_PASS_COUNT, 3)}},
        {"erosion as built",
         [](SDKDriverBaseC& d) { return std::make_unique<CBinaryErosionCustomFilter>(d); },
         CLSID_ErosionStep,
         {Number(Place::MORPHOLOGY_DIRECTION, 0), Number(Place::MORPHOLOGY_PASS_COUNT, 1)}},
        {"smoothing 1, 0, 1",
         [](SDKDriverBaseC& d) {
             auto f = std::make_unique<CBinarySmoothingCustomFilter>(d);
             // The three words are packed into one number with a bit for each: 1, 0, 1 becomes 1 +
             // 4 = 5.
             f->SetParameterWords(1, 0, 1);
             return f;
         },
         CLSID_SmoothingStep,
         {Number(Place::SMOOTHING_OPTIONS, 5)}},
        {"noise removal with one text",
         [](SDKDriverBaseC& d) {
             auto f = std::make_unique<CBinaryNoiseRemovalCustomFilter>(d);
             f->SetParameterWords(SDKRatC(1, 50), SDKRatC(1, 100), SDKRatC(1, 400), 80);
             // The ratios reach the step as text with the unit added, such as "1/100in". A text
             // set directly goes through as it stands, so the missing "in" shows that it took the
             // place of the 1/50 ratio.
             f->SetText(CBinaryNoiseRemovalCustomFilter::MaxWidth, "1/50");
             return f;
         },
         CLSID_NoiseRemovalStep,
         {Text(Place::NOISE_MAX_WIDTH, "1/50"), Text(Place::NOISE_MAX_HEIGHT, "1/100in"),
          Text(Place::NOISE_MIN_SEPARATION, "1/400in"), Number(Place::NOISE_MAX_AREA_PERCENT, 80)}},
        {"line removal, one direction changed",
         [](SDKDriverBaseC& d) {
             auto f = std::make_unique<CBinaryLineRemovalCustomFilter>(d);
             // The two flags arrive as two separate mode calls, 1 and then 8, not as one combined
             // 9.
             f->SetModeFlags(CBinaryLineRemovalCustomFilter::MODE_REMOVE |
                             CBinaryLineRemovalCustomFilter::MODE_REMOVE_FORM);
             // Only the vertical values change; the horizontal ones expected below are those the
             // filter is built with. The curvature of 10 is not among the values given to the
             // step.
             f->SetDirection(LineDirection::Vertical, false, true, SDKRatC(1, 4), SDKRatC(1, 50), 10);
             return f;
         },
         CLSID_LineRemovalStep,
         {Number(Place::LINE_MODE, 1), Number(Place::LINE_MODE, 8), Number(Place::LINE_HORIZONTAL_ENABLE, 1),
          Number(Place::LINE_HORIZONTAL_STRAIGHT, 1), Number(Place::LINE_VERTICAL_ENABLE, 0),
          Number(Place::LINE_VERTICAL_STRAIGHT, 1), Text(Place::LINE_HORIZONTAL_MIN_LENGTH, "1/2in"),
          Text(Place::LINE_HORIZONTAL_MAX_GAP, "1/100in"), Text(Place::LINE_VERTICAL_MIN_LENGTH, "1/4in"),
          Text(Place::LINE_VERTICAL_MAX_GAP, "1/50in")}},
        {"barcode detection as built",
         [](SDKDriverBaseC& d) { return std::make_unique<CBinaryBarcodeDetectionV2Filter>(d); },
         CLSID_BarcodeReader2,
         {Number(Place::BARCODE2_ORIENTATION, 1), Number(Place::BARCODE2_TYPE_MASK, -1),
          Number(Place::BARCODE2_DECODE_SYMBOL, 1), Number(Place::BARCODE2_USE_CHECKSUM, 0),
          Number(Place::BARCODE2_MODE, 1)}},
        {"barcode detection, enhanced, two types",
         [](SDKDriverBaseC& d) {
             auto f = std::make_unique<CBinaryBarcodeDetectionV2Filter>(d);
             f->SetParameterWords(3, 0, 0x104, 0);
             // This setting is not one of the four words. It moves the mode from the 1 of a filter
             // as built to 2. The mask 0x104 has two bits set, one for each type.
             f->Words().enhancedMode = 1;
             return f;
         },
         CLSID_BarcodeReader2,
         {Number(Place::BARCODE2_ORIENTATION, 3), Number(Place::BARCODE2_TYPE_MASK, 0x104),
          Number(Place::BARCODE2_DECODE_SYMBOL, 1), Number(Place::BARCODE2_USE_CHECKSUM, 0),
          Number(Place::BARCODE2_MODE, 2)}},
    };
    for (const Case& c : cases) {
        // Without a reset, the search for the inserted step below could find the one from an
        // earlier case.
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        std::unique_ptr<CGenericIPFilter> filter = c.make(driver);
        Batch batch;
        BitonalPage(batch).Bytes({0x0F, 0xF0, 0x33, 0xCC}).Done().ScanDone();
        std::vector<std::unique_ptr<SDKMsgC>> passed = RunPage(*filter, batch);
        EXPECT_EQ(ValuesGiven(c.classId), c.given) << c.filter;

        // Kept in a variable because the iterator found below points into it.
        const std::vector<EngineCall> calls = EngineCalls();
        const auto inserted = std::find_if(calls.begin(), calls.end(), [](const EngineCall& call) {
            return IsEqualGUID(call.id, CLSID_EngineChain) && call.place == Place::CHAIN_INSERT_STEP;
        });
        ASSERT_NE(inserted, calls.end()) << c.filter;
        EXPECT_EQ(inserted->value, 1) << c.filter << ": first in the chain";
        // Shows that the chain ran with success, which the parameter calls alone would not prove.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const EngineCall& call) {
            return call.place == Place::CHAIN_RUN && call.result == S_OK;
        })) << c.filter;
        ASSERT_FALSE(passed.empty());
        EXPECT_EQ(Describe(*passed.back()), "scan done") << c.filter;
    }
}

TEST_F(IpFilterTest, APageTheStepCannotTakeIsPlayedOutAsItWasCollected) {
    struct Case {
        const char* page;
        bool grey;            // a grey page reaches a bitonal-only step
        bool refuseCreation;  // the engine makes no step
    };
    // The first page is refused for its 8 bits per pixel. The second is bitonal, but the engine
    // answers that the step's class is not registered.
    const Case cases[] = {{"a grey page on dilation", true, false},
                          {"a step the engine cannot make", false, true}};
    // Exactly fills the grey page of 4 x 1 pixels at 8 bits.
    const std::vector<uint8_t> bytes = {10, 20, 30, 40};
    for (const Case& c : cases) {
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        const auto failCreate = StandinEntry<StandinFailCreateProc>(IMAGE_ENGINE_FILE, STANDIN_FAIL_CREATE);
        if (c.refuseCreation) failCreate(&CLSID_DilationStep, REGDB_E_CLASSNOTREG);
        CBinaryDilationCustomFilter filter(driver);
        Batch batch;
        batch.Start().Long(277, 1).Long(258, c.grey ? 8 : 1).Long(256, 4).Long(257, 1);
        batch.Bytes(bytes).Done().Next().ScanDone();
        std::vector<std::unique_ptr<SDKMsgC>> passed = RunPage(filter, batch);
        // Lifts the refusal straight after the run, before an assertion can leave the test and
        // carry it into later ones.
        if (c.refuseCreation) failCreate(&CLSID_DilationStep, S_OK);

        // No parameter reached a step, so the page was given up before any setup.
        EXPECT_TRUE(ValuesGiven(CLSID_DilationStep).empty()) << c.page;
        const auto data = std::find_if(passed.begin(), passed.end(), [](const auto& message) {
            return message->GetType() == SDK_MSG_DATA;
        });
        ASSERT_NE(data, passed.end()) << c.page;
        EXPECT_EQ(BytesOf(**data), bytes) << c.page;
        // Guards the subtraction below, which would wrap round for a shorter list. The batch ends
        // with done, next and scan done, which puts "done" third from the end.
        ASSERT_GE(passed.size(), 3u);
        EXPECT_EQ(Describe(*passed[passed.size() - 3]), "done") << c.page << ": the batch goes on";
        EXPECT_EQ(Describe(*passed.back()), "scan done") << c.page;
    }
}

TEST_F(IpFilterTest, DetectionFiltersReportWhatTheRunFoundAheadOfThePage) {
    const auto script = StandinEntry<StandinScriptResultsProc>(IMAGE_ENGINE_FILE, STANDIN_SCRIPT_RESULTS);
    struct Case {
        const char* filter;
        const char* kind;
        const char* answer;
        std::function<std::unique_ptr<CGenericIPFilter>(SDKDriverBaseC&)> make;
        std::vector<std::string> reported;
    };
    // The barcode answer splits at its semicolons: the text goes to tag 1735 and the four numbers
    // to 1731 to 1734 in order. The patch code answer has no position, so only 1730 and 1735 are
    // reported, with the 3 turning into "PATCH3". In both cases "bardata" closes the findings.
    const Case cases[] = {
        {"barcode",
         ENGINE_KIND_BARCODE,
         "0x120;ABC-123;10,20,30,40",
         [](SDKDriverBaseC& d) { return std::make_unique<CBinaryBarcodeDetectionV2Filter>(d); },
         {"long 1730=1", "text 1735=ABC-123", "long 1731=10", "long 1732=20", "long 1733=30", "long 1734=40",
          "bardata"}},
        {"patch code",
         ENGINE_KIND_PATCHCODE,
         "3|X",
         [](SDKDriverBaseC& d) { return std::make_unique<CBinaryPatchcodeDetectionFilter>(d); },
         {"long 1730=10", "text 1735=PATCH3", "bardata"}},
    };
    for (const Case& c : cases) {
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        // The answer has to be in place before the filter runs the chain.
        script(c.kind, 1, c.answer);
        std::unique_ptr<CGenericIPFilter> filter = c.make(driver);
        Batch batch;
        BitonalPage(batch).Bytes({1, 2, 3, 4}).Done().ScanDone();
        std::vector<std::string> passed = Describe(RunPage(*filter, batch));
        // The page's own seven tags pass first, the findings at its window done.
        ASSERT_GE(passed.size(), 7 + c.reported.size()) << c.filter;
        EXPECT_EQ(std::vector<std::string>(passed.begin() + 7, passed.begin() + 7 + c.reported.size()),
                  c.reported)
            << c.filter;
        EXPECT_EQ(passed.back(), "scan done");
    }
}

TEST(IpFilterParameters, LineRemovalRefusesADirectionItCannotUse) {
    struct Case {
        const char* direction;
        SDKRatC minLength;
        SDKRatC maxGap;
        uint16_t curvature;
        bool stored;
        SDKRatC storedLength;
    };
    // A length must be above zero, a gap may be zero, and curvature stops at 99. Fractions are
    // reduced first, 6/8 to 3/4. A denominator still past a million then loses its last digit
    // together with the numerator, so 1234567/3000001 becomes 123456/300000, which is not reduced
    // again. The length is judged after that: 1/3000000 shrinks to 0/300000 and is refused. A zero
    // denominator counts as 1.
    const Case cases[] = {
        {"curvature 99", SDKRatC::Exact(1, 4), SDKRatC::Exact(0, 1), 99, true, SDKRatC::Exact(1, 4)},
        {"curvature 100", SDKRatC::Exact(1, 4), SDKRatC::Exact(1, 100), 100, false, {}},
        {"no length", SDKRatC::Exact(0, 5), SDKRatC::Exact(1, 100), 33, false, {}},
        {"a negative length", SDKRatC::Exact(-1, 2), SDKRatC::Exact(1, 100), 33, false, {}},
        {"a negative gap", SDKRatC::Exact(1, 2), SDKRatC::Exact(-1, 3), 33, false, {}},
        {"a length reduced", SDKRatC::Exact(6, 8), SDKRatC::Exact(1, 100), 33, true, SDKRatC::Exact(3, 4)},
        {"a denominator past a million", SDKRatC::Exact(1234567, 3000001), SDKRatC::Exact(1, 100), 33, true,
         SDKRatC::Exact(123456, 300000)},
        {"a length that reduces to nothing",
         SDKRatC::Exact(1, 3000000),
         SDKRatC::Exact(1, 100),
         33,
         false,
         {}},
        {"a zero denominator", SDKRatC::Exact(2, 0), SDKRatC::Exact(1, 100), 33, true, SDKRatC::Exact(2, 1)},
    };
    FilterTestDriver driver;
    for (const Case& c : cases) {
        // A new filter for each case, so a refusal is compared with the values as built and not
        // with those of the case before.
        CBinaryLineRemovalCustomFilter filter(driver);
        const bool stored =
            filter.SetDirection(LineDirection::Horizontal, false, false, c.minLength, c.maxGap, c.curvature);
        EXPECT_EQ(stored, c.stored) << c.direction;
        const LineDirectionSettings& horizontal = filter.Direction(LineDirection::Horizontal);
        // 1/2 is the length a filter is built with.
        const SDKRatC expected = c.stored ? c.storedLength : SDKRatC::Exact(1, 2);
        EXPECT_EQ(horizontal.minLength.num, expected.num) << c.direction;
        EXPECT_EQ(horizontal.minLength.den, expected.den) << c.direction;
        // The call passes false where a new filter has true, so this flag alone tells whether the
        // call took effect.
        EXPECT_EQ(horizontal.enable, !c.stored) << c.direction << ": a refused direction keeps its values";
        // One curvature serves the whole filter, not one for each direction. A refused call leaves
        // it at the built value of 33.
        EXPECT_EQ(filter.Curvature(), c.stored ? c.curvature : 33) << c.direction;
        EXPECT_TRUE(filter.Direction(LineDirection::Vertical).enable)
            << c.direction << ": the other direction";
    }
}

TEST(IpFilterParameters, NoiseRemovalStoresNoTextLongerThan31Characters) {
    FilterTestDriver driver;
    CBinaryNoiseRemovalCustomFilter filter(driver);
    const std::string longest(31, '7');
    EXPECT_TRUE(filter.SetText(CBinaryNoiseRemovalCustomFilter::MaxHeight, longest));
    // One character more is refused outright, not cut to fit, and the text stored before it stays.
    EXPECT_FALSE(filter.SetText(CBinaryNoiseRemovalCustomFilter::MaxHeight, longest + "7"));
    EXPECT_EQ(filter.Text(CBinaryNoiseRemovalCustomFilter::MaxHeight), longest);
}
