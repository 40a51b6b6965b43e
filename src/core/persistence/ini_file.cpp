#include "core/persistence/ini_file.h"

#include <windows.h>

#include "platform/kernel_handles.h"

bool CanWriteIniFile(const char* file) {
    if (file == nullptr || file[0] == '\0') return false;
    // Asked first: a process of the system's administrator may open a read-only file for writing.
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    const OwnedHandle handle(CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(handle);
}

void FlushIniFile(const char* file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file); }
