#pragma once
// The ISIS ids of the test driver's tags, shared with the tests that talk to it.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace test_tags {

// Settings, as a model has them.
constexpr uint16_t WINDOW = 1690;
constexpr uint16_t BRIGHTNESS = 1282;
constexpr uint16_t STEPPED = 5000;
constexpr uint16_t COMPRESSION = 259;
constexpr uint16_t PRIVATE_FIRST = 0x700;
constexpr uint16_t USE_OLD_AFFECTS = 5374;
constexpr uint16_t XRESOLUTION = 282;
constexpr uint16_t PAGE_SIZE = 1294;
constexpr uint16_t SCANNER_ID = 1290;
constexpr uint16_t SIDE_LIMITED = 5100;  // per side; the back side takes at most SIDE_LIMITED_BACK_MAX
constexpr uint16_t LATE_ID = 5101;       // a framework tag that has its id only once the driver runs

constexpr int32_t SIDE_LIMITED_BACK_MAX = 100;
constexpr int32_t SIDE_LIMITED_DEFAULT = 50;

// Probes: published views of the driver's own state, for the tests alone. Writing them changes
// how the driver behaves, so random messages leave them alone.
constexpr uint16_t LOCK_COUNT = 5102;            // the device lock's count; 1 locks, 0 unlocks
constexpr uint16_t TRANSPORT_LOCKS = 5103;       // calls of the transport's lock
constexpr uint16_t TRANSPORT_UNLOCKS = 5104;     // calls of the transport's unlock
constexpr uint16_t TRANSPORT_LOCK_FAULT = 5105;  // a code the transport's lock raises; 0 none
constexpr uint16_t END_DRIVER_FAULT = 5106;      // a code the end-driver operation raises; 0 none
constexpr uint16_t LIVE_DRIVERS = 5107;          // driver objects of the module alive now

constexpr uint16_t MISSING = 4711;  // no tag of the driver has this id

// The published tags, in the order of the table.
constexpr uint16_t kPublished[] = {
    WINDOW,           BRIGHTNESS,  STEPPED,         COMPRESSION,       PRIVATE_FIRST,
    USE_OLD_AFFECTS,  XRESOLUTION, PAGE_SIZE,       SCANNER_ID,        SIDE_LIMITED,
    LATE_ID,          LOCK_COUNT,  TRANSPORT_LOCKS, TRANSPORT_UNLOCKS, TRANSPORT_LOCK_FAULT,
    END_DRIVER_FAULT, LIVE_DRIVERS};
constexpr uint16_t kProbes[] = {LOCK_COUNT,           TRANSPORT_LOCKS,  TRANSPORT_UNLOCKS,
                                TRANSPORT_LOCK_FAULT, END_DRIVER_FAULT, LIVE_DRIVERS};

constexpr bool IsProbe(uint16_t id) {
    return std::find(std::begin(kProbes), std::end(kProbes), id) != std::end(kProbes);
}

// Error codes whose texts the driver holds among its resource strings.
constexpr int32_t STRING_ERROR = -4630;
constexpr int32_t LONG_STRING_ERROR = -4631;

// Set in the environment, the module makes no driver object: a load that fails.
constexpr const char* REFUSE_DRIVER_VARIABLE = "TESTDRV_REFUSE_DRIVER";

}  // namespace test_tags
