#pragma once
// Inside the debug log: the module's log object, its category filter and the pieces of its
// line format. Only the log's own files and its tests include this.

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/log.h"
#include "platform/critical_section.h"
#include "platform/kernel_handles.h"

// The sixteen categories in mask order, DRVR_EVNT last. DRVR_EVNT has every bit, so it is
// written whenever the log writes anything, and no mask looks it up.
std::span<const SDKDebugCategory> AllLogCategories();
const SDKDebugCategory& DriverEventCategory();

// Settings of the log in setscan.ini.
namespace LogSetting {
constexpr const char* SECTION = "Scanner";
constexpr const char* FILE = "SDKDebugFile";
constexpr const char* MASK = "SDKDebug";
constexpr const char* APPEND = "SDKDebugAppend";
constexpr const char* MAX_LOGGING = "SDKDebugMaxLogging";
constexpr const char* FILTER_LEVEL = "SDKDebugFilterLevel";
constexpr const char* FILTER_SECTION = "SDKDebugFilters";
}  // namespace LogSetting

// SDKDebug = -2: every category, and the file flushed after every line.
constexpr int32_t LOG_MASK_EVERYTHING_FLUSHED = -2;

// Lines are formatted into buffers of this size; a message keeps at most 1021 characters, so
// that its line end and terminator always fit.
constexpr size_t LOG_LINE_BUFFER_SIZE = 1024;
constexpr size_t LOG_MESSAGE_LENGTH = 1021;

// Which categories and levels are written, from [SDKDebugFilters] and SDKDebugFilterLevel.
class SDKDebugFilterMap {
public:
    // Every category name starts enabled; a key of the filter section with the value 0 removes
    // its name, any other value adds it. Names are compared with case.
    void Load();
    bool IsLoaded() const { return m_bLoaded; }
    bool IsEnabled(std::string_view categoryName) const { return m_enabled.contains(categoryName); }
    int Level() const { return m_level; }

private:
    bool m_bLoaded = false;
    int m_level = LOG_LEVEL_DEFAULT;
    std::set<std::string, std::less<>> m_enabled;
};

// The prefix of a line into `buffer` (LOG_LINE_BUFFER_SIZE bytes): seconds and milliseconds since
// the log opened, thread, level, category and indentation. Answers its length.
size_t FormatLinePrefix(char* buffer, uint32_t elapsedMilliseconds, uint32_t threadId, int level,
                        const char* categoryName);
// The message of a line into `buffer` (LOG_LINE_BUFFER_SIZE bytes), cut to LOG_MESSAGE_LENGTH
// characters; whatever line ends it had become one carriage return and line feed. Answers its
// length.
size_t FormatLineMessage(char* buffer, const char* format, va_list args);
// The lines of a hex dump, without their line ends. Longer than 512 bytes, only the first 64
// are shown unless `wholeDump`.
std::vector<std::string> HexDumpLines(const char* title, const void* data, int32_t length, bool wholeDump);
// The log file of a second copy of the module: "_" and the module's base name before the
// extension of the log file's name.
std::string DecorateLogFileName(const std::string& logFile, const std::string& modulePath);

// One module's debug log. Nothing is read or opened until the first line asks for it; then the
// settings are read once, the file opened, and the line "Driver ... loaded on ..." written. The
// destructor writes "Driver ... unloaded on ..." and closes the file.
//
// The class's name is also the name of a mutex that the first copy of the module to log creates
// and keeps. A copy that finds it already there is a second driver logging at the same time
// (in this process or another) and writes to a file of its own (DecorateLogFileName).
//
// Threads: any thread may write lines. Initialisation is done by one thread while the others
// wait for it; after it the settings and the filter are only read. A lock keeps each line whole.
class SDKPrintInitC {
public:
    explicit SDKPrintInitC(std::string modulePath);
    ~SDKPrintInitC();
    SDKPrintInitC(const SDKPrintInitC&) = delete;
    SDKPrintInitC& operator=(const SDKPrintInitC&) = delete;

    void Init();
    // True when a line of this category and level is written; initialises the log first.
    bool Accepts(const SDKDebugCategory& category, int level);
    // Writes one line that Accepts let through.
    void WriteLine(const SDKDebugCategory& category, int level, const char* format, va_list args);
    void Print(const SDKDebugCategory& category, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // SDKDebugMaxLogging: long hex dumps are written whole.
    bool IsMaxLogging() const { return m_bMaxLogging; }

private:
    void ReadSettings();
    // True when another copy of the module holds the mutex already.
    bool ClaimInstanceMutex();
    void OpenFile(const std::string& name);
    void Emit(const char* text, size_t length);

    const std::string m_modulePath;
    std::atomic<bool> m_bInitialised{false};
    CriticalSection m_initLock;
    CriticalSection m_writeLock;
    OwnedHandle m_instanceMutex;  // only when this copy created it
    OwnedHandle m_file;           // none: lines go to the debugger output
    SDKDebugFilterMap m_filters;
    std::string m_fileName;
    int32_t m_debugMask = 0;
    bool m_bAppend = false;
    bool m_bMaxLogging = false;
    uint32_t m_timeOrigin = 0;  // tick count, low 32 bits, when the log opened
};
