#include "thread_profile.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace scanbench {

namespace {

constexpr DWORD SAMPLE_INTERVAL_MS = 1;
// NtQueryInformationThread's class for the address a thread was started at.
constexpr ULONG THREAD_START_ADDRESS_CLASS = 9;
using QueryThreadProc = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

// The C runtime: while pages go through, its memory moves are nearly all of what runs in it
// (the helpers its memcpy and memset hand big blocks to are not exported, so the module as a
// whole stands for them).
constexpr const char* COPYING_MODULE = "msvcrt.dll";
// The system library, whose system calls are its exports: a thread stopped in one of these
// waits, off the processor.
constexpr const char* SYSTEM_CALL_MODULE = "ntdll.dll";
constexpr const char* WAITS[] = {
    "WaitForSingleObject",         "WaitForMultipleObjects", "DelayExecution",
    "WaitForKeyedEvent",           "WaitForAlertByThreadId", "RemoveIoCompletion",
    "SignalAndWaitForSingleObject"};

// A system call is exported both as Nt... and as Zw...
bool IsWait(const char* exportName) {
    if (std::strncmp(exportName, "Nt", 2) != 0 && std::strncmp(exportName, "Zw", 2) != 0) return false;
    return std::any_of(std::begin(WAITS), std::end(WAITS),
                       [&](const char* wait) { return std::strcmp(exportName + 2, wait) == 0; });
}

bool SameName(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

}  // namespace

struct ThreadProfile::Watched {
    DWORD id = 0;
    HANDLE handle = nullptr;
    bool mainThread = false;
    bool ended = false;
    uint32_t firstTick = 0;  // the tick it was found at; 0 for a thread there at the start
    DWORD startAddress = 0;
    std::vector<DWORD> addresses;  // where the thread stood at each sample

    ~Watched() {
        if (handle) CloseHandle(handle);
    }
};

ThreadProfile::ThreadProfile() { m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr); }

ThreadProfile::~ThreadProfile() {
    if (m_sampler) Stop();
    CloseHandle(m_stop);
}

void ThreadProfile::LoadModules() {
    m_modules.clear();
    m_systemCalls.clear();
    HMODULE handles[512];
    DWORD needed = 0;
    const HANDLE process = GetCurrentProcess();
    if (!EnumProcessModules(process, handles, sizeof handles, &needed)) return;
    char systemFolder[MAX_PATH] = "";
    const UINT systemLength = GetSystemDirectoryA(systemFolder, sizeof systemFolder);
    const size_t count = std::min<size_t>(needed / sizeof(HMODULE), std::size(handles));
    for (size_t i = 0; i < count; ++i) {
        MODULEINFO info{};
        char path[MAX_PATH] = "", name[MAX_PATH] = "";
        if (!GetModuleInformation(process, handles[i], &info, sizeof info)) continue;
        GetModuleFileNameA(handles[i], path, sizeof path);
        GetModuleBaseNameA(process, handles[i], name, sizeof name);
        Module module;
        module.base = static_cast<DWORD>(reinterpret_cast<uintptr_t>(info.lpBaseOfDll));
        module.end = module.base + info.SizeOfImage;
        module.name = name;
        module.system = systemLength > 0 && _strnicmp(path, systemFolder, systemLength) == 0;
        m_modules.push_back(module);

        if (!SameName(module.name, SYSTEM_CALL_MODULE)) continue;
        // The module's exports, read from its image in memory.
        const auto* base = static_cast<const uint8_t*>(info.lpBaseOfDll);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& directory =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        if (directory.VirtualAddress == 0) continue;
        const auto* exports =
            reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
        const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
        const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
        for (DWORD n = 0; n < exports->NumberOfNames; ++n) {
            const DWORD rva = functions[ordinals[n]];
            // A forwarded export names another module's function: no code here.
            if (rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size) continue;
            const char* exportName = reinterpret_cast<const char*>(base + names[n]);
            m_systemCalls.emplace_back(module.base + rva,
                                       IsWait(exportName) ? Place::Waiting : Place::System);
        }
    }
    std::sort(m_systemCalls.begin(), m_systemCalls.end());
}

std::string ThreadProfile::ModuleOf(DWORD address) const {
    for (const Module& module : m_modules) {
        if (address >= module.base && address < module.end) return module.name;
    }
    return "an unknown place";
}

ThreadProfile::Place ThreadProfile::PlaceOf(DWORD address) const {
    const Module* found = nullptr;
    for (const Module& module : m_modules) {
        if (address >= module.base && address < module.end) found = &module;
    }
    if (found == nullptr) return Place::System;  // the system's own code outside any module
    if (SameName(found->name, COPYING_MODULE)) return Place::Copying;
    if (SameName(found->name, SYSTEM_CALL_MODULE)) {
        // The function an address lies in is the nearest export at or below it.
        auto next =
            std::upper_bound(m_systemCalls.begin(), m_systemCalls.end(), address,
                             [](DWORD a, const std::pair<DWORD, Place>& entry) { return a < entry.first; });
        if (next != m_systemCalls.begin() && std::prev(next)->first >= found->base)
            return std::prev(next)->second;
    }
    return found->system ? Place::System : Place::Converting;
}

