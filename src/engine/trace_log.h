#pragma once
// The model's own diagnostics beside the framework's debug log: a trace log with one line per
// engine step, lines on the debugger output at high levels, and the scanned images on request.
// One level switches them on: the registry value DEBUGLEVEL of the model's key; the value
// SAVEPATH names the folder they go to. Every file and registry failure is ignored.
//
// Threads: the host's thread, the scan thread and the device scan thread all write lines. A line
// that arrives while another is being written is dropped, not queued.

#include <atomic>
#include <cstdint>
#include <string>

struct ImageDescription;

// Trace levels: a line is written when its level is not above the trace level.
namespace TraceLevel {
constexpr uint32_t OFF = 0;
constexpr uint32_t STEPS = 1;        // the engine's steps
constexpr uint32_t ENVIRONMENT = 2;  // environment, host, errors and messages; also the time prefix
constexpr uint32_t IMAGES = 3;       // and the scanned images
constexpr uint32_t ECHO = 4;         // and every line on the debugger output
constexpr uint32_t MESSAGES = 10;    // and every host message on the debugger output
}  // namespace TraceLevel

constexpr int32_t TRACE_NO_VALUE = -1;  // a number line without its number
constexpr const char* TRACE_FILE = "pellisis.txt";
constexpr const char* TRACE_BITMAP_FILE = "pelltwn.txt";

// The model's registry key: HKEY_LOCAL_MACHINE\Software\PellData\TWAIN, made when missing.
namespace ModelRegistry {
constexpr const char* KEY = "Software\\PellData\\TWAIN";
constexpr const char* DEBUG_LEVEL = "DEBUGLEVEL";
constexpr const char* SAVE_PATH = "SAVEPATH";
constexpr size_t SAVE_PATH_SIZE = 260;
// 0 when the value is missing.
uint32_t ReadNumber(const char* name);
// Empty when the value is missing; at most `size` - 1 characters.
std::string ReadText(const char* name, size_t size = SAVE_PATH_SIZE);
void WriteNumber(const char* name, uint32_t value);
// Stored as an expandable string.
void WriteText(const char* name, const std::string& value);
}  // namespace ModelRegistry

// The full path of `file` in the SAVEPATH folder, where a missing or relative SAVEPATH is taken
// from the process's current folder: the profile functions would put a bare name into the Windows
// folder. Empty when no path can be made of it.
std::string SavedFilePath(const std::string& file);

class TraceLog {
public:
    uint32_t Level() const { return m_level.load(); }
    void SetLevel(uint32_t level) { m_level = level; }
    bool Enabled(uint32_t level) const { return level <= Level(); }

    // "indent  count: label : value". The indent is a short text of the caller's ("   ", "In ",
    // "Out"); the count is 1 for most lines.
    void Number(const char* label, int32_t value, const char* indent = "   ", int32_t count = 1,
                uint32_t level = TraceLevel::STEPS);
    void Text(const char* label, const char* value, const char* indent = "   ", int32_t count = 1,
              uint32_t level = TraceLevel::STEPS);
    // The general writer: one line appended to `file` in the SAVEPATH folder.
    void Write(const char* file, const char* label, const char* indent, int32_t count, int32_t number,
               const char* text, uint32_t level);
    // Lets a line being written finish: waits up to a second, then frees the writer.
    void WaitUntilIdle();

private:
    std::atomic<uint32_t> m_level{TraceLevel::OFF};
    std::atomic<bool> m_busy{false};
};

// The module's one trace log.
TraceLog& Trace();

// The local time as the engine's trace lines show it: "month/day/year   hour:minute:second".
std::string TraceLocalTime();

// One line on the debugger output (at most 255 characters), ending with a line feed.
void DebuggerLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes an image into the SAVEPATH folder as "NNNN_name.jpg" when `jpegBytes` is not 0 (the
// data as it is), else "NNNN_name.tif"; nothing below TraceLevel::IMAGES.
void DumpDebugImage(int32_t number, const char* name, const void* data, uint32_t jpegBytes,
                    const ImageDescription& description);
