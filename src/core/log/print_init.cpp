#include <cstdio>
#include <ctime>

#include "core/log/debug_log.h"
#include "core/settings/setscan.h"

namespace {

constexpr const char* INSTANCE_MUTEX_NAME = "SDKPrintInitC";

std::string CurrentTimeText() {
    const std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);  // "Wed Jan 02 02:03:04 1980\n"; the line end is dropped
    return text != nullptr ? text : "";
}

}  // namespace

SDKPrintInitC::SDKPrintInitC(std::string modulePath) : m_modulePath(std::move(modulePath)) {}

SDKPrintInitC::~SDKPrintInitC() {
    // A module that never wrote a line still records that it was loaded and unloaded.
    Init();
    Print(DriverEventCategory(), LOG_LEVEL_DRIVER_EVENT, "Driver %s unloaded on %s", m_modulePath.c_str(),
          CurrentTimeText().c_str());
}

void SDKPrintInitC::Init() {
    if (m_bInitialised.load(std::memory_order_acquire)) return;
    {
        CriticalSection::Guard guard(m_initLock);
        if (m_bInitialised.load(std::memory_order_relaxed)) return;

        ReadSettings();
        const bool anotherCopyLogs = ClaimInstanceMutex();
        if (!m_fileName.empty() && m_debugMask != 0) {
            OpenFile(anotherCopyLogs ? DecorateLogFileName(m_fileName, m_modulePath) : m_fileName);
        }
        m_timeOrigin = static_cast<uint32_t>(GetTickCount64());
        if (!m_filters.IsLoaded()) m_filters.Load();
        m_bInitialised.store(true, std::memory_order_release);
    }
    Print(DriverEventCategory(), LOG_LEVEL_DRIVER_EVENT, "Driver %s loaded on %s", m_modulePath.c_str(),
          CurrentTimeText().c_str());
}

void SDKPrintInitC::ReadSettings() {
    m_fileName = ReadSetscanText(LogSetting::SECTION, LogSetting::FILE, "");
    m_debugMask = ReadSetscanInt(LogSetting::SECTION, LogSetting::MASK, 0);
    m_bAppend = ReadSetscanInt(LogSetting::SECTION, LogSetting::APPEND, 0) != 0;
    m_bMaxLogging = ReadSetscanInt(LogSetting::SECTION, LogSetting::MAX_LOGGING, 0) != 0;
}

bool SDKPrintInitC::ClaimInstanceMutex() {
    // Created not owned: only its existence matters. Creating and testing in one call leaves no
    // moment in which two copies could both believe they are the first.
    OwnedHandle mutex(CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX_NAME));
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex && !existed) m_instanceMutex = std::move(mutex);
    return existed;
}

void SDKPrintInitC::OpenFile(const std::string& name) {
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              m_bAppend ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened leaves the lines on the debugger output.
    if (file != INVALID_HANDLE_VALUE) m_file.reset(file);
}

bool SDKPrintInitC::Accepts(const SDKDebugCategory& category, int level) {
    Init();
    const bool maskWanted = (static_cast<uint32_t>(m_debugMask) & category.mask) != 0 ||
                            m_debugMask == LOG_MASK_EVERYTHING_FLUSHED;
    return maskWanted && level <= m_filters.Level() && m_filters.IsEnabled(category.name);
}

void SDKPrintInitC::Print(const SDKDebugCategory& category, int level, const char* format, ...) {
    if (!Accepts(category, level)) return;
    va_list args;
    va_start(args, format);
    WriteLine(category, level, format, args);
    va_end(args);
}

void SDKPrintInitC::WriteLine(const SDKDebugCategory& category, int level, const char* format, va_list args) {
    // The prefix and the message go out in one piece, so that lines of several threads never mix.
    char line[2 * LOG_LINE_BUFFER_SIZE];
    const uint32_t elapsed = static_cast<uint32_t>(GetTickCount64()) - m_timeOrigin;
    const size_t prefixLength = FormatLinePrefix(line, elapsed, GetCurrentThreadId(), level, category.name);
    const size_t messageLength = FormatLineMessage(line + prefixLength, format, args);

    CriticalSection::Guard guard(m_writeLock);
    Emit(line, prefixLength + messageLength);
    if (m_file && m_debugMask == LOG_MASK_EVERYTHING_FLUSHED) FlushFileBuffers(m_file.get());
}

void SDKPrintInitC::Emit(const char* text, size_t length) {
    if (!m_file) {
        OutputDebugStringA(text);
        return;
    }
    // Another copy of the module may append to the same file between two lines.
    SetFilePointer(m_file.get(), 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(m_file.get(), text, static_cast<DWORD>(length), &written,
              nullptr);  // a failed write loses the line
}
