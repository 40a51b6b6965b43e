#pragma once
// A flag of each thread, in a thread-local storage slot that the flag allocates and frees: the
// compiler's thread_local would keep a slot of the process for ever after the module unloads.
// Without a slot (the process has none left) the flag reads as set, so a guard built on it
// refuses rather than recursing.

#include <windows.h>

class ThreadFlag {
public:
    ThreadFlag() noexcept : m_slot(TlsAlloc()) {}
    ~ThreadFlag() {
        if (m_slot != TLS_OUT_OF_INDEXES) TlsFree(m_slot);
    }
    ThreadFlag(const ThreadFlag&) = delete;
    ThreadFlag& operator=(const ThreadFlag&) = delete;

    bool IsSet() const noexcept { return m_slot == TLS_OUT_OF_INDEXES || TlsGetValue(m_slot) != nullptr; }
    void Set(bool value) noexcept {
        if (m_slot != TLS_OUT_OF_INDEXES) TlsSetValue(m_slot, value ? this : nullptr);
    }

private:
    DWORD m_slot;
};
