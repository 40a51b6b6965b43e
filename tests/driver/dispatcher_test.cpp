// The dispatcher through PixMain: where each message goes, the module chain, the texts of
// error codes, the paint callback and what the start message does besides starting.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_watcher.h"
#include "driver_fixture.h"

using isishost::DriverInstance;
using isishost::DriverModule;

namespace {

// What the next modules of the chain answer, so that a result shows who gave it.
constexpr int32_t kChainAnswer = 0x77;
constexpr const char* kNextModuleText = "next module's text";

struct ChainCall {
    uintptr_t handle;
    uint32_t message;
    int32_t lParam1;
    int32_t lParam2;
};
std::vector<ChainCall> g_chainCalls;
int32_t g_chainAnswer = kChainAnswer;

// A next module. It answers the text of its own codes, and on a new-stack, new-page or
// new-zone message names its own next module in the row it is handed, as a real one does:
// the same entry with the following handle.
int32_t ISISAPI ChainModule(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    g_chainCalls.push_back({reinterpret_cast<uintptr_t>(handle), message, lParam1, lParam2});
    if (g_chainAnswer < 0) return g_chainAnswer;
    if (message == PIX_DRV_GET_STRING) std::strcpy(PointerOf<char>(lParam2), kNextModuleText);
    if (message >= PIX_DRV_NSTACK && message <= PIX_DRV_NZONE && lParam2 != 0) {
        *PointerOf<ChainEntry>(lParam2) = {&ChainModule, 0, static_cast<char*>(handle) + 1, 0};
    }
    return g_chainAnswer;
}

std::vector<ChainCall> g_pipeCalls;
int32_t g_pipeAnswer = 0;

// The host's pipe that the instance is part of.
int32_t ISISAPI HostPipe(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    g_pipeCalls.push_back({reinterpret_cast<uintptr_t>(handle), message, lParam1, lParam2});
    return g_pipeAnswer;
}

void* Handle(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The paint callback of PIX_DRV_SET_PAINT_CALLBACK: (event, 0, user value).
using PaintCallback = int32_t(ISISAPI*)(int32_t event, int32_t reserved, int32_t user);
constexpr int32_t kPaintRemoved = 2;

class DispatcherTest : public StartedDriverTest {
protected:
    void SetUp() override {
        g_chainCalls.clear();
        g_pipeCalls.clear();
        g_chainAnswer = kChainAnswer;
        g_pipeAnswer = 0;
        StartedDriverTest::SetUp();
    }

    void SetNext(ChainEntry entry) { ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&entry), 0), 0); }
    ChainEntry GetNext() {
        ChainEntry entry{};
        EXPECT_EQ(driver.Send(PIX_DRV_GETNEXT, 0, ValueOf(&entry)), 0);
        return entry;
    }
    std::string GetString(int32_t code, const char* before = "") {
        char text[128] = "";
        std::strcpy(text, before);
        EXPECT_EQ(driver.Send(PIX_DRV_GET_STRING, code, ValueOf(text)), 0) << "GET_STRING always succeeds";
        return text;
    }
};

constexpr int32_t NotAvailable() { return CombineResult(PIX_ERR_NOT_AVAILABLE, 0); }
constexpr int32_t NoTag() { return CombineResult(PIX_ERR_NOTAG, 0); }

}  // namespace

