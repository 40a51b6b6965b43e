#include "driver_fixture.h"

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>

#include "qdloc/qdloc_standin.h"

std::vector<QddfltCall> QddfltCalls() {
    const int32_t count = StandinEntry<StandinCallCountProc>("qddflt.dll", STANDIN_CALL_COUNT)();
    const auto get = StandinEntry<QddfltGetCallProc>("qddflt.dll", STANDIN_GET_CALL);
    std::vector<QddfltCall> calls(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(get(i, &calls[static_cast<size_t>(i)]), 0);
    return calls;
}

void ResetQddflt() { StandinEntry<StandinResetProc>("qddflt.dll", STANDIN_RESET)(); }

DriverLocalization::DriverLocalization(const std::string& lines) {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    m_savedFolder = folder;
    GetTempPathA(sizeof folder, folder);
    m_folder = std::string(folder) + "testdrv-loc";
    CreateDirectoryA(m_folder.c_str(), nullptr);
    m_file = m_folder + "\\TESTDRV.loc";
    std::ofstream(m_file, std::ios::binary) << lines;
    SetCurrentDirectoryA(m_folder.c_str());
    StandinEntry<StandinForgetFilesProc>("qdloc.dll", STANDIN_FORGET_FILES)();
}

DriverLocalization::~DriverLocalization() {
    StandinEntry<StandinForgetFilesProc>("qdloc.dll", STANDIN_FORGET_FILES)();
    SetCurrentDirectoryA(m_savedFolder.c_str());
    DeleteFileA(m_file.c_str());
    RemoveDirectoryA(m_folder.c_str());
}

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
