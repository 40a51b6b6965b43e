#pragma once
// The test driver's preset folders (every scanner's, under Presets\TESTDRV), moved aside for a
// test and put back as they were after it, and what the tests read of the files in them.

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../common/folder_aside.h"

inline std::string CommonIsisDriversFolder() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    return std::string(folder) + "\\ISIS Drivers";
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
    SavedPresetFolders() : m_saved(CommonIsisDriversFolder() + "\\Presets\\TESTDRV") {}

    // The folder of one scanner's presets; the test driver's scanner is "TESTDRV".
    std::string Folder(const std::string& scanner = "TESTDRV") const {
        return m_saved.Path() + "\\" + scanner;
    }
    std::string File(const std::string& fileName) const { return Folder() + "\\" + fileName; }
    // A key of a preset file's section "Preset"; "<none>" when it has none.
    std::string Read(const std::string& fileName, const char* key) const {
        char value[1024] = "";
        GetPrivateProfileStringA("Preset", key, "<none>", value, sizeof value, File(fileName).c_str());
        return value;
    }

private:
    FolderAside m_saved;
};
