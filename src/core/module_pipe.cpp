#include "core/module_pipe.h"

#include "platform/isis_runtime.h"

namespace {
constexpr int32_t OPEN_BY_NAME = 0;
}

int32_t OpenModulePipe(ChainEntry& record, const char* name) {
    CloseModulePipe(record);
    const int32_t result = QdOpenModule(0, name, &record, OPEN_BY_NAME);
    if (result != 0) {
        record = ChainEntry{};
        return result;
    }
    // The module learns of the start as a driver does; what it answers is its own affair.
    QdStartModule(&record, 0, 0);
    return 0;
}

void CloseModulePipe(ChainEntry& record) {
    if (!IsModulePipeOpen(record)) return;
    QdCloseModule(&record);
    record = ChainEntry{};
}
