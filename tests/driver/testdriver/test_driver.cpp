// A small driver of the tests' own on the framework library: a handful of tags of every kind,
// enough to exercise the entry point, the dispatcher and the tag and choice messages, and probes
// that show the tests the device lock and the life of the driver object.

#include <windows.h>

#include <array>
#include <span>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag.h"
#include "test_tags.h"

namespace {

constexpr std::array<const char*, 1> kPerSide = {"Window"};

class TestDriver : public SDKDriverBaseC {
public:
    TestDriver() { ++s_liveDrivers; }
    ~TestDriver() override { --s_liveDrivers; }

    bool IsInDialog() override { return m_dialog.inDialog != 0; }

    void DoLock() override {
        ++m_transportLocks;
        if (m_transportLockFault) Raise(m_transportLockFault);
    }
    void DoUnlock() override { ++m_transportUnlocks; }

    void EndDriver() override {
        SDKDriverBaseC::EndDriver();
        if (m_endDriverFault) Raise(m_endDriverFault);
    }

    RangeTag window{this, "Window", test_tags::WINDOW, -1, 1, 1, 0};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128, kPerSide};
    RangeTag stepped{this, "Stepped", test_tags::STEPPED, 0, 11, 4, 0};
    ListTag compression{this, "Compression", test_tags::COMPRESSION, {1, 2, 7}, 1};
    ListTag hidden{this, "Hidden", 0, {0, 1}, 0};
    ListTag privateTag{this, "PrivateSetting", test_tags::PRIVATE_FIRST, {0, 1}, 0};
    ListTag useOldAffects{this, "UseOldAffects", test_tags::USE_OLD_AFFECTS, {0, 1}, 1};
    RationalListTag resolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 200};
    TextListTag pageSize{this, "PageSize", test_tags::PAGE_SIZE, {"Letter", "A4", "Legal"}, "Letter"};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, "TESTDRV"};
    SideLimitedTag sideLimited{this,
                               "SideLimited",
                               test_tags::SIDE_LIMITED,
                               255,
                               test_tags::SIDE_LIMITED_BACK_MAX,
                               test_tags::SIDE_LIMITED_DEFAULT,
                               kPerSide};
    LateIdTag lateId{this, "CopyrightYear", test_tags::LATE_ID, {2024, 2025}, 2025};

    ProbeTag lockCount{this, "LockCount", test_tags::LOCK_COUNT, [this] { return LockCount(); },
                       [this](int32_t value) { LockOrUnlock(value); }};
    ProbeTag transportLocks{this, "TransportLocks", test_tags::TRANSPORT_LOCKS,
                            [this] { return m_transportLocks; }};
    ProbeTag transportUnlocks{this, "TransportUnlocks", test_tags::TRANSPORT_UNLOCKS,
                              [this] { return m_transportUnlocks; }};
    ProbeTag transportLockFault{this, "TransportLockFault", test_tags::TRANSPORT_LOCK_FAULT,
                                [this] { return m_transportLockFault; },
                                [this](int32_t code) { m_transportLockFault = code; }};
    ProbeTag endDriverFault{this, "EndDriverFault", test_tags::END_DRIVER_FAULT,
                            [this] { return m_endDriverFault; },
                            [this](int32_t code) { m_endDriverFault = code; }};
    ProbeTag liveDrivers{this, "LiveDrivers", test_tags::LIVE_DRIVERS, [] { return s_liveDrivers; }};

private:
    void LockOrUnlock(int32_t value) {
        switch (value) {
            case 1:
                Lock();
                break;
            case 0:
                Unlock();
                break;
            default:
                Raise(PIX_ERR_PARAM);
        }
    }

    inline static int32_t s_liveDrivers = 0;
    int32_t m_transportLocks = 0;
    int32_t m_transportUnlocks = 0;
    int32_t m_transportLockFault = 0;
    int32_t m_endDriverFault = 0;
};

}  // namespace

SDKDriverBaseC* CreateDriverObject() {
    if (GetEnvironmentVariableA(test_tags::REFUSE_DRIVER_VARIABLE, nullptr, 0) != 0) return nullptr;
    return new TestDriver;
}
