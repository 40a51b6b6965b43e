#pragma once
// The owner of a critical section, and the guard that holds it for a scope.
//
// Threads: the object that owns a critical section makes it and deletes it while no other
// thread can reach it; between the two, any thread may enter it through a Guard, one at a time,
// and a thread may enter again what it holds already.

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

private:
    CRITICAL_SECTION m_section;
};