TEST_F(DispatcherTest, EveryMessageGoesWhereTheCaseTableSends) {
    SetNext({&ChainModule, 0, Handle(0x100), 0});
    struct Route {
        uint32_t message;
        int32_t result;
        bool reachesChain;
    };
    const Route routes[] = {
        // Handled here.
        {PIX_DRV_SET_ERROR, 0, false},
        {PIX_DRV_GET_EXTENDED_ERROR_LENGTH, 8192, false},
        {PIX_DRV_SSTACK, 0, false},
        {PIX_DRV_SZONE, 0, false},
        {PIX_DRV_GET_COUNTER_TAGS, 0, false},  // the driver has no counter-enable tag
        {PIX_DRV_SET_COUNTER_TAGS, 0, false},
        {PIX_DRV_NETWORK_RESPOND, 0, false},
        {PIX_DRV_NETWORK_OPEN, 0, false},
        {PIX_DRV_ENDORSER_PRINT_STRING, 0, false},
        // Gamma and dither messages name their table's tag; id 0 names none.
        {PIX_DRV_SENDGAMMA, NoTag(), false},
        {PIX_DRV_SENDDITHER, NoTag(), false},
        {PIX_DRV_READGAMMAFILE, NoTag(), false},
        {PIX_DRV_READDITHERFILE, NoTag(), false},
        // Tag files and presets (the file forms write settings files: tag_files_test.cpp). The
        // preset messages answer their codes; the name of a save is "[Default]", which no save
        // may take.
        // Page messages without a batch: the end messages only pass down the chain, the paper
        // question without the feeder bit cannot tell, and a page's forward or data is out of turn.
        {PIX_DRV_ESTACK, 0, true},
        {PIX_DRV_EPAGE, 0, true},
        {PIX_DRV_EZONE, 0, true},
        {PIX_DRV_DATA, CombineResult(PIX_ERR_SOFTWARE, 0), false},
        {PIX_DRV_FORWARD, CombineResult(PIX_ERR_SOFTWARE, 0), false},
        {PIX_DRV_STACK, 0, false},
        {PIX_DRV_SCANAHEADCLEAR, 0, false},
        {PIX_TAG_SAVE_FILEEX, CombineResult(PIX_ERR_PARAM, 0), false},
        {PIX_TAG_RESTORE_FILEEX, CombineResult(PIX_ERR_PARAM, 0), false},
        {PIX_DRV_PROFILE_SAVE, PIX_ERR_FILECREATE, false},
        {PIX_DRV_PROFILE_DELETE, PIX_ERR_PRESETNAME, false},
        {PIX_DRV_PROFILE_IMPORT, PIX_ERR_PRESETIMPORT, false},
        // Network set-up reads the network tags, which this driver lacks; stopping a share
        // needs a share name.
        {PIX_DRV_NETWORK_SHARE, NoTag(), false},
        {PIX_DRV_NETWORK_UNSHARE, PIX_ERR_SHARE_NAME, false},
        {PIX_DRV_NETWORK_ADD_CONFIG, NoTag(), false},
        {PIX_DRV_NETWORK_DELETE_CONFIG, NoTag(), false},
        // The modeless dialogs of templates this driver does not have open no window and answer
        // 0. The dialogs that open a window (the network set-up sheet among them), or the box of a
        // template the driver lacks, are the dialog tests'.
        {PIX_DRV_EXTENDED_DIALOG, 0, false},
        {PIX_DRV_WIA_DIALOG, 0, false},
        // The chain's business.
        {PIX_DRV_LOADED, kChainAnswer, true},
        {PIX_DRV_SWAP_WINDOWS, kChainAnswer, true},
        {PIX_DRV_SET_HERROR, kChainAnswer, true},
        {PIX_DRV_GET_STRING_EX, kChainAnswer, true},
        {PIX_TAG_GET_FLAGS, kChainAnswer, true},
        {PIX_CHOICE_SET_LONG, kChainAnswer, true},
        {PIX_CHOICE_SET_RATIONAL, kChainAnswer, true},
        {PIX_CHOICE_SET_ASCII, kChainAnswer, true},
        {PIX_CHOICE_SET_NEXT, kChainAnswer, true},
        {PIX_DRV_EXTRADRIVER, kChainAnswer, true},
        {PIX_DRV_EXTRASTACK, kChainAnswer, true},
        {PIX_DRV_EXTRAPAGE, kChainAnswer, true},
        {PIX_DRV_EXTRAZONE, kChainAnswer, true},
        {PIX_DRV_NEXTPAGE, kChainAnswer, true},
        {PIX_DRV_GET_TYPE, kChainAnswer, true},
        {PIX_DRV_SDATA, kChainAnswer, true},
        {PIX_DRV_STRIP, kChainAnswer, true},
        {PIX_DRV_GETREGIONS, kChainAnswer, true},
        {0x3F0000 | PIX_DRV_STRIP, kChainAnswer, true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(testing::Message() << std::hex << "message 0x" << route.message);
        g_chainCalls.clear();
        EXPECT_EQ(driver.Send(route.message, 0, 0), route.result);
        if (route.reachesChain) {
            ASSERT_EQ(g_chainCalls.size(), 1u);
            EXPECT_EQ(g_chainCalls[0].handle, 0x100u);
            EXPECT_EQ(g_chainCalls[0].message, route.message & 0xFFF)
                << "the chain hears the message's low 12 bits";
        } else {
            EXPECT_TRUE(g_chainCalls.empty());
        }
    }
}

TEST_F(DispatcherTest, ChainAnswersComeBackUnchanged) {
    SetNext({&ChainModule, 0, Handle(0x100), 0});
    g_chainAnswer = PIX_ERR_NOMEM;
    EXPECT_EQ(static_cast<uint32_t>(driver.Send(PIX_DRV_STRIP, 0, 0)), 0xFFFFEE6Cu)
        << "a plain code that is answered, not raised, stays plain";
    g_chainAnswer = kChainAnswer;
    EXPECT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 2), kChainAnswer)
        << "a tag write answers as the chain does";

    EXPECT_EQ(GetNext().handle, Handle(0x100));
    SetNext({nullptr, 0, Handle(0x100), 0});
    EXPECT_EQ(driver.Send(PIX_DRV_STRIP, 0, 0), 0) << "a row without a function answers 0";
    ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, 0, 0), 0);
    const ChainEntry emptied = GetNext();
    EXPECT_EQ(emptied.entry, nullptr);
    EXPECT_EQ(emptied.handle, nullptr);
}

