// A seeded random host of our own over the whole message set but the dialogs: messages in any
// order, one or two instances of the driver in the process, hostile values and names, and
// buffers that end where the next page of memory may not be touched. Every call runs under the
// watchdog; no answer may claim more bytes than the host asked for, and after each run a new
// instance in the same process scans a clean duplex batch whole and in order.
//
// HOSTILE_HOST_RUNS (default 4) and HOSTILE_HOST_SEED (default 1) in the environment set how
// many runs and from which seed (run n uses seed + n); HOSTILE_HOST_CALLS (default 60) the calls
// of a run, 0 for the load and unload alone, to tell the driver's holdings from the random
// calls'. Long runs print what the process holds every 100 runs. Each run loads the driver up to three
// times, so a long run by hand is kept within the loads one process holds, for example:
//   HOSTILE_HOST_RUNS=30 HOSTILE_HOST_SEED=100 ./dev wine build/tests/model_hostile_host_tests.exe
//   --gtest_filter='HostileRandomHost.*'

#include <windows.h>
#include <psapi.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "environment.h"
#include "model_scan.h"
#include "watchdog.h"

namespace {

using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr DWORD CALL_LIMIT_MS = 60000;
constexpr uint32_t CALLS_PER_RUN = 60;
constexpr uint32_t REPORT_EVERY_RUNS = 100;
// The message's count of a data request is its low half.
constexpr uint16_t DATA_SIZES[] = {1, 7, 4096, 8192, 65535};

// Tags a host talks about, the side selector and the scan's own among them.
constexpr uint16_t TAGS[] = {256, 257, 258, 259, 262, 266, 274, 276, 277, 282, 283, 284, 286, 287,
                             1280, 1281, 1282, 1283, 1284, 1290, 1293, 1294, 1300, 1301, 1404,
                             1447, 1448, 1690, 1707, 1708, 5361, 0, 4711};
constexpr int32_t LONGS[] = {0, 1, -1, 2, 3, 4, 100, 300, 600, 2147483647, -2147483647 - 1, 12345};
const char* const TEXTS[] = {"", "A4 - 210 x 297 mm", "no such choice", "-1", "2147483647", "1/0",
                             "Letter - 8.5 x 11 in", "%s%s%s%n"};

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// A buffer of `size` bytes whose last byte is the last of a page; the page after it may not
// be touched, so a driver that writes past what it was given fails at once.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size) : m_size(size) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        m_pages = (size + page - 1) / page + 1;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(m_base + (m_pages - 1) * page, page, PAGE_NOACCESS, &old);
        m_data = m_base + (m_pages - 1) * page - size;
    }
    ~GuardedBuffer() { VirtualFree(m_base, 0, MEM_RELEASE); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    uint8_t* Data() { return m_data; }
    size_t Size() const { return m_size; }

private:
    size_t m_size;
    size_t m_pages = 0;
    uint8_t* m_base = nullptr;
    uint8_t* m_data = nullptr;
};

int32_t TagParam(uint16_t tag, uint16_t index) { return static_cast<int32_t>(tag | (static_cast<uint32_t>(index) << 16)); }

class RandomHost {
public:
    RandomHost(const isishost::DriverModule& module, CallWatchdog& watchdog, uint32_t seed, uint32_t calls)
        : m_module(module), m_watchdog(watchdog), m_random(seed), m_calls(calls) {}

