/*
 * Writes trace lines, debugger output and image dumps, and reads and stores the registry values
 * behind them. Number and Text both lead to Write, which drops lines above the current level,
 * forms the text and appends it to a file in the folder that SavedFilePath works out. That folder
 * is read from the registry for each line or image, so a changed SAVEPATH takes effect at the next
 * one. The level starts at off and changes only through SetLevel.
 */
#include "engine/trace_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/maker_libraries.h"
#include "platform/kernel_handles.h"
#include "platform/maker_libraries.h"

namespace {

constexpr size_t TRACE_LINE_SIZE = 256;  // with its terminator
constexpr size_t DEBUGGER_LINE_SIZE = 256;
constexpr int IDLE_WAIT_MS = 100;
constexpr int IDLE_WAITS = 10;

// Creating a key also opens one that exists, so even a caller that only reads makes the key when
// it is missing. Null means that neither attempt worked.
OwnedRegistryKey OpenModelKey() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ModelRegistry::KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        return OwnedRegistryKey(key);
    }
    // Without the right to write, the settings may still be read.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ModelRegistry::KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        return OwnedRegistryKey(key);
    }
    return nullptr;
}

// The time prefix of a line at TraceLevel::ENVIRONMENT or more.
std::string TimePrefix() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char prefix[64];
    snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%04d, %lu => ", now.wHour, now.wMinute, now.wSecond,
             now.wMilliseconds, static_cast<unsigned long>(GetTickCount()));
    return prefix;
}

void AppendToFile(const std::string& path, const std::string& line) {
    // The file is opened and closed for each line, and append access puts the line at the end
    // whatever others have written meanwhile.
    OwnedHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

namespace ModelRegistry {

uint32_t ReadNumber(const char* name) {
    const OwnedRegistryKey key = OpenModelKey();
    DWORD value = 0, size = sizeof value, type = 0;
    if (!key || RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                    ERROR_SUCCESS) {
        return 0;
    }
    // A value of another type counts as missing, even when it fits into four bytes.
    return type == REG_DWORD ? value : 0;
}

std::string ReadText(const char* name, size_t size) {
    const OwnedRegistryKey key = OpenModelKey();
    std::string text(size, '\0');
    // One byte is held back so that a zero ends the buffer: with a size of 260, at most 259 bytes
    // are read. A longer value makes the query fail and gives an empty string, not a shortened
    // one.
    DWORD bytes = static_cast<DWORD>(size - 1), type = 0;
    if (!key || RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                                 &bytes) != ERROR_SUCCESS) {
        return {};
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    // A stored value need not carry a terminator, so the text ends at the first zero or after the
    // bytes read, whichever comes first.
    text.resize(strnlen(text.c_str(), bytes));
    return text;
}

void WriteNumber(const char* name, uint32_t value) {
    if (const OwnedRegistryKey key = OpenModelKey()) {
        const DWORD data = value;
        RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    }
}

void WriteText(const char* name, const std::string& value) {
    if (const OwnedRegistryKey key = OpenModelKey()) {
        // The stored length leaves out the terminator.
        RegSetValueExA(key.get(), name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size()));
    }
}

}  // namespace ModelRegistry

