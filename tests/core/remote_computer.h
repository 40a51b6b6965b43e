#pragma once
// Another computer's shares as a client reaches them, "\\<computer>\<share>\...". Wine finds a
// path of that form in the prefix's folder dosdevices\unc\<computer>, which this fixture makes
// and removes again with everything in it.

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>

class RemoteComputer {
public:
    explicit RemoteComputer(std::string name) : m_name(std::move(name)) {
        char prefix[MAX_PATH] = "";
        const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
        EXPECT_TRUE(length > 0 && length < sizeof prefix) << "the tests run in a Wine prefix";
        std::string folder = std::string("Z:") + prefix + "/dosdevices/unc";
        for (char& c : folder) c = c == '/' ? '\\' : c;
        CreateDirectoryA(folder.c_str(), nullptr);
        m_folder = folder + "\\" + m_name;
        Remove();
        EXPECT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr)) << m_folder;
    }
    ~RemoteComputer() { Remove(); }
    RemoteComputer(const RemoteComputer&) = delete;
    RemoteComputer& operator=(const RemoteComputer&) = delete;

    // "\\<computer>\<path>".
    std::string Path(const std::string& path) const { return "\\\\" + m_name + "\\" + path; }

    // Writes a key of an INI file at `path` below the computer, making its folders.
    void Write(const std::string& path, const char* section, const char* key, const char* value) {
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            CreateDirectoryA((m_folder + "\\" + path.substr(0, at)).c_str(), nullptr);
        const std::string file = Path(path);
        WritePrivateProfileStringA(section, key, value, file.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    }

private:
    void Remove() {
        // The double NUL ends the list of one folder.
        const std::string from = m_folder + '\0';
        SHFILEOPSTRUCTA operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
        if (GetFileAttributesA(m_folder.c_str()) != INVALID_FILE_ATTRIBUTES) SHFileOperationA(&operation);
    }

    std::string m_name;
    std::string m_folder;
};
