/*
 * Checks the counted lock of SDKDevC through a transport that counts its calls, and the answers
 * the base class gives by itself. Lock reaches DoLock each time, while Unlock reaches DoUnlock
 * only when the count comes back to zero, so the two counters differ for nested locks. Errors
 * arrive as thrown IsisError codes, and a refused call leaves the count as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/device.h"
#include "core/isis.h"

namespace {

// A transport that counts what the counted lock asks of it.
class CountingDevice : public SDKDevC {
public:
    void DoLock() override {
        // Counts before the refusal, so a refused attempt is counted too.
        ++locks;
        if (failLock) Raise(PIX_ERR_BUSY);
    }
    void DoUnlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
    bool failLock = false;
};

}  // namespace

TEST(DeviceLock, NestedLocksReleaseTheTransportOnce) {
    CountingDevice device;
    device.Lock();
    device.Lock();
    EXPECT_EQ(device.locks, 2) << "every Lock asks the transport";
    device.Unlock();
    EXPECT_EQ(device.unlocks, 0);
    device.Unlock();
    EXPECT_EQ(device.unlocks, 1);
    EXPECT_EQ(device.LockCount(), 0);
}

TEST(DeviceLock, UnlockWithoutLockRaisesAndKeepsTheCount) {
    CountingDevice device;
    try {
        device.Unlock();
        // FAIL returns from the test and throws nothing, so the catch below does not swallow it.
        FAIL() << "an unlock without a lock must raise";
    } catch (IsisError code) {
        EXPECT_EQ(code, PIX_ERR_UNLOCK);
    }
    EXPECT_EQ(device.LockCount(), 0);
    device.Lock();
    device.Unlock();
    EXPECT_EQ(device.unlocks, 1) << "the device is released again after a surplus unlock";
}

TEST(DeviceLock, RefusedLockLeavesTheCountAsItWas) {
    CountingDevice device;
    device.failLock = true;
    EXPECT_THROW(device.Lock(), IsisError);
    EXPECT_EQ(device.LockCount(), 0);
    device.failLock = false;
    device.Lock();
    // One lock is held now, so the refusal hits an inner Lock: the count must stay 1.
    device.failLock = true;
    EXPECT_THROW(device.Lock(), IsisError);
    EXPECT_EQ(device.LockCount(), 1) << "a refused inner lock keeps the outer one";
    device.Unlock();
    EXPECT_EQ(device.unlocks, 1);
    EXPECT_EQ(device.LockCount(), 0);
}

TEST(DeviceInterface, BaseBodies) {
    SDKDevC device;
    std::string name, description;
    device.IterateBegin();
    ASSERT_TRUE(device.IterateNext(name, description));
    EXPECT_EQ(name, "None");
    EXPECT_EQ(description, "n/a");
    EXPECT_FALSE(device.IterateNext(name, description));
    // A new IterateBegin makes the single entry available again.
    device.IterateBegin();
    EXPECT_TRUE(device.IterateNext(name, description));

    unsigned char buffer[16];
    // A pattern other than zero proves that Read clears the buffer although it reports 0 bytes.
    std::fill(std::begin(buffer), std::end(buffer), 0xAB);
    EXPECT_EQ(device.Read(buffer, sizeof buffer), 0);
    for (unsigned char byte : buffer) EXPECT_EQ(byte, 0);

    EXPECT_NO_THROW(device.CheckError(0, 0));
    try {
        device.CheckError(PIX_ERR_NODEV, 0);
        FAIL();
    } catch (IsisError code) {
        EXPECT_EQ(code, PIX_ERR_NODEV);
    }
    EXPECT_EQ(device.SetTimeout(1234), 1234);
    EXPECT_TRUE(device.Match("", "", 36));
}
