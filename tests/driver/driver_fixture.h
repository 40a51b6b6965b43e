#pragma once
// What the tests through PixMain share: the test driver module, the stand-ins' records, a
// localisation file for the driver, and the common setscan.ini.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "isis_host.h"
#include "qddflt/qddflt_standin.h"
#include "testdriver/test_tag_ids.h"

inline std::string StagePath(const char* file) { return std::string(TEST_STAGE_DIR) + "/" + file; }
inline const std::string kTestDriver = StagePath("TESTDRV.pxn");

// lParam1 of a tag or choice message: the tag id, and the index (or length, or code) above it.
inline int32_t TagParam(uint16_t tag, uint16_t high = 0) {
    return static_cast<int32_t>(tag | (static_cast<uint32_t>(high) << 16));
}

// An entry that a stand-in exports for the tests, from the copy the driver module loaded.
template <class Proc>
Proc StandinEntry(const char* library, const char* name) {
    const FARPROC entry = GetProcAddress(GetModuleHandleA(library), name);
    EXPECT_NE(entry, nullptr) << library << " " << name;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(entry));
}

// The calls that qddflt.dll received since its last reset.
std::vector<QddfltCall> QddfltCalls();
void ResetQddflt();

// A localisation file of the test driver ("TESTDRV.loc", one "English=translation" a line) in
// a folder of its own, made the current folder, so that the next load of a driver instance
// reads it. Forgotten again at the end.
class DriverLocalization {
public:
    explicit DriverLocalization(const std::string& lines);
    ~DriverLocalization();
    DriverLocalization(const DriverLocalization&) = delete;
    DriverLocalization& operator=(const DriverLocalization&) = delete;

private:
    std::string m_savedFolder;
    std::string m_folder;
    std::string m_file;
};

// The common setscan.ini, put back as it was when the test ends.
class CommonSetscan {
public:
    CommonSetscan();
    ~CommonSetscan();
    void Write(const char* section, const char* key, const char* value);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_saved;
    bool m_existed = false;
};

// A test whose instance of the test driver is loaded and started.
class StartedDriverTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
    }

    // A long tag's value, or a sentinel that no test expects when the read fails.
    int32_t Long(uint16_t tag, uint16_t index = 0) {
        int32_t value = kReadFailed;
        if (driver.GetLong(tag, index, value) != 0) return kReadFailed;
        return value;
    }
    static constexpr int32_t kReadFailed = -0x7ABCDEF;

    isishost::DriverModule module{kTestDriver};
    isishost::DriverInstance driver{module};
};
