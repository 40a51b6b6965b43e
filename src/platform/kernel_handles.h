#pragma once
// Owners of the kernel handles and modules that the driver acquires.

#include <windows.h>

#include <memory>
#include <type_traits>

struct KernelHandleClose {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, KernelHandleClose>;

struct LibraryClose {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using OwnedLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryClose>;
