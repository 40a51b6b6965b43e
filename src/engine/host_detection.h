#pragma once
// Which ISIS host program the driver runs in: several need it to behave slightly differently.
// Detection runs at every load of the maker's libraries and only ever adds flags, which live in
// ModelGlobals for the life of the module; it also writes the process's environment to the
// trace log and finds the per-user setscan.ini.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/model_globals.h"

// The host a lower-cased executable path names, and the trace text that says so. A path may
// name a known program that has no flag.
struct HostMatch {
    std::optional<HostProgram> host;
    const char* traceText;
};
// The first word of the model's list that the path contains; nothing when none does.
std::optional<HostMatch> ClassifyHostPath(const std::string& lowerCasePath);

void DetectHostApplication();

// The Windows version as the registry tells it, in place of what the system reports from
// Windows 8.1 on.
void GetWindowsVersion(OSVERSIONINFOEXA& version);
// "OS Info": the system's name with its service pack and build.
std::string DescribeWindows(const OSVERSIONINFOEXA& version);
