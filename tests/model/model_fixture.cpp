/*
 * Puts the files and registry values that the driver depends on into a known state in constructors
 * and puts them back or removes them in destructors, so a test's state lasts as long as its
 * objects. VirtualScanner writes a settings file that names a journal, then reads that journal
 * from disk again at each query, so a query sees what has been written up to then. The paths and
 * the registry key are fixed: two VirtualScanner objects alive at once would share one settings
 * file and one journal.
 */
#include "model_fixture.h"

#include <shlobj.h>

#include <fstream>
#include <sstream>

#include "virtual_scanner.h"

namespace {

constexpr const char* MODEL_KEY = "Software\\PellData\\TWAIN";

std::string IsisDriversFile(int folderId) {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, folderId, TRUE);
    const std::string drivers = std::string(folder) + "\\ISIS Drivers";
    // Fails harmlessly when the folder is already there, so the result is not looked at.
    CreateDirectoryA(drivers.c_str(), nullptr);
    return drivers + "\\setscan.ini";
}

std::string TempPath(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

HKEY OpenModelKey() {
    HKEY key = nullptr;
    // Opens the key or creates it when absent. The caller closes the handle, and writing below
    // HKEY_LOCAL_MACHINE normally takes an elevated process.
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, MODEL_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                    nullptr);
    return key;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, the same as an empty file. Callers that
    // must tell the two apart test the stream themselves, as SavedFile does.
    text << in.rdbuf();
    return text.str();
}

std::string DriverFolder() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\" + MakerLibrary::DRIVER_FOLDER;
}

VirtualScanner::VirtualScanner(const std::string& settings)
    : m_ini(DriverFolder() + VIRTUAL_SCANNER_INI), m_journal(TempPath("km772ztp-journal.txt")) {
    DeleteFileA(m_journal.c_str());
    // The given settings follow the Journal line directly, so lines before their first section
    // header fall into [Record]. The temporary stream closes at the end of the statement, which
    // puts the text on disk before the flush below.
    std::ofstream(m_ini, std::ios::binary | std::ios::trunc) << "[Record]\r\nJournal=" << m_journal << "\r\n"
                                                             << settings;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_ini.c_str());
}

VirtualScanner::~VirtualScanner() {
    DeleteFileA(m_ini.c_str());
    DeleteFileA(m_journal.c_str());
}

std::vector<std::string> VirtualScanner::Journal() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(m_journal));
    for (std::string line; std::getline(text, line);) {
        // The file is read in binary, so a CRLF line still ends in a carriage return, which would
        // defeat the exact comparison in Journalled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool VirtualScanner::Journalled(const std::string& line) const {
    for (const std::string& entry : Journal()) {
        if (entry == line) return true;
    }
    return false;
}

std::vector<std::string> VirtualScanner::JournalLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& entry : Journal()) {
        if (entry.rfind(prefix, 0) == 0) lines.push_back(entry);
    }
    return lines;
}

std::string VirtualScanner::JournalText() const { return "journal:\n" + ReadWholeFile(m_journal); }

HiddenLibrary::HiddenLibrary(const char* name) : m_path(DriverFolder() + name) {
    // MoveFileA does not replace an existing target, so a leftover ".hidden" file makes this fail
    // as a missing library does. The destructor moves back only what was moved here.
    m_hidden = MoveFileA(m_path.c_str(), (m_path + ".hidden").c_str()) != 0;
    EXPECT_TRUE(m_hidden) << "cannot hide " << m_path;
}

HiddenLibrary::~HiddenLibrary() {
    if (m_hidden) MoveFileA((m_path + ".hidden").c_str(), m_path.c_str());
}

SavedFile::SavedFile(std::string path) : m_path(std::move(path)) {
    // Opening the file first keeps a missing file (no saved text, deleted at the end) apart from
    // an empty one (saved as empty text and written back).
    std::ifstream in(m_path, std::ios::binary);
    if (in) m_saved = ReadWholeFile(m_path);
}

SavedFile::~SavedFile() {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());  // flush the profile cache
    if (m_saved) {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << *m_saved;
    } else {
        DeleteFileA(m_path.c_str());
    }
}

// Both SavedFile members take their copies in the initializer list, before the body deletes one
// file and overwrites the other.
ModelSetscan::ModelSetscan()
    : m_common(IsisDriversFile(CSIDL_COMMON_APPDATA)), m_user(IsisDriversFile(CSIDL_APPDATA)) {
    DeleteFileA(m_user.Path().c_str());
    std::ofstream(m_common.Path(), std::ios::binary | std::ios::trunc)
        << "[KM772ZTP]\r\nModel=KM772ZTP\r\nConnection=None\r\n";
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_common.Path().c_str());
}

ModelRegistryValues::ModelRegistryValues() {
    HKEY key = OpenModelKey();
    DWORD level = 0, size = sizeof level;
    if (RegQueryValueExA(key, "DEBUGLEVEL", nullptr, nullptr, reinterpret_cast<BYTE*>(&level), &size) ==
        ERROR_SUCCESS) {
        m_level = level;
    }
    m_path = SavePath();
    RegDeleteValueA(key, "DEBUGLEVEL");
    RegDeleteValueA(key, "SAVEPATH");
    RegCloseKey(key);
    // SavePath gives empty text for an absent value and for an empty one, so in both cases nothing
    // is written back.
    if (m_path->empty()) m_path.reset();
}

ModelRegistryValues::~ModelRegistryValues() {
    HKEY key = OpenModelKey();
    RegDeleteValueA(key, "DEBUGLEVEL");
    RegDeleteValueA(key, "SAVEPATH");
    RegCloseKey(key);
    if (m_level) SetDebugLevel(*m_level);
    if (m_path) SetSavePath(*m_path);
}

void ModelRegistryValues::SetDebugLevel(uint32_t level) {
    HKEY key = OpenModelKey();
    const DWORD value = level;
    RegSetValueExA(key, "DEBUGLEVEL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void ModelRegistryValues::SetSavePath(const std::string& path) {
    HKEY key = OpenModelKey();
    RegSetValueExA(key, "SAVEPATH", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
}

std::string ModelRegistryValues::SavePath() const {
    HKEY key = OpenModelKey();
    char path[MAX_PATH] = "";
    // The last byte stays zero, so the text is terminated even if the stored value has no
    // terminator.
    DWORD size = sizeof path - 1;
    RegQueryValueExA(key, "SAVEPATH", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    return path;
}
