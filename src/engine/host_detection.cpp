/*
 * Finds out which known host program has loaded the driver, keeps the answer as flags in the
 * shared ModelGlobals, and writes the surroundings of the process to the trace log.
 * DetectHostApplication runs the whole sequence: it resets the fields that depend on the host,
 * then looks for the host twice, first among the modules loaded in the process and then in the
 * path of the executable. Both tests set flags through SetHostFlag and neither clears one, so a
 * single load can end with two flags. The Windows version comes last, corrected from the registry
 * before it is turned into text.
 */
#include "engine/host_detection.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/isis_tag_ids.h"
#include "core/settings/setscan.h"
#include "core/text.h"
#include "engine/trace_log.h"
#include "platform/kernel_handles.h"

namespace {

constexpr const char* DRIVER_VERSION_TEXT = "Version 4.0.240712";
constexpr const char* KOFAX_PROCESS_MODULE = "KAdminServices.dll";
constexpr size_t SELECTED_SCANNER_SIZE = 256;
constexpr size_t VERSION_TEXT_SIZE = 64;

// An empty host marks a program that is traced but gets no flag. The word must be in lower case,
// since ClassifyHostPath compares it exactly with a path already lowered.
struct HostWord {
    const char* word;
    std::optional<HostProgram> host;
    const char* traceText;
};

// Tested in this order; the first word found wins.
constexpr HostWord kHostWords[] = {
    {"drvrtest.exe", HostProgram::DriverTest, "*********** Driver Test Scan ***********"},
    {"deskpage.exe", HostProgram::DeskPage, "*********** DeskPage Scan ***********"},
    {"identificationsystemui.exe", std::nullopt, "*********** NHII IdentificationSystemUI Scan ***********"},
    {"kofax", HostProgram::KofaxVrs, "*********** Kofax VRS ***********"},
    {"paperport", HostProgram::PaperPort, "*********** PaperPort Scan ***********"},
    {"duzad.velora.webtoolkithost", HostProgram::VeloraWebToolkit,
     "*********** Velora Web Toolkit Scan ***********"},
    {"dpuscan", HostProgram::DpuScan, "*********** DpuScan Scan ***********"},
    {"isisscantool", HostProgram::IsisScanTool, "*********** IsisScanTool Scan ***********"},
    {"duzad.velora.isishost", HostProgram::VeloraIsisHost, "*********** FormIntake(FI) Scan ***********"},
    {"iocr", std::nullopt, "*********** CHIGA TEC iOCR ***********"},
    {"capture.exe", HostProgram::Capture, "*********** Kodak Capture Pro ***********"},
};

// The lambda takes unsigned char because tolower is undefined for negative values: byte 0xE9 of an
// ANSI path must arrive as 233, not as -23.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Has to run after DetectHostApplication has stored its defaults, because for two hosts it
// replaces the barcode tag with 0 and for one it raises testHost; the defaults would otherwise
// wipe that out.
void SetHostFlag(HostProgram host) {
    ModelGlobalsC& globals = ModelGlobals();
    globals.hostFlags[static_cast<size_t>(host)] = true;
    if (host == HostProgram::DriverTest || host == HostProgram::DeskPage) globals.barcodeDetectionId = 0;
    if (host == HostProgram::DriverTest) globals.testHost = true;
}

void TraceEnvironment(const char* label, const char* value) {
    Trace().Text(label, value, "   ", 1, TraceLevel::ENVIRONMENT);
}

void TraceFolders() {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    TraceEnvironment("Current Directory", folder);
    // Emptied again so that a failing second call traces an empty text instead of the current
    // directory.
    folder[0] = '\0';
    GetSystemDirectoryA(folder, sizeof folder);
    TraceEnvironment("System Directory", folder);
    const std::string module = GetModuleFilePath() + " (" + DRIVER_VERSION_TEXT + ")";
    TraceEnvironment("PXN Path", module.c_str());
}

void DetectKofaxProcessModule() {
    OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId()));
    if (!snapshot) return;
    MODULEENTRY32 module{};
    // Module32First fails unless the structure states its own size.
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot.get(), &module); more;
         more = Module32Next(snapshot.get(), &module)) {
        // Compares the whole module name without regard to case, unlike the path test, which looks
        // for a word anywhere in the text.
        if (_stricmp(module.szModule, KOFAX_PROCESS_MODULE) == 0) {
            SetHostFlag(HostProgram::KofaxVrs);
            TraceEnvironment("*********** Kofax VRS Process ***********", nullptr);
            return;
        }
    }
}

void TraceWindows() {
    OSVERSIONINFOEXA version{};
    // The size tells the call that the larger structure is passed, the one that carries the
    // product type DescribeWindows needs to tell workstation from server.
    version.dwOSVersionInfoSize = sizeof version;
    // The reported version is corrected below; the deprecation only says it may be wrong.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version));
#pragma GCC diagnostic pop
    // From Windows 8.1 on, a process whose manifest does not name the newer system is told 6.2, so
    // that answer may stand for a later version. 6.1 and below are taken as they are.
    if (version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2)) {
        GetWindowsVersion(version);
    }
    char numbers[64];
    snprintf(numbers, sizeof numbers, "Major: %d Minor: %d", static_cast<int>(version.dwMajorVersion),
             static_cast<int>(version.dwMinorVersion));
    TraceEnvironment("OS", numbers);
    TraceEnvironment("OS Info", DescribeWindows(version).c_str());
}

}  // namespace

