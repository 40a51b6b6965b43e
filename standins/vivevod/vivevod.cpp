// The help viewer's stand-in: it records how it was started (vivevod_standin.h) and exits.

#include <windows.h>

#include <cstdio>
#include <string>

#include "vivevod/vivevod_standin.h"

namespace {

std::string RecordPath() {
    char path[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA(VIVEVOD_STANDIN_RECORD, path, sizeof path);
    if (length > 0 && length < sizeof path) return path;
    const DWORD programLength = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string program(path, programLength < sizeof path ? programLength : 0);
    return program.substr(0, program.find_last_of('\\') + 1) + VIVEVOD_STANDIN_DEFAULT_RECORD;
}

}  // namespace

int main() {
    if (FILE* record = std::fopen(RecordPath().c_str(), "ab")) {
        std::fprintf(record, "%s\r\n", GetCommandLineA());
        std::fclose(record);
    }
    return 0;
}
