#pragma once
// The engine's state that each driver object carries: whether the maker's libraries were
// loaded for it, the device error still to be reported to the host, the batch flag and the
// scanner's names. Zero when the driver object is made.
//
// Threads: the scan thread writes the batch flag and the pending error; the host's thread reads
// them in the message override, only to decide whether to report the pending error.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/scan_job_settings.h"

// The scanner's name and the default page size name are kept to this many characters.
constexpr size_t MODEL_NAME_LENGTH = 63;
constexpr size_t PENDING_ERROR_TEXT_LENGTH = 255;
// The buffer the host's chain fills with the text of an ISIS code.
constexpr size_t HOST_ERROR_TEXT_SIZE = 256;

struct ModelState {
    int32_t iPageCounter = 0;               // the page being scanned
    std::atomic<int32_t> iPendingError{0};  // ISIS code of the last device error, 0 for none
    std::string szPendingErrorText;
    bool bSimulated = false;  // the simulated device stands in for a scanner that did not open
    std::atomic<bool> bInBatch{false};
    // Loading of the maker's libraries was done: set before the load is tried, cleared by the unload.
    bool bLibrariesLoaded = false;
    ScanJobSettings jobSettings{};
    std::string szScannerName;  // the scanner's model name as the device reports it
    std::string szDefaultPageSize;
};