std::string SavedFilePath(const std::string& file) {
    // The two are joined as they stand, so SAVEPATH has to bring its own trailing backslash.
    const std::string relative = ModelRegistry::ReadText(ModelRegistry::SAVE_PATH) + file;
    std::string path(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(relative.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    // With too small a buffer the call returns the size it needs, terminator included; otherwise
    // it returns the length without it. An answer of 300 against 260 bytes leads to a second call
    // with 300, which then returns 299.
    if (length >= path.size()) {
        path.assign(length, '\0');
        length = GetFullPathNameA(relative.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    }
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
}

TraceLog& Trace() {
    static TraceLog log;
    return log;
}

void TraceLog::Number(const char* label, int32_t value, const char* indent, int32_t count, uint32_t level) {
    Write(TRACE_FILE, label, indent, count, value, nullptr, level);
}

void TraceLog::Text(const char* label, const char* value, const char* indent, int32_t count, uint32_t level) {
    // Write takes a null text as the sign for a number line, so a null value becomes an empty text
    // here.
    Write(TRACE_FILE, label, indent, count, 0, value ? value : "", level);
}

void TraceLog::Write(const char* file, const char* label, const char* indent, int32_t count, int32_t number,
                     const char* text, uint32_t level) {
    if (!Enabled(level)) return;
    // A plain flag, not a lock: a line arriving while another is written is lost.
    if (m_busy.exchange(true)) return;
    const std::string path = SavedFilePath(file);

    char message[TRACE_LINE_SIZE];
    if (text) {
        // The label and text are cut here at 255 characters, before any time prefix is added.
        snprintf(message, sizeof message, "%s  %d: %s : %s", indent, count, label, text);
    } else if (number == TRACE_NO_VALUE) {
        snprintf(message, sizeof message, "%s  %d: %s : ", indent, count, label);
    } else {
        snprintf(message, sizeof message, "%s  %d: %s : %d ", indent, count, label, number);
    }
    std::string line = (Level() >= TraceLevel::ENVIRONMENT ? TimePrefix() : std::string()) + message;
    // Lines are cut at 255 characters; the line break stays.
    constexpr size_t kLineBreak = 2;
    // 253 characters and the two of the line break make 255. The time prefix counts too, so a long
    // message loses more of its end when there is one.
    if (line.size() > TRACE_LINE_SIZE - 1 - kLineBreak) line.resize(TRACE_LINE_SIZE - 1 - kLineBreak);
    line += "\r\n";
    // The debugger gets the message without the time prefix. Passing it through "%s" keeps percent
    // signs in a label or text from being read as formats.
    if (Level() >= TraceLevel::ECHO) DebuggerLine("%s", message);
    if (!path.empty()) AppendToFile(path, line);
    m_busy = false;
}

void TraceLog::WaitUntilIdle() {
    for (int wait = 0; wait < IDLE_WAITS && m_busy.load(); ++wait) Sleep(IDLE_WAIT_MS);
    // Cleared whatever the outcome: a flag left set would drop every later line.
    m_busy = false;
}

void DebuggerLine(const char* format, ...) {
    char line[DEBUGGER_LINE_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const size_t length = strlen(line);
    if (length == 0 || line[length - 1] != '\n') {
        // A text of 254 characters still has room for the line feed and the terminator; at 255 the
        // last character gives way to the line feed.
        if (length + 1 < sizeof line) {
            line[length] = '\n';
            line[length + 1] = '\0';
        } else {
            line[length - 1] = '\n';
        }
    }
    OutputDebugStringA(line);
}

void DumpDebugImage(int32_t number, const char* name, const void* data, uint32_t jpegBytes,
                    const ImageDescription& description) {
    // Checked first, so that below the image level the libraries are not even asked for their
    // entries.
    if (!Trace().Enabled(TraceLevel::IMAGES)) return;
    const LibraryEntryTable& entries = Libraries().Entries();
    char file[MAX_PATH];
    snprintf(file, sizeof file, "%04d_%s%s", static_cast<int>(number), name, jpegBytes ? ".jpg" : ".tif");
    const std::string path = SavedFilePath(file);
    if (path.empty()) return;
    if (jpegBytes) {
        if (entries.WriteDataToRaw) entries.WriteDataToRaw(path.c_str(), data, jpegBytes);
    } else if (entries.WriteDataToTIFF) {
        entries.WriteDataToTIFF(path.c_str(), data, description);
    }
}

std::string TraceLocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];
    snprintf(text, sizeof text, "%d/%d/%d   %d:%d:%d", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
             now.wSecond);
    return text;
}
