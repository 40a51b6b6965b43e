#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>

#include "core/log/debug_log.h"

namespace {

constexpr uint32_t MILLISECONDS_PER_SECOND = 1000;
// Nothing in the driver nests its log lines, so the indentation text is always empty.
constexpr const char* INDENTATION = "";
// The module name a log file is decorated with when the module's own path is unknown.
constexpr const char* UNKNOWN_MODULE_PATH = "\\isis.log";
constexpr char DECORATION_MARK = '_';

}  // namespace

size_t FormatLinePrefix(char* buffer, uint32_t elapsedMilliseconds, uint32_t threadId, int level,
                        const char* categoryName) {
    const int length = snprintf(buffer, LOG_LINE_BUFFER_SIZE, "%4d.%03d t%-5x %d:%-9s %s",
                                static_cast<int>(elapsedMilliseconds / MILLISECONDS_PER_SECOND),
                                static_cast<int>(elapsedMilliseconds % MILLISECONDS_PER_SECOND),
                                static_cast<unsigned>(threadId), level, categoryName, INDENTATION);
    return std::min(static_cast<size_t>(std::max(length, 0)), LOG_LINE_BUFFER_SIZE - 1);
}

size_t FormatLineMessage(char* buffer, const char* format, va_list args) {
    buffer[0] = '\0';
    const int formatted = format != nullptr ? vsnprintf(buffer, LOG_MESSAGE_LENGTH + 1, format, args) : 0;
    size_t length = std::min(static_cast<size_t>(std::max(formatted, 0)), LOG_MESSAGE_LENGTH);
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n')) --length;
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    buffer[length] = '\0';
    return length;
}

std::string DecorateLogFileName(const std::string& logFile, const std::string& modulePath) {
    const std::string module = modulePath.empty() ? UNKNOWN_MODULE_PATH : modulePath;
    const size_t folderEnd = module.find_last_of('\\');
    std::string decoration = folderEnd == std::string::npos ? module : module.substr(folderEnd + 1);
    decoration = DECORATION_MARK + decoration.substr(0, decoration.find('.'));

    const size_t extension = static_cast<size_t>(PathFindExtensionA(logFile.c_str()) - logFile.c_str());
    return logFile.substr(0, extension) + decoration + logFile.substr(extension);
}
