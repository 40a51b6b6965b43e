// A host that keeps the driver module loaded and makes an instance for every batch: the
// instances come and go, and once the first of them have filled the process's caches, what the
// process's heaps hold stays where it was. The runtime's stand-ins have their journals emptied
// before each measurement (process_holdings.h).
//
// INSTANCE_CYCLES in the environment sets how many instances are measured (default 200).

#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include "environment.h"
#include "model_scan.h"
#include "process_holdings.h"

namespace {

using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr uint32_t CYCLES = 200;
// Instances before the first measurement, which fill the caches of the system and the runtime.
constexpr uint32_t WARM_UP_CYCLES = 20;
// What an instance may leave on average: a table that grows once in the measured cycles stays
// under it, a block that every instance leaves behind does not.
constexpr size_t MOST_BYTES_A_CYCLE = 64;
constexpr int32_t DUPLEX_SIDES = 6;  // the virtual scanner's three sheets

size_t PagefileBytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    return GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory) ? memory.PagefileUsage : 0;
}

class InstanceCycles : public ModelDriverTest {
protected:
    // One instance's life: loaded, started, a duplex batch read whole, ended.
    void Cycle() {
        ScanSession session(module, "");
        ASSERT_TRUE(session.Loaded());
        BatchSetup setup;
        setup.duplex = true;
        ASSERT_EQ(session.Configure(setup), 0);
        const Batch batch = session.ReadBatch();
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(batch.pages.size(), static_cast<size_t>(DUPLEX_SIDES));
    }

    size_t Measure() {
        ForgetRuntimeStandinCalls();
        return LiveHeapBytes();
    }
};

TEST_F(InstanceCycles, WithTheModuleHeldLeaveTheHeapsAsTheyWere) {
    const uint32_t cycles = EnvironmentNumber("INSTANCE_CYCLES", CYCLES);
    for (uint32_t i = 0; i < WARM_UP_CYCLES && !HasFailure(); ++i) Cycle();
    ASSERT_FALSE(HasFailure());
    const size_t before = Measure();
    const size_t pagefileBefore = PagefileBytes();
    for (uint32_t i = 0; i < cycles && !HasFailure(); ++i) Cycle();
    ASSERT_FALSE(HasFailure());
    const size_t after = Measure();
    const double perCycle = (static_cast<double>(after) - static_cast<double>(before)) / cycles;
    printf("%u instances: live heap bytes %zu -> %zu (%+.0f a cycle), private bytes %zu -> %zu\n", cycles,
           before, after, perCycle, pagefileBefore, PagefileBytes());
    EXPECT_LE(after, before + MOST_BYTES_A_CYCLE * cycles);
}

}  // namespace
