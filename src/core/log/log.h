#pragma once
// The categorised debug log. Lines go to the file named by SDKDebugFile in setscan.ini, or to
// the debugger output when no file is open. A line is written when its category's bit is in
// the SDKDebug mask (or the mask is -2), the category is enabled in [SDKDebugFilters] and its
// level is at most SDKDebugFilterLevel.

#include <cstdarg>
#include <cstdint>

struct SDKDebugCategory {
    const char* name;
    uint32_t mask;
};

namespace LogMask {
constexpr uint32_t UNKNOWN = 0x1;
constexpr uint32_t IO_CMD = 0x2;
constexpr uint32_t IO_DATA = 0x4;
constexpr uint32_t ISIS_MSG = 0x8;
constexpr uint32_t SCAN_APP = 0x10;
constexpr uint32_t SCAN_THRD = 0x20;
constexpr uint32_t FILT_THRD = 0x40;
constexpr uint32_t TWAIN_API = 0x80;
constexpr uint32_t TWAIN = 0x100;
constexpr uint32_t NETWORK = 0x200;
constexpr uint32_t POST_THRD = 0x400;
constexpr uint32_t XML_STRM = 0x800;
constexpr uint32_t PROFILE = 0x1000;
constexpr uint32_t IOCMD_64 = 0x2000;
constexpr uint32_t IODATA_64 = 0x4000;
constexpr uint32_t DRVR_EVNT = 0xFFFFFFFF;
}  // namespace LogMask

constexpr int LOG_LEVEL_DEFAULT = 7;
constexpr int LOG_LEVEL_DRIVER_EVENT = 0;

// One line in the category UNKNOWN.
void SDKPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line in the category whose mask equals `mask` (UNKNOWN for any other mask).
void SDKPrintMask(uint32_t mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SDKPrintV(uint32_t mask, const char* format, va_list args);
// One line of a category at a level.
void SDKPrintAt(const SDKDebugCategory& category, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void SDKPrintLine(const SDKDebugCategory& category, int level, const char* format, va_list args);
// A hex dump; longer than 512 bytes it shows the first 64 unless SDKDebugMaxLogging is set.
void SDKPrintHexDump(uint32_t mask, const char* title, const void* data, int32_t length);
// SDKDebugMaxLogging is set (the log reads its settings first).
bool SDKIsMaxLogging();
void SDKPrintHexDumpAt(const SDKDebugCategory& category, int level, const char* title, const void* data,
                       int32_t length);

// The category of a mask: the one whose mask equals it exactly, else UNKNOWN.
const SDKDebugCategory& FindLogCategory(uint32_t mask);
// True when a line of this category and level would be written (reads the settings first).
bool IsLogged(const SDKDebugCategory& category, int level);
