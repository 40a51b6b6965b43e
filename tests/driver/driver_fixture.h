#pragma once
// What the tests through PixMain share: the test driver module, and the common setscan.ini.

#include <gtest/gtest.h>

#include <string>

#include "isis_host.h"
#include "testdriver/test_tag_ids.h"

inline std::string StagePath(const char* file) { return std::string(TEST_STAGE_DIR) + "/" + file; }
inline const std::string kTestDriver = StagePath("TESTDRV.pxn");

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

    isishost::DriverModule module{kTestDriver};
    isishost::DriverInstance driver{module};
};