    void Run() {
        const int sheets = Pick(1, 4);
        VirtualScanner scanner("[Feeder]\r\nSheets=" + std::to_string(sheets) + "\r\n");
        m_tagFile = TempFile("km772ztp-random-host.ini");
        std::ofstream(m_tagFile, std::ios::binary | std::ios::trunc)
            << "[Hostile]\r\nBinaryResolution=2147483647\r\nNoiseNumber=1/0\r\nXResolution=1/0\r\n"
            << "Window.Length=0\r\nPageSize=no such size\r\n";
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_tagFile.c_str());
        m_pipes[0].AnswerTagsWith(PickOf<int32_t>({0, 0, 12345, PIX_ERR_PARAM}));
        m_pipes[1].AnswerTagsWith(0);
        LoadInstance(0);
        for (uint32_t call = 0; call < m_calls; ++call) Step();
        for (auto& instance : m_instances) {
            if (instance) m_watchdog("PIX_DRV_EDRIVER at the end of the run", [&] { return instance->Unload(); });
            instance.reset();
        }
        DeleteFileA(m_tagFile.c_str());
    }

    const std::string& Trail() const { return m_trail; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <class T>
    T PickOf(std::initializer_list<T> values) {
        return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1));
    }
    template <class T, size_t N>
    T PickFrom(const T (&values)[N]) {
        return values[Pick(0, static_cast<int>(N) - 1)];
    }

    void LoadInstance(size_t slot) {
        auto instance = std::make_unique<isishost::DriverInstance>(m_module);
        const ChainEntry& row = m_pipes[slot].Row();
        if (m_watchdog("PIX_DRV_NDRIVER", [&] { return instance->Load(); }) < 0) return;
        m_watchdog("PIX_DRV_SDRIVER", [&] { return instance->Start(); });
        instance->Send(PIX_DRV_SETNEXT, ValueOf(&row), 0);
        m_instances[slot] = std::move(instance);
    }

    // One call of the host: a message to one of its instances, or an instance made or ended.
    void Step() {
        const size_t slot = Pick(0, 3) == 0 ? 1 : 0;
        if (!m_instances[slot]) {
            m_trail += "load " + std::to_string(slot) + "; ";
            LoadInstance(slot);
            return;
        }
        isishost::DriverInstance& driver = *m_instances[slot];
        const uint16_t tag = PickFrom(TAGS);
        const uint16_t index = static_cast<uint16_t>(PickOf<int>({0, 0, 1, 0xFFFF}));
        char name[96];
        auto send = [&](const char* what, uint32_t message, int32_t lParam1, int32_t lParam2) {
            snprintf(name, sizeof name, "%s (instance %u, tag %u)", what, static_cast<unsigned>(slot), tag);
            m_trail += std::string(name) + "; ";
            return m_watchdog(name, [&] { return driver.Send(message, lParam1, lParam2); });
        };
        switch (Pick(0, 22)) {
            case 0:
            case 1: {
                const uint16_t size = PickFrom(DATA_SIZES);
                GuardedBuffer buffer(size);
                const int32_t result = send("PIX_DRV_DATA", PIX_DRV_DATA, size, ValueOf(buffer.Data()));
                EXPECT_LE(result, static_cast<int32_t>(size)) << "a data request answered more bytes than it asked for";
                break;
            }
            case 2:
                send("PIX_DRV_SPAGE", PIX_DRV_SPAGE, 0, 0);
                break;
            case 3:
                send("PIX_DRV_FORWARD", PIX_DRV_FORWARD, 0, 0);
                break;
            case 4:
                send("end message", PickOf<uint32_t>({PIX_DRV_EZONE, PIX_DRV_EPAGE, PIX_DRV_ESTACK}), 0, 0);
                break;
            case 5: {
                GuardedBuffer answer(sizeof(int32_t));
                send("PIX_DRV_STACK", PIX_DRV_STACK, PickOf<int>({0, 1, 0xFFFF}), ValueOf(answer.Data()));
                break;
            }
            case 6:
                send("PIX_DRV_SCANAHEADCLEAR", PIX_DRV_SCANAHEADCLEAR, 0, 0);
                break;
            case 7:
                send("PIX_DRV_SDRIVER", PIX_DRV_SDRIVER, 0, 0);
                break;
            case 8:
                send("PIX_TAG_SET_LONG", PIX_TAG_SET_LONG, TagParam(tag, index), PickFrom(LONGS));
                break;
            case 9: {
                GuardedBuffer value(sizeof(int32_t));
                send("PIX_TAG_GET_LONG", PIX_TAG_GET_LONG, TagParam(tag, index), ValueOf(value.Data()));
                break;
            }
            case 10: {
                const isishost::Rational value{PickFrom(LONGS), PickOf<int32_t>({1, 0, -1, 7})};
                send("PIX_TAG_SET_RATIONAL", PIX_TAG_SET_RATIONAL, TagParam(tag, index), ValueOf(&value));
                break;
            }
            case 11: {
                const std::string text = PickFrom(TEXTS);
                GuardedBuffer value(text.size() + 1);
                memcpy(value.Data(), text.c_str(), text.size() + 1);
                send("PIX_TAG_SET_ASCII", PIX_TAG_SET_ASCII, TagParam(tag, 0), ValueOf(value.Data()));
                break;
            }
            case 12: {
                const uint16_t size = static_cast<uint16_t>(PickOf<int>({1, 2, 16, 512}));
                GuardedBuffer text(size);
                send("PIX_TAG_GET_ASCII", PIX_TAG_GET_ASCII, TagParam(tag, size), ValueOf(text.Data()));
                break;
            }
            case 13:
                send("PIX_TAG_SET_LENGTH", PIX_TAG_SET_LENGTH, tag, PickOf<int32_t>({0, 1, 2, 3, -1, 100000}));
                break;
            case 14: {
                GuardedBuffer value(sizeof(int32_t));
                send("PIX_TAG_GET_LENGTH", PIX_TAG_GET_LENGTH, tag, ValueOf(value.Data()));
                break;
            }
            case 15: {
                GuardedBuffer count(sizeof(uint16_t));
                const uint32_t message = PickOf<uint32_t>({PIX_CHOICE_GET_COUNT, PIX_CHOICE_GET_ASCII_LEN,
                                                           PIX_TAG_GET_TYPE, PIX_TAG_GET_AFFECT_COUNT});
                send("choice or type read", message, TagParam(tag, index), ValueOf(count.Data()));
                break;
            }
            case 16: {
                GuardedBuffer value(sizeof(int32_t));
                send("PIX_CHOICE_GET_LONG", PIX_CHOICE_GET_LONG, TagParam(tag, index), ValueOf(value.Data()));
                break;
            }
            case 17:
                send("value stack", PickOf<uint32_t>({PIX_TAG_SAVE_VALUE, PIX_TAG_RESTORE_VALUE, PIX_TAG_FLUSH_VALUE}),
                     tag, 0);
                break;
            case 18:
                send("PIX_TAG_SET_DEFAULT", PIX_TAG_SET_DEFAULT, tag, 0);
                break;
            case 19:
                send("PIX_TAG_RESTORE_FILE", PIX_TAG_RESTORE_FILE, ValueOf("Hostile"), ValueOf(m_tagFile.c_str()));
                break;
            case 20:
                send("PIX_CHOICE_MODIFY_LONG", PIX_CHOICE_MODIFY_LONG, TagParam(tag, static_cast<uint16_t>(Pick(0, 7))),
                     PickFrom(LONGS));
                break;
            case 21: {
                GuardedBuffer text(128);
                send("PIX_DRV_GET_STRING", PIX_DRV_GET_STRING, PickOf<int32_t>({PIX_ERR_NOPAGE, 0, 12345, -1}),
                     ValueOf(text.Data()));
                break;
            }
            default:
                m_trail += "unload " + std::to_string(slot) + "; ";
                m_watchdog("PIX_DRV_EDRIVER", [&] { return driver.Unload(); });
                m_instances[slot].reset();
                break;
        }
    }

    const isishost::DriverModule& m_module;
    CallWatchdog& m_watchdog;
    std::mt19937 m_random;
    uint32_t m_calls;
    std::array<isishost::HostPipe, 2> m_pipes;
    std::array<std::unique_ptr<isishost::DriverInstance>, 2> m_instances;
    std::string m_tagFile;
    std::string m_trail;
};

