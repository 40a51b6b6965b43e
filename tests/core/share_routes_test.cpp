#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "core/isis.h"
#include "elevated_share/elevated_share_standin.h"
#include "platform/elevated_share.h"
#include "rodediv/rodediv_standin.h"
#include "setscan_files.h"
#include "standin_entries.h"
#include "transport/network/share_routes.h"

namespace {

constexpr const char* REMARK = "ISIS Networking Share";

// An environment variable of this process, and so of the programs it starts, while the object
// lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableA(m_name, nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
};

// The sharing program's record of this test, one line per start.
class SharingProgramRecord {
public:
    SharingProgramRecord()
        : m_path(TempFolder() + "rodediv-test.log"), m_record(RODEDIV_STANDIN_RECORD, m_path) {
        DeleteFileA(m_path.c_str());
    }
    ~SharingProgramRecord() { DeleteFileA(m_path.c_str()); }
    SharingProgramRecord(const SharingProgramRecord&) = delete;
    SharingProgramRecord& operator=(const SharingProgramRecord&) = delete;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = ReadWholeFile(m_path);
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    std::string m_path;
    ScopedEnvironment m_record;
};

// The elevated share object's server, running in this thread's apartment.
class ElevatedShareObject : public ::testing::Test {
protected:
    ElevatedShareObject() {
        CoInitialize(nullptr);
        m_library =
            LoadLibraryA((std::string(TEST_STAGE_DIR) + "\\" + ELEVATED_SHARE_STANDIN_LIBRARY).c_str());
        EXPECT_NE(m_library, nullptr);
        Reset();
        EXPECT_EQ(Entry<ElevatedShareStartProc>(ELEVATED_SHARE_STANDIN_START)(), S_OK);
    }
    ~ElevatedShareObject() override {
        Entry<ElevatedShareStopProc>(ELEVATED_SHARE_STANDIN_STOP)();
        CoUninitialize();
    }

    template <class Proc>
    Proc Entry(const char* name) {
        return StandinEntry<Proc>(ELEVATED_SHARE_STANDIN_LIBRARY, name);
    }
    std::vector<ElevatedShareCall> Calls() {
        return RecordedCalls<ElevatedShareCall, ElevatedShareGetCallProc>(ELEVATED_SHARE_STANDIN_LIBRARY);
    }
    void Reset() { Entry<StandinResetProc>(STANDIN_RESET)(); }
    void FailNext(int32_t entry, HRESULT result) {
        Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(entry, result);
    }

    HMODULE m_library = nullptr;
};

void ExpectBound(const ElevatedShareCall& call, uint32_t ownerWindow = 0) {
    EXPECT_EQ(call.entry, ElevatedShareEntry::BIND);
    EXPECT_EQ(call.classContext, static_cast<uint32_t>(CLSCTX_LOCAL_SERVER))
        << "the elevated server is a local one";
    EXPECT_EQ(call.ownerWindow, ownerWindow);
    EXPECT_EQ(call.result, S_OK);
}

}  // namespace

TEST(ShareRoutes, TheSharingProgramIsStartedElevatedAndItsExitCodeCounts) {
    SharingProgramRecord record;
    EXPECT_EQ(SharingProgramPath(), [] {
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, MAX_PATH);
        return std::string(windows) + "\\derider\\rodediv.exe";
    }());

    EXPECT_EQ(CreateShareWithProgram("C:\\SETUP FOLDER\\SCAN1", "SCAN1", REMARK), 0);
    EXPECT_EQ(DeleteShareWithProgram("SCAN1"), 0);
    {
        const ScopedEnvironment refused(RODEDIV_STANDIN_EXIT_CODE, "5");
        EXPECT_EQ(CreateShareWithProgram("C:\\SETUP\\SCAN2", "SCAN2", REMARK), PIX_ERR_FILEOPEN);
        EXPECT_EQ(DeleteShareWithProgram("SCAN2"), PIX_ERR_FILEOPEN);
    }
    EXPECT_EQ(record.Lines(), (std::vector<std::string>{
                                  "S \"C:\\SETUP FOLDER\\SCAN1\" \"SCAN1\" \"ISIS Networking Share\"",
                                  "U \"SCAN1\"",
                                  "S \"C:\\SETUP\\SCAN2\" \"SCAN2\" \"ISIS Networking Share\"",
                                  "U \"SCAN2\"",
                              }));
}

