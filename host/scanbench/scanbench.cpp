// scanbench: how fast the driver hands pages to a host, against what the same machine needs
// for the least work a page can cost.
//
//   scanbench [--driver PATH] [--pages N]
//
// Scans Letter at 300 dpi with scan-ahead from the virtual scanner, in each mode, and prints the
// time per page as a multiple of a floor measured in this process: one copy of the colour page,
// one table pass over it, and two copies out in 8192-byte pieces. The floor is the least of
// measurements taken before, between and after the batches, so that what else the machine does
// meanwhile counts against it no more than against the batches. A second batch in each mode,
// sampled, shows where a page's time goes in each thread. A long batch then shows the memory the
// process grows by between its 20th and its last page, and the threads and handles before and
// after the batch. The virtual scanner's settings file is written for the run and taken away
// after it.

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "isis_host.h"
#include "isis_scan.h"
#include "thread_profile.h"

using isishost::DriverInstance;
using isishost::DriverModule;

namespace {

constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_SCAN_AHEAD = 1293;
constexpr uint16_t TAG_PAGE_SIZE = 1294;
constexpr const char* LETTER = "Letter - 8.5 x 11 in";
constexpr int32_t RESOLUTION = 300;
constexpr int32_t TIMED_PAGES = 40;
constexpr int32_t MEMORY_FIRST_PAGE = 20;
constexpr int32_t MEMORY_LAST_PAGE = 220;
// The sheets are of one sample value: the scanner's drawing costs nothing.
constexpr int32_t FILL_VALUE = 200;
constexpr size_t PIECE = 8192;
constexpr int FLOOR_ROUNDS = 5;
// Modules with less converting time a page than this are left out of its line.
constexpr double MODULE_SHOWN_MS = 0.5;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string DriverFolder() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\DERIDER\\SCANDRV\\KM772ZTP\\";
}