void ThreadProfile::Watch(DWORD id) {
    static const auto query = reinterpret_cast<QueryThreadProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    const HANDLE handle =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, id);
    if (!handle) return;
    auto watched = std::make_unique<Watched>();
    watched->id = id;
    watched->handle = handle;
    watched->firstTick = m_ticks;
    if (query) query(handle, THREAD_START_ADDRESS_CLASS, &watched->startAddress, sizeof(DWORD), nullptr);
    m_threads.push_back(std::move(watched));
}

void ThreadProfile::FindNewThreads() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // Never the thread that looks: the sampler, or at the start the caller, watched already.
        if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId())
            continue;
        // A handle kept open keeps the thread's id from being given to another.
        if (std::any_of(m_threads.begin(), m_threads.end(),
                        [&](const auto& watched) { return watched->id == entry.th32ThreadID; }))
            continue;
        Watch(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
}

void ThreadProfile::Start() {
    m_threads.clear();
    m_ticks = 0;
    ResetEvent(m_stop);
    QueryPerformanceCounter(&m_startCount);
    Watch(GetCurrentThreadId());
    if (!m_threads.empty()) m_threads.back()->mainThread = true;
    FindNewThreads();
    m_sampler = CreateThread(nullptr, 0, &ThreadProfile::SamplerEntry, this, 0, nullptr);
}

DWORD WINAPI ThreadProfile::SamplerEntry(void* self) {
    auto& profile = *static_cast<ThreadProfile*>(self);
    while (WaitForSingleObject(profile.m_stop, SAMPLE_INTERVAL_MS) == WAIT_TIMEOUT) profile.Sample();
    return 0;
}

void ThreadProfile::Sample() {
    ++m_ticks;
    FindNewThreads();
    std::vector<DWORD> addresses(m_threads.size(), 0);
    for (size_t i = 0; i < m_threads.size(); ++i) {
        Watched& watched = *m_threads[i];
        if (watched.ended) continue;
        if (WaitForSingleObject(watched.handle, 0) == WAIT_OBJECT_0) {
            watched.ended = true;
            continue;
        }
        if (SuspendThread(watched.handle) == static_cast<DWORD>(-1)) continue;
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(watched.handle, &context)) addresses[i] = context.Eip;
        ResumeThread(watched.handle);
    }
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (addresses[i] != 0) m_threads[i]->addresses.push_back(addresses[i]);
    }
}

std::vector<ThreadShare> ThreadProfile::Stop() {
    SetEvent(m_stop);
    WaitForSingleObject(m_sampler, INFINITE);
    CloseHandle(m_sampler);
    m_sampler = nullptr;
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Every tick samples every live thread once: a sample stands for the tick's share of the
    // time, whatever the ticks' pace turned out to be.
    const double profileMs = 1000.0 * static_cast<double>(now.QuadPart - m_startCount.QuadPart) /
                             static_cast<double>(frequency.QuadPart);
    const double sampleMs = m_ticks ? profileMs / m_ticks : 0;
    // The modules as they are now: the driver loads some of its libraries for the batch.
    LoadModules();

    std::vector<ThreadShare> shares;
    for (const auto& watched : m_threads) {
        ThreadShare share;
        share.startModule = ModuleOf(watched->startAddress);
        share.mainThread = watched->mainThread;
        share.firstTick = watched->firstTick;
        uint32_t samples[4] = {};  // by Place
        std::map<std::string, uint32_t> converting;
        for (const DWORD address : watched->addresses) {
            const Place place = PlaceOf(address);
            ++samples[static_cast<int>(place)];
            if (place == Place::Converting) ++converting[ModuleOf(address)];
        }
        for (const auto& [module, count] : converting)
            share.convertingByModule.emplace_back(module, count * sampleMs);
        std::sort(share.convertingByModule.begin(), share.convertingByModule.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        share.samples = static_cast<uint32_t>(watched->addresses.size());
        share.lifeMs = share.samples * sampleMs;
        share.waitingMs = samples[static_cast<int>(Place::Waiting)] * sampleMs;
        share.systemMs = samples[static_cast<int>(Place::System)] * sampleMs;
        share.copyingMs = samples[static_cast<int>(Place::Copying)] * sampleMs;
        share.convertingMs = samples[static_cast<int>(Place::Converting)] * sampleMs;
        shares.push_back(share);
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const ThreadShare& a, const ThreadShare& b) { return a.firstTick < b.firstTick; });
    return shares;
}

}  // namespace scanbench
