// The start of the test driver: which model on which device it serves, and the optional
// thresholder and filter module that its second model's configuration asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "error_boxes.h"
#include "platform/thresholder.h"
#include "thr/thr_standin.h"
#include "zozizivu/zozizivu_standin.h"

namespace {

constexpr const char* DIALOG_LINE = "Driver needs to be configured - preparing to display configure dialog.";
constexpr uint16_t TAG_FILTER_MODULE_SCANNER_ID = 5981;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The test driver as the settings file configures it: the file names the scanner (nothing
// named leaves "TESTDRV on None") and switches the log on, and the module loaded after it
// reads both.
class ConfiguredDriver {
public:
    ConfiguredDriver(const char* model, const char* connection) {
        char folder[MAX_PATH] = "";
        GetTempPathA(sizeof folder, folder);
        m_logPath = std::string(folder) + "testdrv-lifecycle.log";
        DeleteFileA(m_logPath.c_str());
        // The configuration check logs as UNKNOWN, the filter module's failure as FILT_THRD.
        m_setscan.Write("Scanner", "SDKDebug", "65");
        m_setscan.Write("Scanner", "SDKDebugFile", m_logPath.c_str());
        // The driver's section is its module's name.
        if (model) m_setscan.Write("TESTDRV", "Model", model);
        if (connection) m_setscan.Write("TESTDRV", "Connection", connection);
        m_module = std::make_unique<isishost::DriverModule>(kTestDriver);
        EXPECT_TRUE(m_module->IsLoaded()) << m_module->LoadError();
        driver = std::make_unique<isishost::DriverInstance>(*m_module);
        EXPECT_GE(driver->Load(), 0);
    }
    ~ConfiguredDriver() { DeleteFileA(m_logPath.c_str()); }

    int32_t Long(uint16_t tag) {
        int32_t value = -1;
        EXPECT_EQ(driver->GetLong(tag, 0, value), 0) << tag;
        return value;
    }
    std::string Text(uint16_t tag) {
        std::string text;
        EXPECT_EQ(driver->GetAscii(tag, text), 0) << tag;
        return text;
    }
    // Unloads the driver and its module, and answers the log they left.
    std::string UnloadAndReadLog() {
        EXPECT_EQ(driver->Unload(), 0);
        driver.reset();
        m_module.reset();
        return ReadFile(m_logPath);
    }

private:
    CommonSetscan m_setscan;
    std::string m_logPath;
    std::unique_ptr<isishost::DriverModule> m_module;

public:
    std::unique_ptr<isishost::DriverInstance> driver;  // goes before its module
};

// The thresholder's records, from the copy a host's driver loads by name.
class ThresholderCalls {
public:
    ThresholderCalls() : m_module(LoadLibraryA("THR.DLL")) {
        EXPECT_NE(m_module, nullptr) << "THR.DLL beside the test program";
        Entry<StandinResetProc>(STANDIN_RESET)();
    }
    ~ThresholderCalls() { FreeLibrary(m_module); }
    ThresholderCalls(const ThresholderCalls&) = delete;
    ThresholderCalls& operator=(const ThresholderCalls&) = delete;

    std::vector<ThrCall> Calls() {
        std::vector<ThrCall> calls(static_cast<size_t>(Entry<StandinCallCountProc>(STANDIN_CALL_COUNT)()));
        for (size_t i = 0; i < calls.size(); ++i)
            Entry<ThrGetCallProc>(STANDIN_GET_CALL)(static_cast<int32_t>(i), &calls[i]);
        return calls;
    }
    std::vector<int32_t> Entries() {
        std::vector<int32_t> entries;
        for (const ThrCall& call : Calls()) entries.push_back(call.entry);
        return entries;
    }
    void FailNext(int32_t entry) { Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(entry, 1); }
    // Sessions that the driver opened with ThrInit and did not end with ThrDeInit.
    int Sessions() {
        int sessions = 0;
        for (const ThrCall& call : Calls()) {
            if (call.entry == ThrEntry::INIT && call.result == 0) ++sessions;
            if (call.entry == ThrEntry::DEINIT) --sessions;
        }
        return sessions;
    }

private:
    template <class Proc>
    Proc Entry(const char* name) {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    HMODULE m_module;
};

std::vector<ZozizivuCall> FilterModuleCalls() {
    const int32_t count = StandinEntry<StandinCallCountProc>("zozizivu.pxn", STANDIN_CALL_COUNT)();
    const auto get = StandinEntry<ZozizivuGetCallProc>("zozizivu.pxn", STANDIN_GET_CALL);
    std::vector<ZozizivuCall> calls(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) get(i, &calls[static_cast<size_t>(i)]);
    return calls;
}

std::vector<int32_t> ModuleOrdinals() {
    std::vector<int32_t> ordinals;
    for (const QddfltCall& call : QddfltCalls()) {
        if (call.ordinal == QddfltOrdinal::OPEN_MODULE || call.ordinal == QddfltOrdinal::START_MODULE ||
            call.ordinal == QddfltOrdinal::CLOSE_MODULE) {
            ordinals.push_back(call.ordinal);
        }
    }
    return ordinals;
}

using Ordinals = std::vector<int32_t>;
constexpr int32_t MODULE_OPEN = QddfltOrdinal::OPEN_MODULE;
constexpr int32_t MODULE_START = QddfltOrdinal::START_MODULE;
constexpr int32_t MODULE_CLOSE = QddfltOrdinal::CLOSE_MODULE;

}  // namespace

TEST(Configuration, TheChosenModelOnTheSimulatedDeviceStartsWithoutADialog) {
    ConfiguredDriver configured(nullptr, nullptr);
    ResetQddflt();
    ASSERT_EQ(configured.driver->SetAscii(test_tags::SCANNER_ID, "Some other scanner"), 0);
    ASSERT_EQ(configured.driver->Start(), 0);
    EXPECT_EQ(configured.Text(test_tags::SCANNER_ID), test_tags::MODEL)
        << "the scanner id is the model found";
    EXPECT_EQ(configured.Long(test_tags::FEATURE_WORD), static_cast<int32_t>(test_tags::MODEL_FEATURE_WORD));
    EXPECT_EQ(configured.Long(test_tags::THRESHOLDER_KINDS), 0);
    EXPECT_EQ(configured.Long(test_tags::FILTER_MODULE_OPEN), 0);
    EXPECT_EQ(ModuleOrdinals(), Ordinals{}) << "this model stacks no filter module";
    EXPECT_EQ(Occurrences(configured.UnloadAndReadLog(), DIALOG_LINE), 0u);
}

TEST(Configuration, TheSecondModelReadsTheSecondSection) {
    ConfiguredDriver configured(test_tags::SECOND_MODEL, "None");
    ASSERT_EQ(configured.driver->Start(), 0);
    EXPECT_EQ(configured.Text(test_tags::SCANNER_ID), test_tags::SECOND_MODEL);
    EXPECT_EQ(configured.Long(test_tags::FEATURE_WORD),
              static_cast<int32_t>(test_tags::SECOND_MODEL_FEATURE_WORD));
}

TEST(Configuration, ADriverWithoutAUsableDeviceDoesNotStart) {
    struct Case {
        const char* model;
        const char* connection;
        IsisError code;
        size_t dialogs;
    };
    const Case cases[] = {
        // A network device set up wrongly is the user's to fix: no dialog is offered.
        {test_tags::MODEL, "Refuse -4646", PIX_ERR_BADNETSETUP, 0},
        {test_tags::MODEL, "Refuse -4640", PIX_ERR_HANDSHAKE, 0},
        // Any other device error stands once the dialog has been offered.
        {test_tags::MODEL, "Refuse -4437", PIX_ERR_BUSY, 1},
        {"NOSUCH", "None", PIX_ERR_NOTCONFIGURED, 1},
        {test_tags::MODEL, "Another scanner", PIX_ERR_NOTCONFIGURED, 1},
    };
    // The test driver has no configure dialog: the user answers the box that says so.
    ErrorBoxUser user("Dialog Error", {IDOK});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        SCOPED_TRACE(c.model);
        ConfiguredDriver configured(c.model, c.connection);
        EXPECT_EQ(ResultErrorNumber(configured.driver->Start()), c.code);
        EXPECT_EQ(Occurrences(configured.UnloadAndReadLog(), DIALOG_LINE), c.dialogs);
    }
}

TEST(OptionalModules, TheThresholderAndTheFilterModuleAreSetUpAndReleased) {
    ThresholderCalls thresholder;
    ConfiguredDriver configured(test_tags::SECOND_MODEL, "None");
    ResetQddflt();
    ASSERT_EQ(configured.driver->Start(), 0);

    EXPECT_EQ(configured.Long(test_tags::THRESHOLDER_KINDS), THR_STANDIN_TYPE_COUNT);
    const std::vector<ThrCall> calls = thresholder.Calls();
    EXPECT_EQ(
        thresholder.Entries(),
        (std::vector<int32_t>{ThrEntry::INIT, ThrEntry::ENUM, ThrEntry::PROP_NUM, ThrEntry::PROP_NUM,
                              ThrEntry::PROP_NUM, ThrEntry::OPEN, ThrEntry::VER_LEN, ThrEntry::VER_COPY}));
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[2].detail, 2) << "the kinds are read from the last";
    EXPECT_EQ(calls[5].detail, THR_KIND_HIGHEST_SPEED);
    EXPECT_EQ(calls[5].mode, THR_OPEN_MODE);

