// Device failures become ISIS codes: the ones the host is told about later are kept as the
// pending device error, with a text that names them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/isis.h"
#include "settings/sdk_driver.h"

namespace {

int32_t g_lastTextAsked = 0;

// The host's chain, as far as the error texts go: "text of <code>".
int32_t ISISAPI TextChain(void*, uint32_t message, int32_t code, int32_t buffer) {
    if (message != PIX_DRV_GET_STRING) return 0;
    g_lastTextAsked = code;
    snprintf(reinterpret_cast<char*>(static_cast<uintptr_t>(buffer)), HOST_ERROR_TEXT_SIZE, "text of %d",
             static_cast<int>(code));
    return 0;
}

class ErrorDriver : public SDK_DRIVERC {
public:
    ErrorDriver() {
        m_block.pipe.entry = TextChain;
        m_block.pipe.handle = &m_block;
        SetHandleBlock(&m_block);
    }
    ~ErrorDriver() override { SetHandleBlock(nullptr); }
    int32_t PendingError() const { return m_iPendingError; }
    const std::string& PendingText() const { return m_szPendingErrorText; }

    // The code the operation threw, or 0 when it returned.
    template <typename Operation>
    int32_t Thrown(Operation operation) {
        try {
            operation();
        } catch (IsisError code) {
            return code;
        }
        return 0;
    }

private:
    PixHandleBlock m_block{};
};

struct DeviceErrorCase {
    int32_t deviceCode;
    int32_t thrown;
    std::string pendingText;
};

TEST(ThrowPixelError, ThrowsTheMappedCodeAndKeepsItPending) {
    const DeviceErrorCase cases[] = {
        {-2015, -4401, "XXXXXXXXXXXX PIX_ERR_NOPAGE(-4401) XXXXXXXXXXXX"},
        {-3101, -4619, "XXXXXXXXXXXX PIX_ERR_MULTIFEED(-4619) XXXXXXXXXXXX"},
        // -1 is the end of the page, never "not available", which shares the number.
        {-1, -4522, "XXXXXXXXXXXX PIX_ERR_ENDZONE(-4522) XXXXXXXXXXXX"},
        // Numbers the table does not know are moved into the ISIS range, named by the host.
        {-2002, -4702, "XXXXXXXXXXXX text of -4702(-4702) XXXXXXXXXXXX"},
        {-3210, -5910, "XXXXXXXXXXXX text of -5910(-5910) XXXXXXXXXXXX"},
        {-3211, -4911, "XXXXXXXXXXXX text of -4911(-4911) XXXXXXXXXXXX"},
        {-3300, -5000, "XXXXXXXXXXXX text of -5000(-5000) XXXXXXXXXXXX"},
    };
    for (const DeviceErrorCase& test : cases) {
        ErrorDriver driver;
        EXPECT_EQ(driver.Thrown([&] { driver.ThrowPixelError(test.deviceCode); }), test.thrown)
            << test.deviceCode;
        EXPECT_EQ(driver.PendingError(), test.thrown) << test.deviceCode;
        EXPECT_EQ(driver.PendingText(), test.pendingText);
    }
}

TEST(ThrowPixelError, SuccessNeitherThrowsNorTouchesThePendingError) {
    ErrorDriver driver;
    ASSERT_EQ(driver.Thrown([&] { driver.ThrowPixelError(-2013); }), -4426);
    EXPECT_EQ(driver.Thrown([&] { driver.ThrowPixelError(0); }), 0);
    EXPECT_EQ(driver.PendingError(), -4426);
    EXPECT_EQ(driver.PendingText(), "XXXXXXXXXXXX PIX_ERR_JAM(-4426) XXXXXXXXXXXX");
}

TEST(ThrowPixelStatus, ThrowsTheCodeUnchangedAndLeavesThePendingErrorAlone) {
    ErrorDriver driver;
    ASSERT_EQ(driver.Thrown([&] { driver.ThrowPixelError(-2019); }), -4405);
    // Codes of the table are named from it; the host is asked only for the others.
    for (int32_t code : {-4602, -4522, -4464}) {
        g_lastTextAsked = 0;
        EXPECT_EQ(driver.Thrown([&] { driver.ThrowPixelStatus(code); }), code);
        EXPECT_EQ(g_lastTextAsked, code == -4464 ? code : 0) << code;
    }
    EXPECT_EQ(driver.Thrown([&] { driver.ThrowPixelStatus(0); }), 0);
    EXPECT_EQ(driver.PendingError(), -4405);
    EXPECT_EQ(driver.PendingText(), "XXXXXXXXXXXX PIX_ERR_NODEV(-4405) XXXXXXXXXXXX");
}

}  // namespace