// What the process holds after a run: its private bytes, and the number a new kernel handle
// gets, which grows with every handle left open (the lowest free number is given out).
struct ProcessHoldings {
    size_t privateBytes = 0;
    uintptr_t nextHandle = 0;
};

ProcessHoldings HoldingsNow() {
    ProcessHoldings holdings;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory))
        holdings.privateBytes = memory.PagefileUsage;  // Wine leaves PrivateUsage at 0
    const HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    holdings.nextHandle = reinterpret_cast<uintptr_t>(probe);
    CloseHandle(probe);
    return holdings;
}

class HostileRandomHost : public ModelDriverTest {
protected:
    CallWatchdog watchdog{CALL_LIMIT_MS};
};

TEST_F(HostileRandomHost, NoCrashHangOrFalseAnswerAndTheNextBatchIsWhole) {
    const uint32_t runs = EnvironmentNumber("HOSTILE_HOST_RUNS", 4);
    const uint32_t seed = EnvironmentNumber("HOSTILE_HOST_SEED", 1);
    const uint32_t calls = EnvironmentNumber("HOSTILE_HOST_CALLS", CALLS_PER_RUN);
    // Taken after the first run, once the process's caches are filled, and after the last.
    ProcessHoldings first, last;
    for (uint32_t run = 0; run < runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed + run));
        watchdog.SetContext("seed " + std::to_string(seed + run) + ": ");
        RandomHost host(module, watchdog, seed + run, calls);
        host.Run();
        SCOPED_TRACE(host.Trail());

        auto session = watchdog("the clean batch's load and start",
                                [&] { return std::make_unique<ScanSession>(module, ""); });
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.duplex = true;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = watchdog("the clean batch", [&] { return session->ReadBatch(); });
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        session.reset();
        if (HasFailure()) break;
        (run == 0 ? first : last) = HoldingsNow();
        if (run > 0 && (run + 1) % REPORT_EVERY_RUNS == 0)
            printf("after run %u: private bytes %zu, next handle %#zx\n", run + 1, last.privateBytes,
                   static_cast<size_t>(last.nextHandle));
    }
    if (runs > 1 && !HasFailure()) {
        const double perRun = (static_cast<double>(last.privateBytes) - static_cast<double>(first.privateBytes)) /
                              (runs - 1);
        printf("after run 1 -> run %u: private bytes %zu -> %zu (%+.0f a run), next handle %#zx -> %#zx\n", runs,
               first.privateBytes, last.privateBytes, perRun, static_cast<size_t>(first.nextHandle),
               static_cast<size_t>(last.nextHandle));
        RecordProperty("private_bytes_per_run", std::to_string(perRun));
    }
}

}  // namespace