TEST_F(DispatcherTest, HostErrorWordIsTheLowHalfOfSetError) {
    ASSERT_EQ(driver.Send(PIX_DRV_SET_ERROR, 0x12345, 0), 0);
    int32_t value = 0;
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(test_tags::MISSING, 0, value)), 0xEE6A2345u);
}

TEST(Dispatcher, NewStackPageAndZoneEachReachTheirOwnChainRow) {
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    g_chainCalls.clear();
    g_pipeCalls.clear();
    g_chainAnswer = kChainAnswer;
    g_pipeAnswer = 0;
    const ChainEntry pipe{&HostPipe, 0x11, nullptr, 0x22};
    ASSERT_GE(driver.Load(&pipe), 0);
    ASSERT_EQ(driver.Start(), 0);
    ChainEntry first{&ChainModule, 0, Handle(0x100), 0};
    ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&first), 0), 0);

    ChainEntry link{};
    EXPECT_EQ(driver.Send(PIX_DRV_NSTACK, 1, ValueOf(&link)), kChainAnswer);
    EXPECT_EQ(link.entry, &HostPipe) << "the new-stack message hands out the instance's pipe link";
    EXPECT_EQ(link.hostWord1, 0x11u);
    EXPECT_EQ(link.handle, driver.Block());
    EXPECT_EQ(link.hostWord2, 0x22u);
    ASSERT_EQ(g_pipeCalls.size(), 1u);
    EXPECT_EQ(g_pipeCalls[0].handle, reinterpret_cast<uintptr_t>(driver.Block()));
    EXPECT_EQ(g_pipeCalls[0].message, PIX_DRV_SSTACK) << "the pipe hears the matching start message";

    EXPECT_EQ(driver.Send(PIX_DRV_NPAGE, 2, 0), kChainAnswer);
    EXPECT_EQ(driver.Send(PIX_DRV_NZONE, 3, 0), kChainAnswer);
    EXPECT_EQ(g_pipeCalls.back().message, PIX_DRV_SZONE);
    const size_t pipeCalls = g_pipeCalls.size();
    EXPECT_EQ(ResultErrorNumber(driver.Send(PIX_DRV_NZONE, 4, 0)), PIX_ERR_SOFTWARE)
        << "the fourth row has no row after it to hand out";
    EXPECT_EQ(g_pipeCalls.size(), pipeCalls) << "a refused nesting reaches nobody";

    struct Expected {
        uintptr_t handle;
        uint32_t message;
        bool hasFollowingRow;
    };
    const Expected levels[] = {
        {0x100, PIX_DRV_NSTACK, true},
        {0x101, PIX_DRV_NPAGE, true},
        {0x102, PIX_DRV_NZONE, true},
    };
    ASSERT_EQ(g_chainCalls.size(), std::size(levels));
    for (size_t i = 0; i < std::size(levels); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_chainCalls[i].handle, levels[i].handle);
        EXPECT_EQ(g_chainCalls[i].message, levels[i].message);
        EXPECT_EQ(g_chainCalls[i].lParam1, static_cast<int32_t>(i + 1));
        EXPECT_EQ(g_chainCalls[i].lParam2 != 0, levels[i].hasFollowingRow);
    }
    ChainEntry current{};
    ASSERT_EQ(driver.Send(PIX_DRV_GETNEXT, 0, ValueOf(&current)), 0);
    EXPECT_EQ(current.handle, Handle(0x103));
}

