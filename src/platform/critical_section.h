#pragma once
// The owner of a critical section, and the guard that holds it for a scope.
//
// Threads: the object that owns a critical section makes it and deletes it while no other
// thread can reach it; between the two, any thread may enter it through a Guard, one at a time,
// and a thread may enter again what it holds already.
//
// It is also a standard lockable (lock, unlock, try_lock), for std::lock_guard and for
// std::unique_lock where a scope lets go early or waits on a condition: the modules are built
// with the compiler's Win32 thread model, whose C++ library has no std::mutex.

#include <windows.h>

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    // A thread that finds the section taken tries `spinCount` times before it sleeps.
    explicit CriticalSection(DWORD spinCount) { InitializeCriticalSectionAndSpinCount(&m_section, spinCount); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Holds the section from construction until the end of the scope.
    class Guard {
    public:
        explicit Guard(CriticalSection& lock) : m_lock(lock) { EnterCriticalSection(&m_lock.m_section); }
        ~Guard() { LeaveCriticalSection(&m_lock.m_section); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CriticalSection& m_lock;
    };

    void lock() noexcept { EnterCriticalSection(&m_section); }
    bool try_lock() noexcept { return TryEnterCriticalSection(&m_section) != FALSE; }
    void unlock() noexcept { LeaveCriticalSection(&m_section); }

    // For SleepConditionVariableCS.
    CRITICAL_SECTION* native_handle() noexcept { return &m_section; }

private:
    CRITICAL_SECTION m_section;
};
