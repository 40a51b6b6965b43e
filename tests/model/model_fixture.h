#pragma once
// What the tests of the model's driver module share: the module, the driver folder with the
// maker's stand-ins, the virtual scanner's settings and journal, the settings file that selects
// the model, and the model's registry values.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "isis_host.h"

inline std::string StagePath(const char* file) { return std::string(TEST_STAGE_DIR) + "/" + file; }
inline const std::string kModelDriver = StagePath("KM772ZTP.pxn");

// The folder the driver loads the maker's libraries from (ends with a backslash).
std::string DriverFolder();

// virtual-scanner.ini beside the stand-ins, with a journal of their calls, for the life of the
// object. Libraries loaded after it is made read it.
class VirtualScanner {
public:
    explicit VirtualScanner(const std::string& settings = "");
    ~VirtualScanner();
    VirtualScanner(const VirtualScanner&) = delete;
    VirtualScanner& operator=(const VirtualScanner&) = delete;

    // The journal's lines so far.
    std::vector<std::string> Journal() const;
    bool Journalled(const std::string& line) const;
    // Journal lines that begin with `prefix`.
    std::vector<std::string> JournalLines(const std::string& prefix) const;
    // The whole journal, for the message of a failed expectation.
    std::string JournalText() const;

private:
    std::string m_ini;
    std::string m_journal;
};

// A maker library moved out of the driver folder for the life of the object.
class HiddenLibrary {
public:
    explicit HiddenLibrary(const char* name);
    ~HiddenLibrary();
    HiddenLibrary(const HiddenLibrary&) = delete;
    HiddenLibrary& operator=(const HiddenLibrary&) = delete;

private:
    std::string m_path;
    bool m_hidden = false;
};

// A file put back as it was when the object goes.
class SavedFile {
public:
    explicit SavedFile(std::string path);
    ~SavedFile();
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::optional<std::string> m_saved;
};

// The common setscan.ini selecting the model on the simulated connection "None", and an empty
// per-user one, both put back at the end.
class ModelSetscan {
public:
    ModelSetscan();
    const std::string& CommonPath() const { return m_common.Path(); }

private:
    SavedFile m_common;
    SavedFile m_user;
};

// The model's registry values DEBUGLEVEL and SAVEPATH, put back at the end.
class ModelRegistryValues {
public:
    ModelRegistryValues();
    ~ModelRegistryValues();
    void SetDebugLevel(uint32_t level);
    void SetSavePath(const std::string& path);
    std::string SavePath() const;

private:
    std::optional<uint32_t> m_level;
    std::optional<std::string> m_path;
};

// The part of a result that is the ISIS error number.
inline int16_t ErrorOf(int32_t result) { return ResultErrorNumber(result); }

std::string ReadWholeFile(const std::string& path);

// A test whose model is selected in the settings file and whose driver module is loaded.
class ModelDriverTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module.IsLoaded()) << module.LoadError(); }

    ModelSetscan setscan;
    isishost::DriverModule module{kModelDriver};
};
