#pragma once
// Owners of the kernel objects the driver acquires: handles (events, semaphores, mutexes,
// threads, processes, files, snapshots), file searches, loaded modules and registry keys. Each
// gives its object back when it goes, whatever leaves the scope.
//
// Empty handles: the system answers a failed creation with null from most calls and with
// INVALID_HANDLE_VALUE from CreateFile, FindFirstFile and CreateToolhelp32Snapshot. A handle
// owner takes both for "none": it holds null instead of INVALID_HANDLE_VALUE, so that testing
// the owner is the one test of success whichever call made the handle, and nothing ever closes
// INVALID_HANDLE_VALUE. (That value is also the pseudo-handle of the current process, which is
// never owned.)
//
// Threads: an owner belongs to whoever holds it; one thread at a time may reset or move it,
// while any thread may use the handle it holds.

#include <windows.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// `Close` gives a held handle back.
template <class Close>
class BasicOwnedHandle {
public:
    BasicOwnedHandle() noexcept = default;
    explicit BasicOwnedHandle(HANDLE handle) noexcept : m_handle(Held(handle)) {}
    BasicOwnedHandle(BasicOwnedHandle&& other) noexcept : m_handle(other.release()) {}
    BasicOwnedHandle& operator=(BasicOwnedHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~BasicOwnedHandle() { reset(); }
    BasicOwnedHandle(const BasicOwnedHandle&) = delete;
    BasicOwnedHandle& operator=(const BasicOwnedHandle&) = delete;

    // Null when empty, never INVALID_HANDLE_VALUE.
    HANDLE get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }
    friend bool operator==(const BasicOwnedHandle& owner, std::nullptr_t) noexcept { return !owner; }
    // The caller owns the handle from then on.
    HANDLE release() noexcept { return std::exchange(m_handle, nullptr); }
    void reset(HANDLE handle = nullptr) noexcept {
        if (const HANDLE previous = std::exchange(m_handle, Held(handle))) Close{}(previous);
    }

private:
    static HANDLE Held(HANDLE handle) noexcept { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

    HANDLE m_handle = nullptr;
};

// Any handle that CloseHandle gives back.
struct HandleClose {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using OwnedHandle = BasicOwnedHandle<HandleClose>;

// A search of FindFirstFile, ended by FindClose.
struct FindHandleClose {
    void operator()(HANDLE search) const noexcept { FindClose(search); }
};
using OwnedFindHandle = BasicOwnedHandle<FindHandleClose>;

// A module of LoadLibrary or LoadLibraryEx (also one loaded as a data file); null when none.
struct LibraryFree {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using OwnedLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFree>;

// An opened or created registry key; null when none.
struct RegistryKeyClose {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using OwnedRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyClose>;
