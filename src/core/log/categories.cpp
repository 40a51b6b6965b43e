#include <array>

#include "core/log/debug_log.h"

namespace {

constexpr std::array<SDKDebugCategory, 16> CATEGORIES{{
    {"UNKNOWN", LogMask::UNKNOWN},
    {"IO_CMD", LogMask::IO_CMD},
    {"IO_DATA", LogMask::IO_DATA},
    {"ISIS_MSG", LogMask::ISIS_MSG},
    {"SCAN_APP", LogMask::SCAN_APP},
    {"SCAN_THRD", LogMask::SCAN_THRD},
    {"FILT_THRD", LogMask::FILT_THRD},
    {"TWAIN_API", LogMask::TWAIN_API},
    {"TWAIN", LogMask::TWAIN},
    {"NETWORK", LogMask::NETWORK},
    {"POST_THRD", LogMask::POST_THRD},
    {"XML_STRM", LogMask::XML_STRM},
    {"PROFILE", LogMask::PROFILE},
    {"IOCMD_64", LogMask::IOCMD_64},
    {"IODATA_64", LogMask::IODATA_64},
    {"DRVR_EVNT", LogMask::DRVR_EVNT},
}};

constexpr const SDKDebugCategory& UNKNOWN_CATEGORY = CATEGORIES.front();
constexpr const SDKDebugCategory& DRIVER_EVENT_CATEGORY = CATEGORIES.back();

// The categories a mask can name: all but DRVR_EVNT.
constexpr std::span<const SDKDebugCategory> MASK_CATEGORIES{CATEGORIES.data(), CATEGORIES.size() - 1};

}  // namespace

std::span<const SDKDebugCategory> AllLogCategories() { return CATEGORIES; }

const SDKDebugCategory& DriverEventCategory() { return DRIVER_EVENT_CATEGORY; }

const SDKDebugCategory& FindLogCategory(uint32_t mask) {
    for (const SDKDebugCategory& category : MASK_CATEGORIES) {
        if (category.mask == mask) return category;
    }
    return UNKNOWN_CATEGORY;
}