TEST(Dispatcher, NewStackStopsWhereThePipeOrTheRowRefuses) {
    DriverModule module(kTestDriver);
    struct Case {
        const char* what;
        int32_t pipeAnswer;
        ChainEntry row;
        int32_t rowAnswer;
        int32_t result;
        bool rowCalled;
        uintptr_t currentAfter;  // the handle of the row that the next message reaches
    };
    const Case cases[] = {
        {"pipe refuses",
         PIX_ERR_CANCEL,
         {&ChainModule, 0, Handle(0x100), 0},
         0,
         PIX_ERR_CANCEL,
         false,
         0x100},
        {"row refuses", 0, {&ChainModule, 0, Handle(0x100), 0}, PIX_ERR_PARAM, PIX_ERR_PARAM, true, 0x100},
        {"row accepts", 0, {&ChainModule, 0, Handle(0x100), 0}, 0, 0, true, 0x101},
        {"row without function", 0, {nullptr, 0, Handle(0x100), 0}, 0, 0, false, 0},
        {"no row", 5, {}, 0, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverInstance driver(module);
        const ChainEntry pipe{&HostPipe, 0, nullptr, 0};
        ASSERT_GE(driver.Load(&pipe), 0);
        ChainEntry row = c.row;
        ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&row), 0), 0);
        g_chainCalls.clear();
        g_pipeAnswer = c.pipeAnswer;
        g_chainAnswer = c.rowAnswer;
        EXPECT_EQ(driver.Send(PIX_DRV_NSTACK, 0, 0), c.result);
        EXPECT_EQ(!g_chainCalls.empty(), c.rowCalled);
        ChainEntry current{};
        ASSERT_EQ(driver.Send(PIX_DRV_GETNEXT, 0, ValueOf(&current)), 0);
        EXPECT_EQ(current.handle, Handle(c.currentAfter));
    }
    g_pipeAnswer = 0;
    g_chainAnswer = kChainAnswer;
}

TEST_F(DispatcherTest, NewDataPassesTheStartDataMessageOn) {
    SetNext({&ChainModule, 0, Handle(0x100), 0});
    EXPECT_EQ(driver.Send(PIX_DRV_NDATA, 5, 6), kChainAnswer);
    ASSERT_EQ(g_chainCalls.size(), 2u);
    EXPECT_EQ(g_chainCalls[0].message, PIX_DRV_NDATA);
    EXPECT_EQ(g_chainCalls[1].message, PIX_DRV_SDATA);
    EXPECT_EQ(g_chainCalls[1].lParam1, 5);
    EXPECT_EQ(g_chainCalls[1].lParam2, 6);

    g_chainCalls.clear();
    g_chainAnswer = PIX_ERR_CANCEL;
    EXPECT_EQ(driver.Send(PIX_DRV_NDATA, 5, 6), PIX_ERR_CANCEL);
    EXPECT_EQ(g_chainCalls.size(), 1u) << "a refused new-data message starts no data";
}

TEST_F(DispatcherTest, GetStringAnswersTheDriversTextThenTheRuntimes) {
    EXPECT_EQ(GetString(test_tags::STRING_ERROR), "TESTDRV text of error 4630");
    EXPECT_EQ(GetString(PIX_ERR_PARAM), "Invalid parameter") << "no string of the driver: the runtime's text";

    ASSERT_EQ(driver.Send(PIX_DRV_SET_ERROR, 9, 0), 0);
    EXPECT_EQ(GetString(CombineResult(test_tags::STRING_ERROR, 9)), "TESTDRV text of error 4630")
        << "the host's own module word names this driver";

    SetNext({&ChainModule, 0, Handle(0x100), 0});
    EXPECT_EQ(GetString(CombineResult(PIX_ERR_PARAM, 5)), kNextModuleText)
        << "another module names its codes";
    ASSERT_EQ(g_chainCalls.size(), 1u);
    EXPECT_EQ(g_chainCalls[0].message, PIX_DRV_GET_STRING);
    EXPECT_EQ(static_cast<uint32_t>(g_chainCalls[0].lParam1), 0xEE6B0005u);

    SetNext({nullptr, 0, Handle(0x100), 0});
    EXPECT_EQ(GetString(CombineResult(PIX_ERR_PARAM, 5), "untouched"), "untouched")
        << "a module that cannot be asked leaves the text alone";
}