    EXPECT_EQ(configured.Long(test_tags::FILTER_MODULE_OPEN), 1);
    EXPECT_EQ(ModuleOrdinals(), (Ordinals{MODULE_OPEN, MODULE_START}));
    const std::vector<QddfltCall> runtime = QddfltCalls();
    const auto open = std::find_if(runtime.begin(), runtime.end(),
                                   [](const QddfltCall& call) { return call.ordinal == MODULE_OPEN; });
    ASSERT_NE(open, runtime.end());
    EXPECT_STREQ(open->name, "zozizivu");
    std::vector<std::pair<int32_t, std::string>> texts;
    for (const ZozizivuCall& call : FilterModuleCalls()) {
        if (call.message == PIX_TAG_SET_ASCII) texts.emplace_back(call.lParam1, call.text);
    }
    EXPECT_EQ(texts, (std::vector<std::pair<int32_t, std::string>>{
                         {TAG_FILTER_MODULE_SCANNER_ID, test_tags::SECOND_MODEL},
                         {test_tags::SCANNER_ID, test_tags::MODEL}}))
        << "the scanner the module works for, and the driver in capitals";

    configured.driver->Unload();
    EXPECT_EQ(thresholder.Entries().back(), ThrEntry::DEINIT);
    EXPECT_EQ(thresholder.Entries().end()[-2], ThrEntry::CLOSE);
    EXPECT_EQ(thresholder.Sessions(), 0);
    EXPECT_EQ(ModuleOrdinals(), (Ordinals{MODULE_OPEN, MODULE_START, MODULE_CLOSE}));
}

