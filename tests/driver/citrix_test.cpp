// The Citrix channel through PixMain: an instance in the session opens "Citrix"; the WFAPI.DLL
// stand-in plays the client engine towards the same module's client end, which loads the driver
// a second time through the ISIS runtime and serves its device.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "testdriver/test_tag_ids.h"
#include "wfapi/wfapi_standin.h"

namespace {

class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : m_name(name) {
        SetEnvironmentVariableA(name, value);
    }
    ~EnvironmentSetting() { SetEnvironmentVariableA(m_name, nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* m_name;
};

// The stand-in, loaded by the test as the driver loads it, and put back as it was.
class WfapiStandin {
public:
    WfapiStandin() : m_module(LoadLibraryA(WFAPI_STANDIN_LIBRARY)) {
        EXPECT_NE(m_module, nullptr);
        if (m_module) Entry<StandinResetProc>(STANDIN_RESET)();
    }
    ~WfapiStandin() {
        if (!m_module) return;
        Entry<WfapiDetachClientProc>(WFAPI_DETACH_CLIENT)();
        Entry<StandinResetProc>(STANDIN_RESET)();
        FreeLibrary(m_module);
    }
    WfapiStandin(const WfapiStandin&) = delete;
    WfapiStandin& operator=(const WfapiStandin&) = delete;

    template <class Proc>
    Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    std::vector<WfapiCall> CallsOf(int32_t entry) const {
        std::vector<WfapiCall> found;
        const int32_t count = Entry<StandinCallCountProc>(STANDIN_CALL_COUNT)();
        const auto get = Entry<WfapiGetCallProc>(STANDIN_GET_CALL);
        for (int32_t i = 0; i < count; ++i) {
            WfapiCall call{};
            if (get(i, &call) == 0 && call.entry == entry) found.push_back(call);
        }
        return found;
    }

private:
    HMODULE m_module;
};

// The sum of what the served device reads for a command of `bytes` bytes.
int32_t ServedSum(int32_t bytes) {
    int32_t sum = 0;
    for (int32_t i = 0; i < bytes; ++i)
        sum += (test_tags::DEVICE_READ_OPCODE + test_tags::DEVICE_READ_STEP * i) % 256;
    return sum;
}

}  // namespace

TEST(CitrixDriver, ACommandReachesTheServedInstanceAndCloseShutsTheSessionDown) {
    EnvironmentSetting citrixDriver(test_tags::CITRIX_DRIVER_VARIABLE, "1");
    // Both instances start on the simulated device of the settings; the session's instance
    // then opens "Citrix".
    CommonSetscan setscan;
    setscan.Write("TESTDRV", "Model", test_tags::MODEL);
    setscan.Write("TESTDRV", "Connection", "None");
    WfapiStandin wfapi;
    wfapi.Entry<WfapiSetSessionProc>(WFAPI_SET_SESSION)(1);

    isishost::DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    isishost::DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);

    int32_t procedures = 0;
    ASSERT_EQ(driver.GetLong(test_tags::CITRIX_PROCEDURES, 0, procedures), 0);
    ASSERT_NE(procedures, 0);
    ASSERT_EQ(wfapi.Entry<WfapiAttachClientProc>(WFAPI_ATTACH_CLIENT)(
                  reinterpret_cast<const CitrixVirtualDriverTable*>(static_cast<uintptr_t>(procedures)),
                  WFAPI_STANDIN_MAX_WRITE),
              0);

    // Twice: a session that Close shut down leaves the served instance ready for the next.
    for (int32_t bytes : {3000, 10}) {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(driver.SetAscii(test_tags::DEVICE_OPEN, "Citrix"), 0);
        ASSERT_EQ(driver.SetLong(test_tags::DEVICE_COMMAND, 0, bytes), 0);
        int32_t sum = 0;
        ASSERT_EQ(driver.GetLong(test_tags::DEVICE_COMMAND, 0, sum), 0);
        EXPECT_EQ(sum, ServedSum(bytes)) << "the served device's bytes came back";
        EXPECT_EQ(driver.SetLong(test_tags::DEVICE_CLOSE, 0, 1), 0);
    }

    const auto opened = wfapi.CallsOf(WfapiEntry::CHANNEL_OPEN);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_STREQ(opened[0].name, "WBHOJKL") << "the name both ends make of TESTDRV";
    EXPECT_NE(opened[0].result, 0);
    wfapi.Entry<WfapiDetachClientProc>(WFAPI_DETACH_CLIENT)();
    EXPECT_EQ(driver.Unload(), 0);
}