TEST_F(ElevatedShareObject, TheShareObjectIsBoundThroughTheElevationMonikerAndAsked) {
    EXPECT_EQ(CreateShareWithObject("C:\\SETUP\\SCAN1", "SCAN1", REMARK), 0);
    EXPECT_EQ(DeleteShareWithObject("SCAN1"), 0);

    const std::vector<ElevatedShareCall> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    ExpectBound(calls[0]);
    EXPECT_EQ(calls[1].entry, ElevatedShareEntry::CREATE_SHARE);
    EXPECT_STREQ(calls[1].path, "C:\\SETUP\\SCAN1");
    EXPECT_STREQ(calls[1].share, "SCAN1");
    EXPECT_STREQ(calls[1].remark, REMARK);
    ExpectBound(calls[2]);
    EXPECT_EQ(calls[3].entry, ElevatedShareEntry::DELETE_SHARE);
    EXPECT_STREQ(calls[3].share, "SCAN1");
}

TEST_F(ElevatedShareObject, TheOwnerWindowGoesWithTheBindOptions) {
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    void* object = nullptr;
    ASSERT_EQ(CreateElevatedShareObject(owner, CLSID_ElevatedShare, IID_IElevatedShare, &object), S_OK);
    ASSERT_NE(object, nullptr);
    static_cast<IUnknown*>(object)->Release();
    const std::vector<ElevatedShareCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    ExpectBound(calls[0], 0x1234);
    EXPECT_EQ(calls[0].bindOptionsSize, 36u);
}

TEST_F(ElevatedShareObject, AFailedBindingOrCallIsAFileError) {
    struct Case {
        int32_t entry;
        bool create;
    };
    for (const Case c :
         {Case{ElevatedShareEntry::BIND, true}, Case{ElevatedShareEntry::CREATE_SHARE, true},
          Case{ElevatedShareEntry::BIND, false}, Case{ElevatedShareEntry::DELETE_SHARE, false}}) {
        FailNext(c.entry, E_ACCESSDENIED);  // the user refused the elevation, or the server failed
        EXPECT_EQ(c.create ? CreateShareWithObject("C:\\SETUP\\SCAN1", "SCAN1", REMARK)
                           : DeleteShareWithObject("SCAN1"),
                  PIX_ERR_FILEOPEN)
            << c.entry;
    }
    Entry<ElevatedShareStopProc>(ELEVATED_SHARE_STANDIN_STOP)();
    EXPECT_EQ(CreateShareWithObject("C:\\SETUP\\SCAN1", "SCAN1", REMARK), PIX_ERR_FILEOPEN) << "no server";
}

// This machine's Windows decides the route: the share object here, where Windows reports 6 or
// later and no WOW64; the texts are shared in upper case, the caller's texts changed with them.
TEST_F(ElevatedShareObject, TheRouteFollowsTheWindowsVersionAndTheTextsAreUpperCased) {
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    const bool vista = LOBYTE(LOWORD(GetVersion())) >= 6;
    const ShareRoute expected =
        !vista ? ShareRoute::ShareFunctions : (wow64 ? ShareRoute::SharingProgram : ShareRoute::ShareObject);
    ASSERT_EQ(ChooseShareRoute(), expected);
    if (expected != ShareRoute::ShareObject) GTEST_SKIP() << "the share object's route only";

    std::string path = "C:\\Setup\\scan1", share = "scan1";
    EXPECT_EQ(CreateNetworkShare(path, share, REMARK), 0);
    EXPECT_EQ(path, "C:\\SETUP\\SCAN1");
    EXPECT_EQ(share, "SCAN1");
    EXPECT_EQ(DeleteNetworkShare("scan1"), 0);
    const std::vector<ElevatedShareCall> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_STREQ(calls[1].path, "C:\\SETUP\\SCAN1");
    EXPECT_STREQ(calls[1].share, "SCAN1");
    EXPECT_STREQ(calls[3].share, "scan1") << "the name to remove is passed as given";
}

TEST(ShareRoutes, AMissingSharingProgramIsAFileError) {
    const std::string program = SharingProgramPath();
    const std::string away = program + ".away";
    ASSERT_TRUE(MoveFileA(program.c_str(), away.c_str())) << program;
    const int32_t created = CreateShareWithProgram("C:\\SETUP\\SCAN1", "SCAN1", REMARK);
    const int32_t deleted = DeleteShareWithProgram("SCAN1");
    MoveFileA(away.c_str(), program.c_str());
    EXPECT_EQ(created, PIX_ERR_FILEOPEN);
    EXPECT_EQ(deleted, PIX_ERR_FILEOPEN);
}

// Wine's NETAPI32.DLL has NetShareAdd but shares nothing: its answer is the route's answer, and
// the removal's answer is not examined.
TEST(ShareRoutes, TheShareFunctionsAnswerWhatNetShareAddAnswers) {
    const int32_t created = CreateShareWithFunctions("C:\\SETUP\\SCAN1", "SCAN1", REMARK);
    EXPECT_NE(created, PIX_ERR_FILEOPEN) << "NETAPI32.DLL and its NetShareAdd were found";
    EXPECT_NE(created, 0) << "Wine shares nothing";
    EXPECT_EQ(DeleteShareWithFunctions("SCAN1"), 0);
}