TEST(OptionalModules, ARepeatedStartReleasesWhatTheStartBeforeMade) {
    ThresholderCalls thresholder;
    ConfiguredDriver configured(test_tags::SECOND_MODEL, "None");
    ResetQddflt();
    ASSERT_EQ(configured.driver->Start(), 0);
    ASSERT_EQ(configured.driver->Start(), 0);
    EXPECT_EQ(thresholder.Sessions(), 1) << "one thresholder, not two";
    EXPECT_EQ(ModuleOrdinals(),
              (Ordinals{MODULE_OPEN, MODULE_START, MODULE_CLOSE, MODULE_OPEN, MODULE_START}));
    EXPECT_EQ(configured.Long(test_tags::THRESHOLDER_KINDS), THR_STANDIN_TYPE_COUNT);
    configured.driver->Unload();
    EXPECT_EQ(thresholder.Sessions(), 0);
    EXPECT_EQ(ModuleOrdinals(),
              (Ordinals{MODULE_OPEN, MODULE_START, MODULE_CLOSE, MODULE_OPEN, MODULE_START, MODULE_CLOSE}));
}

TEST(OptionalModules, AThresholderThatFailsIsLeftUnloadedAndTheStartGoesOn) {
    for (int32_t failing : {ThrEntry::INIT, ThrEntry::ENUM, ThrEntry::PROP_NUM, ThrEntry::OPEN}) {
        SCOPED_TRACE(failing);
        ThresholderCalls thresholder;
        ConfiguredDriver configured(test_tags::SECOND_MODEL, "None");
        thresholder.FailNext(failing);
        ASSERT_EQ(configured.driver->Start(), 0);
        EXPECT_EQ(configured.Long(test_tags::THRESHOLDER_KINDS), 0);
        EXPECT_EQ(thresholder.Sessions(), 0) << "a session opened is ended";
        const std::vector<int32_t> entries = thresholder.Entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), ThrEntry::CLOSE), 0);
        configured.driver->Unload();
        EXPECT_EQ(thresholder.Entries(), entries) << "nothing is left to release at the end";
    }
}

TEST(OptionalModules, AFilterModuleThatWillNotOpenIsOnlyLogged) {
    ConfiguredDriver configured(test_tags::SECOND_MODEL, "None");
    ResetQddflt();
    StandinEntry<StandinFailNextProc>("qddflt.dll", STANDIN_FAIL_NEXT)(QddfltOrdinal::OPEN_MODULE,
                                                                       PIX_ERR_FILEOPEN);
    ASSERT_EQ(configured.driver->Start(), 0);
    EXPECT_EQ(configured.Long(test_tags::FILTER_MODULE_OPEN), 0);
    EXPECT_EQ(ModuleOrdinals(), (Ordinals{MODULE_OPEN}));
    const std::string log = configured.UnloadAndReadLog();
    EXPECT_NE(log.find("Error loading zozizivu.pxn: "), std::string::npos);
}
