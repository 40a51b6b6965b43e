// The parts of the C++ runtime's support that every module of this project supplies itself, so
// that an unload gives back everything its load took: a host may load and unload a module for
// every batch for as long as it runs. Linked into every module.
//
// The modules are built with the compiler's Win32 thread model, whose thread library keeps
// nothing per thread. Three parts of the runtime keep something of a module for the rest of the
// process:
// - the record of each thread's exceptions in flight (the C++ ABI's __cxa_get_globals), kept
//   in emulated thread-local storage, whose slot the runtime never frees;
// - the guards of function-local statics (the ABI's __cxa_guard_*), which share a lock whose
//   semaphore the runtime never closes;
// - the unwinder's registry of unwind records, whose lock does the same (unwind_table.cpp).
// This file defines the first two over a fiber storage slot that the module frees as it
// unloads, and over a slim lock and a condition, which hold no handle. The linker then takes
// no part of the runtime that defines them.
//
// Threads: any thread may throw or reach a function-local static first; the host's thread
// loads and unloads the module.

#include <windows.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {
// Meant for memory checkers and declared in no header, but GCC 12's runtime has no other way
// to give back the emergency exception pool that it allocates as the module loads.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// A thread's exceptions in flight: the two fields of the C++ ABI's __cxa_eh_globals, which the
// runtime reads and writes.
struct ThreadExceptions {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

void WINAPI FreeThreadExceptions(void* record) { std::free(record); }

// The slot is taken by the module's first static object, before any of its code can throw, and
// given back after its last static object is gone; freeing the slot frees every thread's
// record left in it.
class ModuleRuntime {
public:
    ModuleRuntime() {
        s_slot = FlsAlloc(&FreeThreadExceptions);
        std::atexit(&Release);
    }
    ModuleRuntime(const ModuleRuntime&) = delete;
    ModuleRuntime& operator=(const ModuleRuntime&) = delete;

    static ThreadExceptions* Record() noexcept {
        if (void* record = FlsGetValue(s_slot)) return static_cast<ThreadExceptions*>(record);
        // As with the runtime's own records: exception handling cannot go on without one.
        auto* record = static_cast<ThreadExceptions*>(std::calloc(1, sizeof(ThreadExceptions)));
        if (!record || !FlsSetValue(s_slot, record)) std::abort();
        return record;
    }

private:
    // Runs as the module unloads, and at the process's exit, where giving back is merely early.
    static void Release() {
        FlsFree(s_slot);
        s_slot = FLS_OUT_OF_INDEXES;
        __gnu_cxx::__freeres();
    }

    static inline DWORD s_slot = FLS_OUT_OF_INDEXES;
};

__attribute__((init_priority(101))) ModuleRuntime g_moduleRuntime;

// A function-local static's guard, as the ABI lays it out: the compiler's inline test reads the
// first byte (set once the object is made); the rest is the guard functions' own.
struct StaticGuard {
    uint8_t done;
    uint8_t pending;  // a thread is making the object
    uint16_t unused;
    DWORD makingThread;  // which one, to tell a recursive initialisation from a wait
};
static_assert(sizeof(StaticGuard) == sizeof(__cxxabiv1::__guard));

// One lock and one condition for every guard of the module: initialisations are rare and short.
SRWLOCK g_guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE g_guardChanged = CONDITION_VARIABLE_INIT;

StaticGuard& GuardOf(__cxxabiv1::__guard* guard) { return *reinterpret_cast<StaticGuard*>(guard); }

}  // namespace

namespace __cxxabiv1 {

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
    return reinterpret_cast<__cxa_eh_globals*>(ModuleRuntime::Record());
}

// The runtime dereferences what this answers, as it does the full one's.
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

// 1 when the calling thread is to make the object; 0 when it is made, once another thread
// making it has finished.
extern "C" int __cxa_guard_acquire(__guard* guard) {
    StaticGuard& state = GuardOf(guard);
    if (__atomic_load_n(&state.done, __ATOMIC_ACQUIRE)) return 0;
    AcquireSRWLockExclusive(&g_guardLock);
    // An object whose making reaches itself again can never be made.
    if (state.pending && state.makingThread == GetCurrentThreadId()) std::terminate();
    while (state.pending) SleepConditionVariableSRW(&g_guardChanged, &g_guardLock, INFINITE, 0);
    const bool make = !state.done;
    if (make) {
        state.pending = 1;
        state.makingThread = GetCurrentThreadId();
    }
    ReleaseSRWLockExclusive(&g_guardLock);
    return make ? 1 : 0;
}

extern "C" void __cxa_guard_release(__guard* guard) noexcept {
    StaticGuard& state = GuardOf(guard);
    AcquireSRWLockExclusive(&g_guardLock);
    __atomic_store_n(&state.done, 1, __ATOMIC_RELEASE);
    state.pending = 0;
    ReleaseSRWLockExclusive(&g_guardLock);
    WakeAllConditionVariable(&g_guardChanged);
}

// The making threw: the next thread to arrive tries again.
extern "C" void __cxa_guard_abort(__guard* guard) noexcept {
    StaticGuard& state = GuardOf(guard);
    AcquireSRWLockExclusive(&g_guardLock);
    state.pending = 0;
    ReleaseSRWLockExclusive(&g_guardLock);
    WakeAllConditionVariable(&g_guardChanged);
}

}  // namespace __cxxabiv1
