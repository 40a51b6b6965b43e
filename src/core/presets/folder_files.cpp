/*
 * Lists and deletes the files directly inside a folder; DeleteFolderFiles does its work as a
 * visitor of ForEachFileIn, so it passes over the same subfolders and dot names.
 */
#include "core/presets/folder_files.h"

#include <windows.h>

#include "platform/kernel_handles.h"

namespace {

// "C:\Presets" has 10 characters and is refused; one more character would pass.
constexpr size_t SHORTEST_DELETABLE_FOLDER = 11;

}  // namespace

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DeleteUnprotectedFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Asked first: a process of the system's administrator may delete a read-only file.
    if (attributes & FILE_ATTRIBUTE_READONLY) return false;
    return DeleteFileA(path.c_str()) != FALSE;
}

bool ForEachFileIn(const std::string& folder, const std::function<void(const WIN32_FIND_DATAA&)>& visit,
                   const char* pattern) {
    WIN32_FIND_DATAA found{};
    const HANDLE first = FindFirstFileA((folder + '\\' + pattern).c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    const OwnedFindHandle search(first);
    do {
        // In a do-while loop, continue still runs the condition, so a skipped entry moves the
        // search on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (found.cFileName[0] == '.') continue;
        visit(found);
    } while (FindNextFileA(search.get(), &found));
    // FindNextFileA also ends the loop when it fails; only this code means the whole folder was
    // seen.
    return GetLastError() == ERROR_NO_MORE_FILES;
}

void DeleteFolderFiles(const std::string& folder, ReadOnlyFiles readOnly) {
    if (folder.empty() || folder.front() == '\\' || folder.back() == '\\') return;
    if (folder.size() < SHORTEST_DELETABLE_FOLDER) return;
    ForEachFileIn(folder, [&](const WIN32_FIND_DATAA& file) {
        const std::string path = folder + '\\' + file.cFileName;
        if (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            if (readOnly == ReadOnlyFiles::Keep) return;
            // DeleteFileA refuses a read-only file, so that attribute is cleared first and the
            // others are kept.
            SetFileAttributesA(path.c_str(), file.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        }
        DeleteFileA(path.c_str());
    });
}
