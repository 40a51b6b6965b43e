#include "driver_fixture.h"

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>

CommonSetscan::CommonSetscan() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    const std::string drivers = std::string(folder) + "\\ISIS Drivers";
    CreateDirectoryA(drivers.c_str(), nullptr);
    m_path = drivers + "\\setscan.ini";
    std::ifstream in(m_path, std::ios::binary);
    if (in) {
        m_existed = true;
        std::ostringstream text;
        text << in.rdbuf();
        m_saved = text.str();
    }
}

CommonSetscan::~CommonSetscan() {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());  // flush the profile cache
    if (m_existed) {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << m_saved;
    } else {
        DeleteFileA(m_path.c_str());
    }
}

void CommonSetscan::Write(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, m_path.c_str());
}