TEST_F(DispatcherTest, ExtendedErrorFallsBackToTheErrorsText) {
    char text[8192] = "";
    ASSERT_EQ(driver.Send(PIX_DRV_GET_EXTENDED_ERROR, test_tags::STRING_ERROR, ValueOf(text)), 0);
    EXPECT_STREQ(text, "TESTDRV text of error 4630");
    ASSERT_EQ(driver.Send(PIX_DRV_GET_EXTENDED_ERROR, CombineResult(PIX_ERR_NOTAG, 0), ValueOf(text)), 0);
    EXPECT_STREQ(text, "Tag not found");
}

TEST(Dispatcher, GetStringTranslatesTheDriversTextWithinTheHostsBuffer) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    const std::string longTranslation(300, 'x');
    DriverLocalization localization(
        "TESTDRV text of error 4630=Text 4630, translated\r\n"
        "TESTDRV text of error 4631=" +
        longTranslation + "\r\n");
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);

    char text[128 + 64];
    ASSERT_EQ(driver.Send(PIX_DRV_GET_STRING, test_tags::STRING_ERROR, ValueOf(text)), 0);
    EXPECT_STREQ(text, "Text 4630, translated");

    std::memset(text, '#', sizeof text);
    ASSERT_EQ(driver.Send(PIX_DRV_GET_STRING, test_tags::LONG_STRING_ERROR, ValueOf(text)), 0);
    EXPECT_EQ(std::string(text), longTranslation.substr(0, 127)) << "cut to the host's 128 bytes";
    EXPECT_EQ(std::string(text + 128, 64), std::string(64, '#')) << "nothing written past them";
}

TEST(Dispatcher, PaintCallbackHearsWhenItIsInstalledAndRemoved) {
    struct PaintCall {
        char callback;
        int32_t event, reserved, user;
    };
    static std::vector<PaintCall> calls;
    static int32_t refusingAnswer = -1;
    struct Callbacks {
        static int32_t ISISAPI A(int32_t event, int32_t reserved, int32_t user) {
            calls.push_back({'A', event, reserved, user});
            return 0;
        }
        static int32_t ISISAPI B(int32_t event, int32_t reserved, int32_t user) {
            calls.push_back({'B', event, reserved, user});
            return 0;
        }
        static int32_t ISISAPI Refusing(int32_t event, int32_t reserved, int32_t user) {
            calls.push_back({'R', event, reserved, user});
            return refusingAnswer;
        }
    };
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    auto install = [&driver](PaintCallback callback, int32_t user) {
        calls.clear();
        EXPECT_EQ(driver.Send(PIX_DRV_SET_PAINT_CALLBACK, ValueOf(reinterpret_cast<void*>(callback)), user),
                  0);
        std::string heard;
        for (const PaintCall& call : calls) {
            EXPECT_EQ(call.reserved, 0);
            heard += call.callback + std::to_string(call.event) + ":" + std::to_string(call.user) + " ";
        }
        return heard;
    };

    EXPECT_EQ(install(&Callbacks::A, 10), "A1:10 ") << "a new callback hears that it is installed";
    EXPECT_EQ(install(&Callbacks::A, 11), "") << "the same callback again hears nothing";
    EXPECT_EQ(install(&Callbacks::B, 20), "A2:11 B1:20 ") << "the old one hears its removal, with its value";
    EXPECT_EQ(install(nullptr, 0), "B2:20 ");
    EXPECT_EQ(install(&Callbacks::Refusing, 30), "R1:30 ");
    EXPECT_EQ(install(&Callbacks::B, 40), "B1:40 ") << "a callback that refused was never kept";

    calls.clear();
    EXPECT_EQ(driver.Unload(), 0);
    ASSERT_EQ(calls.size(), 1u) << "the end of the driver removes the callback";
    EXPECT_EQ(calls[0].callback, 'B');
    EXPECT_EQ(calls[0].event, kPaintRemoved);

    ASSERT_GE(driver.Load(), 0);
    EXPECT_EQ(install(&Callbacks::A, 50), "A1:50 ");
    {
        // Whatever the dialog shows, the user cancels it.
        dialogs::DialogWatcher user({"", true}, dialogs::Press(IDCANCEL));
        driver.Send(PIX_DRV_SET_DIALOG, 0, 0);
    }
    calls.clear();
    EXPECT_EQ(driver.Unload(), 0);
    EXPECT_TRUE(calls.empty()) << "the callback lives until the settings dialog returns";
}

