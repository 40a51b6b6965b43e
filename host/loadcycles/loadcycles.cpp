// loadcycles: what a host that loads the driver for every batch keeps of each load.
//
//   loadcycles [--driver PATH] [--cycles N]
//
// Runs N cycles (10,000 unless told) of LoadLibrary of the driver, a new instance, start, a
// one-page batch from the virtual scanner, the instance's end and FreeLibrary, in this one
// process; the ISIS runtime and the maker's libraries load and unload with the driver. Prints
// the process's resources before the first cycle, after the 100th and after the last: TLS
// slots still free, handles, GDI and USER objects, committed private memory and modules. A
// module that keeps something per load shows as a difference between the last two lines.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "load_cycle.h"
#include "process_resources.h"

namespace {

constexpr int32_t DEFAULT_CYCLES = 10000;
constexpr int32_t FIRST_REPORT = 100;

std::string StageFile(const char* name) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string program(path);
    return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

// virtual-scanner.ini in the driver folder for the run: one sheet of one sample value, which
// costs the scanner nothing to draw. Removed afterwards.
class OneSheetScanner {
public:
    OneSheetScanner() {
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, sizeof windows);
        m_path = std::string(windows) + "\\DERIDER\\SCANDRV\\KM772ZTP\\virtual-scanner.ini";
        WritePrivateProfileStringA("Feeder", "Sheets", "1", m_path.c_str());
        WritePrivateProfileStringA("Feeder", "Fill", "200", m_path.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());
    }
    ~OneSheetScanner() { DeleteFileA(m_path.c_str()); }
    OneSheetScanner(const OneSheetScanner&) = delete;
    OneSheetScanner& operator=(const OneSheetScanner&) = delete;

private:
    std::string m_path;
};

void Report(const char* when, const isishost::ProcessResources& resources) {
    std::printf("%-16s %s\n", when, resources.Text().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string driverPath = StageFile("KM772ZTP.pxn");
    int32_t cycles = DEFAULT_CYCLES;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--driver" && i + 1 < argc) {
            driverPath = argv[++i];
        } else if (argument == "--cycles" && i + 1 < argc) {
            cycles = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: loadcycles [--driver PATH] [--cycles N]\n");
            return 2;
        }
    }
    OneSheetScanner scanner;
    Report("before", isishost::ProcessResources::Measure());
    const auto start = std::chrono::steady_clock::now();
    for (int32_t cycle = 1; cycle <= cycles; ++cycle) {
        if (const std::string failure = isishost::RunLoadCycle(driverPath); !failure.empty()) {
            std::printf("cycle %ld failed: %s\n", static_cast<long>(cycle), failure.c_str());
            Report("then", isishost::ProcessResources::Measure());
            return 1;
        }
        if (cycle == FIRST_REPORT || cycle == cycles) {
            Report(("after " + std::to_string(cycle)).c_str(), isishost::ProcessResources::Measure());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld cycles in %.0f s, %.1f ms a cycle\n", static_cast<long>(cycles), seconds,
                seconds * 1000 / cycles);
    return 0;
}