// The virtual scanner's settings for the run; the file is removed afterwards.
class ScannerSettings {
public:
    explicit ScannerSettings(int32_t sheets) : m_path(DriverFolder() + "virtual-scanner.ini") {
        const std::string text = "[Feeder]\r\nSheets=" + std::to_string(sheets) + "\r\nFill=" +
                                 std::to_string(FILL_VALUE) + "\r\n";
        if (FILE* file = std::fopen(m_path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    ~ScannerSettings() { DeleteFileA(m_path.c_str()); }

private:
    std::string m_path;
};

// One pass of the least a colour page costs on its way: one copy of it, a table pass over it,
// and two copies out in host-sized pieces. Its own function, aligned, so that its loops do not
// move with the code around them (the table loop's speed depends on where it lies); the build
// aligns its loops too.
__attribute__((noinline, aligned(64))) void FloorPass(const uint8_t* device, uint8_t* page, uint8_t* out,
                                                      uint8_t* host, size_t pageBytes, const uint8_t* table) {
    std::memcpy(page, device, pageBytes);
    for (size_t i = 0; i < pageBytes; ++i) page[i] = table[page[i]];
    for (size_t at = 0; at < pageBytes; at += PIECE) {
        const size_t n = std::min(PIECE, pageBytes - at);
        std::memcpy(out + at, page + at, n);
        std::memcpy(host, out + at, n);
    }
}

// The floor: the least of every pass measured, however many measurements are taken.
class Floor {
public:
    explicit Floor(size_t pageBytes)
        : m_device(pageBytes, FILL_VALUE), m_page(pageBytes), m_out(pageBytes), m_host(PIECE) {
        for (int i = 0; i < 256; ++i) m_table[i] = static_cast<uint8_t>(255 - i);
    }
    // A few passes; the best of them is one measurement.
    void Measure() {
        double best = 1e9;
        for (int round = 0; round < FLOOR_ROUNDS; ++round) {
            const Clock::time_point start = Clock::now();
            FloorPass(m_device.data(), m_page.data(), m_out.data(), m_host.data(), m_page.size(), m_table);
            best = std::min(best, SecondsSince(start));
        }
        m_least = std::min(m_least, best);
        m_most = std::max(m_most, best);
        ++m_measurements;
    }
    double Seconds() const { return m_least; }
    double MostSeconds() const { return m_most; }
    int Measurements() const { return m_measurements; }

private:
    std::vector<uint8_t> m_device, m_page, m_out, m_host;
    uint8_t m_table[256];
    double m_least = 1e9, m_most = 0;
    int m_measurements = 0;
};

size_t ProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// The process's open handles, found by asking for each handle value's flags (the handle
// count of the process is not reported everywhere).
DWORD HandleCount() {
    constexpr uintptr_t HANDLE_STEP = 4, HANDLE_LIMIT = 0x10000;
    DWORD count = 0;
    for (uintptr_t value = HANDLE_STEP; value < HANDLE_LIMIT; value += HANDLE_STEP) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

int ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

struct BatchResult {
    int32_t pages = 0;
    int32_t error = 0;
    double seconds = 0;  // from the first page's start to the last page's end
    size_t bytesPerPage = 0;
    size_t memoryAtFirst = 0, memoryAtLast = 0;
};

// One batch of every sheet the virtual scanner holds, in `format`; with `watchMemory` the memory
// at the 20th and the last page.
BatchResult ScanBatch(DriverInstance& driver, isishost::ImageFormat format, bool watchMemory) {
    BatchResult result;
    driver.SetAscii(TAG_PAGE_SIZE, LETTER);
    driver.SetLong(TAG_SCAN_AHEAD, 0, 1);
    // The resolution belongs to the image mode the format selects: the format goes first.
    isishost::SelectSideFormats(driver, format, format, false);
    driver.SetRational(TAG_X_RESOLUTION, 0, {RESOLUTION, 1});
    isishost::HostPipe pipe;
    driver.Send(PIX_DRV_SETNEXT, ValueOf(&pipe.Row()), 0);
    isishost::BatchReader reader(driver, pipe, PIECE, false);
    const Clock::time_point start = Clock::now();
    for (;;) {
        isishost::ScannedPage page;
        const int32_t answer = reader.NextPage(page);
        if (answer == PIX_ERR_NOPAGE) break;
        if (answer < 0) {
            result.error = answer;
            break;
        }
        ++result.pages;
        result.bytesPerPage = page.byteCount;
        if (watchMemory && result.pages == MEMORY_FIRST_PAGE) result.memoryAtFirst = ProcessMemory();
        if (watchMemory && result.pages == MEMORY_LAST_PAGE) result.memoryAtLast = ProcessMemory();
    }
    result.seconds = SecondsSince(start);
    return result;
}

const char* FormatName(isishost::ImageFormat format) {
    switch (format) {
        case isishost::ImageFormat::Bitonal:
            return "bitonal";
        case isishost::ImageFormat::Grey:
            return "grey";
        default:
            return "colour";
    }
}

struct ModeResult {
    isishost::ImageFormat format = isishost::ImageFormat::Colour;
    BatchResult timed;
    BatchResult sampled;
    std::vector<scanbench::ThreadShare> shares;
};

// A timed batch, then a sampled one, each with a driver of its own. False when the driver does
// not start.
bool TimeMode(DriverModule& module, isishost::ImageFormat format, int32_t pages, ModeResult& result) {
    for (const bool sampled : {false, true}) {
        ScannerSettings settings(pages);
        DriverInstance driver(module);
        if (driver.Load() < 0 || driver.Start() < 0) {
            std::fprintf(stderr, "scanbench: the driver did not start\n");
            return false;
        }
        if (!sampled) {
            result.timed = ScanBatch(driver, format, false);
            continue;
        }
        scanbench::ThreadProfile profile;
        profile.Start();
        result.sampled = ScanBatch(driver, format, false);
        result.shares = profile.Stop();
    }
    return true;
}

// The threads of a batch by their part in it: the host's (this program's main thread), then
// in the order the batch creates them, the pipeline's scan thread (at the first start-page
// request), the device scan thread (at the batch start on the pipeline's scan thread), and the
// virtual scanner's delivery threads, one for each side. A reader that looks for its next
// message for a moment before it waits counts as converting in the driver while it looks.
void PrintShares(const ModeResult& result) {
    const BatchResult& batch = result.sampled;
    if (batch.pages == 0) return;
    std::printf("where a %s page's time goes (sampled batch, %.2f ms a page), ms a page:\n",
                FormatName(result.format), batch.seconds * 1000 / batch.pages);
    struct Row {
        explicit Row(const char* rowName) : name(rowName) {}
        const char* name;
        int threads = 0;
        std::string startModule;
        double lifeMs = 0, waitingMs = 0, systemMs = 0, copyingMs = 0, convertingMs = 0;
        std::map<std::string, double> convertingByModule;
    };
    enum { HOST, PIPELINE, DEVICE, DELIVERY, OTHER };
    Row rows[] = {Row("host's thread"), Row("pipeline's scan thread"), Row("device scan thread"),
                  Row("scanner's delivery threads"), Row("other threads")};
    int created = 0;
    for (const scanbench::ThreadShare& share : result.shares) {
        Row& row = share.mainThread       ? rows[HOST]
                   : share.firstTick == 0 ? rows[OTHER]
                   : created < 2          ? rows[PIPELINE + created++]
                                          : rows[DELIVERY];
        if (row.threads++ == 0) row.startModule = share.startModule;
        row.lifeMs += share.lifeMs;
        row.waitingMs += share.waitingMs;
        row.systemMs += share.systemMs;
        row.copyingMs += share.copyingMs;
        row.convertingMs += share.convertingMs;
        for (const auto& [module, ms] : share.convertingByModule) row.convertingByModule[module] += ms;
    }
    const double pages = batch.pages;
    for (const Row& row : rows) {
        if (row.threads == 0) continue;
        // Threads that live less than a sampling interval may go unseen.
        const std::string name = row.threads > 1
                                     ? std::string(row.name) + " (" + std::to_string(row.threads) + " seen)"
                                     : row.name;
        std::printf(
            "  %-36s life %7.2f: waiting %6.2f, system %6.2f, copying %6.2f, converting %6.2f"
            "  [starts in %s]\n",
            name.c_str(), row.lifeMs / pages, row.waitingMs / pages, row.systemMs / pages,
            row.copyingMs / pages, row.convertingMs / pages, row.startModule.c_str());
        std::vector<std::pair<std::string, double>> modules(row.convertingByModule.begin(),
                                                            row.convertingByModule.end());
        std::sort(modules.begin(), modules.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string converting;
        for (const auto& [module, ms] : modules) {
            if (ms / pages < MODULE_SHOWN_MS) break;
            char part[96];
            std::snprintf(part, sizeof part, "%s%s %.2f", converting.empty() ? "" : ", ", module.c_str(),
                          ms / pages);
            converting += part;
        }
        if (!converting.empty()) std::printf("  %-36s converting in: %s\n", "", converting.c_str());
    }
}

std::string DefaultDriverPath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + "KM772ZTP.pxn";
}

}  // namespace

int main(int argc, char** argv) {
    std::string driverPath = DefaultDriverPath();
    int32_t timedPages = TIMED_PAGES;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--driver" && i + 1 < argc) {
            driverPath = argv[++i];
        } else if (argument == "--pages" && i + 1 < argc) {
            timedPages = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: scanbench [--driver PATH] [--pages N]\n");
            return 2;
        }
    }
    // Letter at 300 dpi in colour, as the scanner's alignment leaves it.
    const size_t colourPageBytes = size_t{2544} * 3300 * 3;
    Floor floor(colourPageBytes);
    floor.Measure();

    DriverModule module(driverPath);
    if (!module.IsLoaded()) {
        std::fprintf(stderr, "scanbench: %s\n", module.LoadError().c_str());
        return 1;
    }
    bool failed = false;
    std::vector<ModeResult> results;
    for (isishost::ImageFormat format :
         {isishost::ImageFormat::Bitonal, isishost::ImageFormat::Grey, isishost::ImageFormat::Colour}) {
        ModeResult result;
        result.format = format;
        if (!TimeMode(module, format, timedPages, result)) return 1;
        floor.Measure();
        results.push_back(result);
    }
    std::printf(
        "floor: %.2f ms for a colour page of %zu bytes (least of %d measurements; the most was %.2f ms)\n",
        floor.Seconds() * 1000, colourPageBytes, floor.Measurements(), floor.MostSeconds() * 1000);
    for (const ModeResult& result : results) {
        const BatchResult& batch = result.timed;
        if (batch.error != 0 || batch.pages != timedPages) {
            std::printf("%-8s failed: %d pages, result %d\n", FormatName(result.format), batch.pages,
                        batch.error);
            failed = true;
            continue;
        }
        const double perPage = batch.seconds / batch.pages;
        std::printf("%-8s %3d pages of %9zu bytes: %7.2f ms a page, %5.2f x the floor\n",
                    FormatName(result.format), batch.pages, batch.bytesPerPage, perPage * 1000,
                    perPage / floor.Seconds());
    }
    for (const ModeResult& result : results) PrintShares(result);

    {
        ScannerSettings settings(MEMORY_LAST_PAGE);
        DriverInstance driver(module);
        driver.Load();
        driver.Start();
        const DWORD handlesBefore = HandleCount();
        const int threadsBefore = ThreadCount();
        const BatchResult batch = ScanBatch(driver, isishost::ImageFormat::Colour, true);
        const DWORD handlesAfter = HandleCount();
        const int threadsAfter = ThreadCount();
        if (batch.pages < MEMORY_LAST_PAGE) {
            std::printf("memory run failed: %d pages, result %d\n", batch.pages, batch.error);
            failed = true;
        } else {
            const double grown = (double(batch.memoryAtLast) - double(batch.memoryAtFirst)) / (1024.0 * 1024.0);
            std::printf("memory: %+.2f MiB from page %d to page %d\n", grown, MEMORY_FIRST_PAGE, MEMORY_LAST_PAGE);
        }
        std::printf("threads: %d before the batch, %d after; handles: %lu before, %lu after\n", threadsBefore,
                    threadsAfter, static_cast<unsigned long>(handlesBefore), static_cast<unsigned long>(handlesAfter));
    }
    return failed ? 1 : 0;
}
