#pragma once
// The three setscan.ini files of the Wine prefix, put back as they were when a test ends.

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string TempFolder() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return folder;
}

class SavedIniFile {
public:
    explicit SavedIniFile(std::string path) : m_path(std::move(path)), m_existed(FileExists(m_path)) {
        if (m_existed) m_saved = ReadWholeFile(m_path);
        Replace("");
    }
    ~SavedIniFile() {
        ForgetCached();
        if (m_existed) {
            std::ofstream(m_path, std::ios::binary | std::ios::trunc) << m_saved;
        } else {
            DeleteFileA(m_path.c_str());
        }
    }
    SavedIniFile(const SavedIniFile&) = delete;
    SavedIniFile& operator=(const SavedIniFile&) = delete;

    void Write(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, m_path.c_str());
    }
    // The file's whole text, bypassing the profile functions.
    void Replace(const std::string& text) {
        ForgetCached();
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const char* section, const char* key) const {
        char value[256] = "";
        GetPrivateProfileStringA(section, key, "", value, sizeof value, m_path.c_str());
        return value;
    }
    const std::string& Path() const { return m_path; }

private:
    // Passing nothing but the file name makes the profile functions drop their cached copy.
    void ForgetCached() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str()); }

    std::string m_path;
    bool m_existed;
    std::string m_saved;
};

inline std::string SetscanPathUnder(int csidl) {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, csidl, TRUE);
    const std::string drivers = std::string(folder) + "\\ISIS Drivers";
    CreateDirectoryA(drivers.c_str(), nullptr);
    return drivers + "\\setscan.ini";
}

inline std::string WindowsSetscanPath() {
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\setscan.ini";
}

// All three, emptied for the test.
struct SetscanFiles {
    SavedIniFile perUser{SetscanPathUnder(CSIDL_APPDATA)};
    SavedIniFile common{SetscanPathUnder(CSIDL_COMMON_APPDATA)};
    SavedIniFile windows{WindowsSetscanPath()};
};
