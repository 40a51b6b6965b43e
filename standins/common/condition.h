#pragma once
// A condition over a CriticalSection, waited on through a std::unique_lock of it: the stand-ins
// are built with the compiler's Win32 thread model, which has no std::condition_variable.

#include <windows.h>

#include <chrono>
#include <mutex>

#include "platform/critical_section.h"

class Condition {
public:
    Condition() noexcept { InitializeConditionVariable(&m_condition); }
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    template <class Ready>
    void wait(std::unique_lock<CriticalSection>& lock, Ready ready) {
        while (!ready()) SleepConditionVariableCS(&m_condition, lock.mutex()->native_handle(), INFINITE);
    }
    // What `ready` answers at the end: false only when the time ran out first.
    template <class Ready>
    bool wait_for(std::unique_lock<CriticalSection>& lock, std::chrono::milliseconds timeout, Ready ready) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + timeout;
        while (!ready()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return ready();
            SleepConditionVariableCS(&m_condition, lock.mutex()->native_handle(),
                                     static_cast<DWORD>(left.count()));
        }
        return true;
    }
    void notify_all() noexcept { WakeAllConditionVariable(&m_condition); }

private:
    CONDITION_VARIABLE m_condition;
};
