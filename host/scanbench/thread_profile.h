#pragma once
// Where a batch's time goes, thread by thread, seen from outside the driver: a sampling thread
// stops every other thread of the process every millisecond or so, notes where it stands, and
// lets it go on. Each sample counts as waiting (the thread is in one of the system's waits),
// copying (in the C runtime, where the memory moves are), converting (in code of the driver, of
// the libraries it calls or of the host) or system (anywhere else: the system's DLLs and the
// calls into it, such as setting an event). A system call is known by the nearest export of the
// system library at or below the address.
//
// Threads: Start, Stop and the results belong to one thread; the sampler is a thread of its
// own. Only the sampler suspends anything, and it allocates nothing while a thread is stopped
// (the stopped thread may hold the heap's lock).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scanbench {

// One thread's share of the batch, in milliseconds.
struct ThreadShare {
    std::string startModule;  // the module its start address lies in
    uint32_t firstTick = 0;   // when it was first seen; 0 for a thread there at the start
    double lifeMs = 0;        // its life within the profile
    double waitingMs = 0, systemMs = 0, copyingMs = 0, convertingMs = 0;
    uint32_t samples = 0;
    bool mainThread = false;
    // The converting time by module, most first.
    std::vector<std::pair<std::string, double>> convertingByModule;
};

class ThreadProfile {
public:
    ThreadProfile();
    ~ThreadProfile();
    ThreadProfile(const ThreadProfile&) = delete;
    ThreadProfile& operator=(const ThreadProfile&) = delete;

    void Start();
    // Stops sampling; the threads are then in the order they were created.
    std::vector<ThreadShare> Stop();

private:
    struct Watched;
    enum class Place { Waiting, System, Copying, Converting };

    static DWORD WINAPI SamplerEntry(void* self);
    void Sample();
    void FindNewThreads();
    void Watch(DWORD id);
    void LoadModules();
    Place PlaceOf(DWORD address) const;
    std::string ModuleOf(DWORD address) const;

    struct Module {
        DWORD base = 0, end = 0;
        std::string name;
        bool system = false;
    };
    std::vector<Module> m_modules;
    // The system library's exports by address, each up to the next, with what a sample in it
    // counts as.
    std::vector<std::pair<DWORD, Place>> m_systemCalls;

    std::vector<std::unique_ptr<Watched>> m_threads;
    HANDLE m_sampler = nullptr;
    HANDLE m_stop = nullptr;
    uint32_t m_ticks = 0;  // written by the sampler, read after it has ended
    LARGE_INTEGER m_startCount{};
};

}  // namespace scanbench
