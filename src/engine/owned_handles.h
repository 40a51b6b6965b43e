#pragma once
// Owners of the Windows objects the engine acquires: each closes or frees its object when it
// goes, whatever leaves the scope.

#include <windows.h>

#include <memory>
#include <type_traits>

struct FileHandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
// A kernel object or file; CreateFile's INVALID_HANDLE_VALUE is held as "none" too.
using OwnedHandle = std::unique_ptr<void, FileHandleCloser>;
inline bool IsValid(const OwnedHandle& handle) { return handle && handle.get() != INVALID_HANDLE_VALUE; }

struct RegistryKeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using OwnedRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

struct ModuleFreer {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using OwnedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;
