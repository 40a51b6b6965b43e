#include "core/log/log.h"

#include "core/log/debug_log.h"
#include "core/text.h"

namespace {

// Set as the module's log is destroyed: lines that static objects destroyed after it still
// write are dropped.
constinit std::atomic<bool> g_moduleLogClosed{false};

struct ModuleLog {
    SDKPrintInitC log{GetModuleFilePath()};
    ~ModuleLog() { g_moduleLogClosed.store(true); }
};

ModuleLog& TheModuleLog() {
    static ModuleLog moduleLog;
    return moduleLog;
}

// Built as the module loads (it reads nothing yet), so that it is destroyed, writing its last
// line, as the module unloads.
[[maybe_unused]] const ModuleLog& g_moduleLogAtLoad = TheModuleLog();

SDKPrintInitC* ModuleLogIfOpen() { return g_moduleLogClosed.load() ? nullptr : &TheModuleLog().log; }

}  // namespace

bool IsLogged(const SDKDebugCategory& category, int level) {
    SDKPrintInitC* log = ModuleLogIfOpen();
    return log != nullptr && log->Accepts(category, level);
}

void SDKPrintLine(const SDKDebugCategory& category, int level, const char* format, va_list args) {
    SDKPrintInitC* log = ModuleLogIfOpen();
    if (log != nullptr && log->Accepts(category, level)) log->WriteLine(category, level, format, args);
}

void SDKPrintAt(const SDKDebugCategory& category, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SDKPrintLine(category, level, format, args);
    va_end(args);
}

void SDKPrintV(uint32_t mask, const char* format, va_list args) {
    SDKPrintLine(FindLogCategory(mask), LOG_LEVEL_DEFAULT, format, args);
}

void SDKPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    SDKPrintV(LogMask::UNKNOWN, format, args);
    va_end(args);
}

void SDKPrintMask(uint32_t mask, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SDKPrintV(mask, format, args);
    va_end(args);
}

bool SDKIsMaxLogging() {
    SDKPrintInitC* log = ModuleLogIfOpen();
    if (log == nullptr) return false;
    log->Init();
    return log->IsMaxLogging();
}

void SDKPrintHexDumpAt(const SDKDebugCategory& category, int level, const char* title, const void* data,
                       int32_t length) {
    SDKPrintInitC* log = ModuleLogIfOpen();
    if (log == nullptr || !log->Accepts(category, level)) return;
    for (const std::string& line : HexDumpLines(title, data, length, log->IsMaxLogging())) {
        log->Print(category, level, "%s", line.c_str());
    }
}

void SDKPrintHexDump(uint32_t mask, const char* title, const void* data, int32_t length) {
    SDKPrintHexDumpAt(FindLogCategory(mask), LOG_LEVEL_DEFAULT, title, data, length);
}
