// The sharing program's stand-in: it shares nothing, but records what it was asked and answers
// as the tests ask (rodediv_standin.h).

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rodediv/rodediv_standin.h"

namespace {

constexpr size_t ENVIRONMENT_TEXT_SIZE = 1024;
constexpr int CREATE_ARGUMENTS = 5;  // the program, S and three texts
constexpr int DELETE_ARGUMENTS = 3;  // the program, U and one text

std::string Environment(const char* name) {
    char value[ENVIRONMENT_TEXT_SIZE] = "";
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
}

std::string RecordPath() {
    std::string path = Environment(RODEDIV_STANDIN_RECORD);
    if (!path.empty()) return path;
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    path = program;
    return path.substr(0, path.find_last_of('\\') + 1) + RODEDIV_STANDIN_DEFAULT_RECORD;
}

// The parameters as the command line gave them, after the program's own name.
std::string Parameters() {
    const char* line = GetCommandLineA();
    bool quoted = false;
    for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line) {
        if (*line == '"') quoted = !quoted;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

bool IsKnownCommand() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return false;
    const bool known = (count == CREATE_ARGUMENTS && lstrcmpW(arguments[1], L"S") == 0) ||
                       (count == DELETE_ARGUMENTS && lstrcmpW(arguments[1], L"U") == 0);
    LocalFree(arguments);
    return known;
}

}  // namespace

int main() {
    if (FILE* record = std::fopen(RecordPath().c_str(), "ab")) {
        std::fprintf(record, "%s\r\n", Parameters().c_str());
        std::fclose(record);
    }
    if (!IsKnownCommand()) return RODEDIV_BAD_PARAMETERS;
    const std::string exitCode = Environment(RODEDIV_STANDIN_EXIT_CODE);
    return exitCode.empty() ? 0 : std::atoi(exitCode.c_str());
}