TEST(Dispatcher, StartFirstClearsThePagesTheRuntimeScannedAhead) {
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    ResetQddflt();
    ASSERT_EQ(driver.Start(), 0);
    std::vector<QddfltCall> passed;
    for (const QddfltCall& call : QddfltCalls()) {
        if (call.ordinal == QddfltOrdinal::PASS_MESSAGE) passed.push_back(call);
    }
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].module, static_cast<uint32_t>(ValueOf(driver.Block())));
    EXPECT_EQ(passed[0].message, PIX_DRV_SCANAHEADCLEAR);
    EXPECT_EQ(passed[0].lParam1, 0);
    EXPECT_EQ(passed[0].lParam2, 0);

    // The paper check and the scan-ahead clear go to the runtime's default handler before the
    // driver's own handling.
    int32_t answer = 0;
    for (uint16_t message : {PIX_DRV_STACK, PIX_DRV_SCANAHEADCLEAR}) {
        ResetQddflt();
        driver.Send(message, 3, ValueOf(&answer));
        const std::vector<QddfltCall> calls = QddfltCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].ordinal, QddfltOrdinal::PASS_MESSAGE);
        EXPECT_EQ(calls[0].message, message);
        EXPECT_EQ(calls[0].lParam1, 3);
        EXPECT_EQ(calls[0].lParam2, ValueOf(&answer));
    }

    driver.Block()->blockMode = BLOCK_MODE_EXTRA_DRIVER;
    ResetQddflt();
    EXPECT_EQ(ResultErrorNumber(driver.Start()), PIX_ERR_EXTRADRIVER);
    for (const QddfltCall& call : QddfltCalls()) EXPECT_NE(call.ordinal, QddfltOrdinal::PASS_MESSAGE);
    driver.Block()->blockMode = BLOCK_MODE_ORDINARY;
}

TEST(Dispatcher, StartReadsEveryTagsIdAgain) {
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    int32_t year = 0;
    EXPECT_EQ(ResultErrorNumber(driver.GetLong(test_tags::LATE_ID, 0, year)), PIX_ERR_NOTAG)
        << "the tag has no id before the driver runs";
    ASSERT_EQ(driver.Start(), 0);
    ASSERT_EQ(driver.GetLong(test_tags::LATE_ID, 0, year), 0);
    EXPECT_EQ(year, 2025);
}

TEST_F(DispatcherTest, DriverPermsNamesTheModel) {
    std::string model;
    ASSERT_EQ(driver.Send(PIX_DRV_PERMS, ValueOf("KM772ZTP"), 0x1234), 0);
    ASSERT_EQ(driver.GetAscii(test_tags::SCANNER_ID, model), 0);
    EXPECT_EQ(model, "KM772ZTP");
    ASSERT_EQ(driver.Send(PIX_DRV_PERMS, ValueOf(""), 0), 0);
    ASSERT_EQ(driver.Send(PIX_DRV_PERMS, 0, 0), 0);
    ASSERT_EQ(driver.GetAscii(test_tags::SCANNER_ID, model), 0);
    EXPECT_EQ(model, "KM772ZTP") << "no model text leaves the model as it was";
}

TEST_F(DispatcherTest, DialogsPutUseOldAffectsBackHoweverTheyEnd) {
    // The modal ones are the dialog tests'.
    for (uint16_t dialog : {PIX_DRV_EXTENDED_DIALOG, PIX_DRV_WIA_DIALOG}) {
        SCOPED_TRACE(testing::Message() << std::hex << dialog);
        ASSERT_EQ(driver.Send(dialog, 0, 0), 0) << "no template, no window";
        EXPECT_EQ(Long(test_tags::USE_OLD_AFFECTS), 1);
        EXPECT_EQ(ResultErrorNumber(driver.Send(PIX_TAG_RESTORE_VALUE, test_tags::USE_OLD_AFFECTS, 0)),
                  PIX_ERR_PARAM)
            << "and nothing of the dialog's stays pushed";
    }
}
