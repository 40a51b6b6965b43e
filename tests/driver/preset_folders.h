#pragma once
// The test driver's preset folders (every scanner's, under Presets\TESTDRV), moved aside for a
// test and put back as they were after it, and what the tests read of the files in them.

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

inline std::string CommonIsisDriversFolder() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    return std::string(folder) + "\\ISIS Drivers";
}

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
                WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The names in a folder that begin with `prefix`.
inline std::set<std::string> NamesIn(const std::string& folder, const std::string& prefix = "") {
    std::set<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "\\" + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class SavedPresetFolders {
public:
    SavedPresetFolders()
        : m_folder(CommonIsisDriversFolder() + "\\Presets\\TESTDRV"), m_aside(m_folder + ".aside") {
        RemoveTree(m_aside);
        if (PathExists(m_folder)) m_moved = MoveFileA(m_folder.c_str(), m_aside.c_str()) != FALSE;
    }
    ~SavedPresetFolders() {
        RemoveTree(m_folder);
        if (m_moved) MoveFileA(m_aside.c_str(), m_folder.c_str());
    }
    SavedPresetFolders(const SavedPresetFolders&) = delete;
    SavedPresetFolders& operator=(const SavedPresetFolders&) = delete;

    // The folder of one scanner's presets; the test driver's scanner is "TESTDRV".
    std::string Folder(const std::string& scanner = "TESTDRV") const { return m_folder + "\\" + scanner; }
    std::string File(const std::string& fileName) const { return Folder() + "\\" + fileName; }
    // A key of a preset file's section "Preset"; "<none>" when it has none.
    std::string Read(const std::string& fileName, const char* key) const {
        char value[1024] = "";
        GetPrivateProfileStringA("Preset", key, "<none>", value, sizeof value, File(fileName).c_str());
        return value;
    }

private:
    std::string m_folder;
    std::string m_aside;
    bool m_moved = false;
};
