#pragma once
// A folder moved aside for a test and put back as it was after it: whatever the test left in its
// place is deleted first.

#include <windows.h>

#include <string>

inline bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes a folder and everything in it, read-only files too.
inline void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // The profile functions may hold the file: they drop it when given only its name.
                WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

class FolderAside {
public:
    explicit FolderAside(std::string folder) : m_folder(std::move(folder)), m_aside(m_folder + ".aside") {
        RemoveTree(m_aside);
        if (PathExists(m_folder)) m_moved = MoveFileA(m_folder.c_str(), m_aside.c_str()) != FALSE;
    }
    ~FolderAside() {
        RemoveTree(m_folder);
        if (m_moved) MoveFileA(m_aside.c_str(), m_folder.c_str());
    }
    FolderAside(const FolderAside&) = delete;
    FolderAside& operator=(const FolderAside&) = delete;

    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_aside;
    bool m_moved = false;
};