// The word may also sit in a folder name: "c:\kofax\capture.exe" gives KofaxVrs, because "kofax"
// is tested before "capture.exe". A returned match can still hold an empty host, so callers test
// both levels.
std::optional<HostMatch> ClassifyHostPath(const std::string& lowerCasePath) {
    for (const HostWord& word : kHostWords) {
        if (lowerCasePath.find(word.word) != std::string::npos) return HostMatch{word.host, word.traceText};
    }
    return std::nullopt;
}

void DetectHostApplication() {
    ModelGlobalsC& globals = ModelGlobals();
    if (Trace().Level() != TraceLevel::OFF) {
        Trace().Number("DebugLevel", static_cast<int32_t>(Trace().Level()));
    }
    globals.barcodeDetectionId = TagId::Barcode;
    globals.testHost = false;
    TraceFolders();

    globals.setscanPath = GetSetscanPath();
    char scanner[SELECTED_SCANNER_SIZE] = "";
    GetPrivateProfileStringA("Scanner", "Driver", "", scanner, sizeof scanner, globals.setscanPath.c_str());
    TraceEnvironment("Select Scanner", scanner);

    DetectKofaxProcessModule();

    char application[MAX_PATH] = "";
    // A null module asks for the executable that started the process, not for the library this
    // code is in.
    GetModuleFileNameA(nullptr, application, sizeof application);
    TraceEnvironment("Application Path", application);
    if (const std::optional<HostMatch> match = ClassifyHostPath(LowerCase(application))) {
        if (match->host) SetHostFlag(*match->host);
        TraceEnvironment(match->traceText, nullptr);
    }
    TraceWindows();
}

// Replaces just the major, minor and build numbers; platform, product type and service pack stay
// as the caller filled them. If the key does not open, the structure is left unchanged.
void GetWindowsVersion(OSVERSIONINFOEXA& version) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ,
                      &opened) != ERROR_SUCCESS) {
        return;
    }
    const OwnedRegistryKey key(opened);
    auto text = [&](const char* name) {
        char value[VERSION_TEXT_SIZE] = "";
        // One byte is held back because registry text need not end in a zero; the last byte of the
        // cleared buffer then ends it.
        DWORD size = sizeof value - 1;
        RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        return std::string(value);
    };
    auto number = [&](const char* name) {
        // Stays 0 when the value does not exist, which is how the code below recognises older
        // systems.
        DWORD value = 0, size = sizeof value;
        RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return value;
    };
    const std::string current = text("CurrentVersion");
    const std::string build = text("CurrentBuildNumber");
    // Asked before the text is used, because Windows 10 and later still give "6.3" as
    // CurrentVersion.
    DWORD major = number("CurrentMajorVersionNumber");
    DWORD minor = number("CurrentMinorVersionNumber");
    if (major == 0) {
        // Older systems name the version only as "major.minor".
        char* rest = nullptr;
        // "6.3" gives major 6 and leaves rest at ".3", from which minor becomes 3. An empty text
        // gives 0 and so changes nothing.
        major = strtoul(current.c_str(), &rest, 10);
        minor = (rest && *rest == '.') ? strtoul(rest + 1, nullptr, 10) : 0;
    }
    if (major > 6 || (major == 6 && minor >= 3)) {
        version.dwMajorVersion = major;
        version.dwMinorVersion = minor;
        version.dwBuildNumber = strtoul(build.c_str(), nullptr, 10);
    }
}

std::string DescribeWindows(const OSVERSIONINFOEXA& version) {
    char text[256];
    const int major = static_cast<int>(version.dwMajorVersion),
              minor = static_cast<int>(version.dwMinorVersion);
    const int build = static_cast<int>(version.dwBuildNumber & 0xFFFF);
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        snprintf(text, sizeof text, "Major: %d Minor: %d", major, minor);
        return text;
    }
    const bool workstation = version.wProductType == VER_NT_WORKSTATION;
    if (major <= 4) {
        snprintf(text, sizeof text, "%s version %d.%d %s (Build %d)", "Windows NT", major, minor,
                 version.szCSDVersion, build);
        return text;
    }
    // Stays empty for a version that matches no test below, such as 6.4; the text then starts with
    // a space.
    const char* name = "";
    if (major == 5 && minor == 0) name = "Windows 2000";
    if (major == 5 && minor == 1) name = "Windows XP";
    if (major == 5 && minor == 2) name = "Windows Server 2003 R2";
    if (major == 6 && minor == 0) name = workstation ? "Windows Vista" : "Windows Server 2008";
    if (major == 6 && minor == 1) name = workstation ? "Windows 7" : "Windows Server 2008 R2";
    if (major == 6 && minor == 2) name = workstation ? "Windows 8" : "Windows Server 2012";
    if (major == 6 && minor == 3) name = workstation ? "Windows 8.1" : "Windows Server 2012 R2";
    if (major >= 10) {
        if (workstation) {
            // Windows 10 and 11 both report major version 10, so the build decides: 19045 is
            // Windows 10, 22631 is Windows 11.
            name = build >= 22000 ? "Windows 11" : "Windows 10";
        } else {
            // The highest build must be tested first: 17763 misses 20348 and stops at Windows
            // Server 2019.
            name = build >= 20348   ? "Windows Server 2022"
                   : build >= 17763 ? "Windows Server 2019"
                   : build >= 14393 ? "Windows Server 2016"
                                    : "Windows Server";
        }
    }
    snprintf(text, sizeof text, "%s %s (Build %d)", name, version.szCSDVersion, build);
    return text;
}
