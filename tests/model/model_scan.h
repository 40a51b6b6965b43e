#pragma once
// Scanning the shipped driver as a host does, on the virtual scanner: one instance per stack of
// paper (the scanner reads its settings when the driver loads its libraries), the host's pipe,
// the page formats chosen through the ISIS tags, and the pages read with the host library.
// Each delivered page is told apart by what the scanner drew on it: SideOf finds the side whose
// ink and paper fall where the page's dark and light pixels are.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isis_scan.h"
#include "model_fixture.h"

namespace modelscan {

namespace Tag {
constexpr uint16_t X_RESOLUTION = 282;
constexpr uint16_t SCAN_AHEAD = 1293;
constexpr uint16_t PAGE_SIZE = 1294;
constexpr uint16_t SCAN_AHEAD_PAGES = 1301;
constexpr uint16_t BARCODE_DETECTION = 1691;
}  // namespace Tag

// PhotometricInterpretation.
constexpr int32_t WHITE_IS_ZERO = 0;
constexpr int32_t RGB = 2;

constexpr const char* LETTER = "Letter - 8.5 x 11 in";

// How the host sets up a batch.
struct BatchSetup {
    isishost::ImageFormat format = isishost::ImageFormat::Grey;
    bool duplex = false;
    bool scanAhead = true;
    int32_t resolution = 100;
    const char* pageSize = nullptr;  // the driver's own when null
    // Model settings that have no ISIS id, as "Name=value" lines of a tag file.
    std::string modelSettings;
};

struct Batch {
    std::vector<isishost::ScannedPage> pages;
    int32_t end = 0;  // what ended it: PIX_ERR_NOPAGE, or the driver's error
};

// Bytes a page of this format holds.
inline size_t PageBytes(const isishost::PageFormat& format) {
    return static_cast<size_t>(format.BytesPerLine()) * static_cast<size_t>(format.length);
}

// A loaded and started instance of the model over a virtual scanner of the given settings,
// with the host's pipe connected.
class ScanSession {
public:
    ScanSession(const isishost::DriverModule& module, const std::string& scannerSettings);
    ~ScanSession();

    isishost::DriverInstance& Driver() { return *m_driver; }
    isishost::HostPipe& Pipe() { return m_pipe; }
    VirtualScanner& Scanner() { return m_scanner; }
    bool Loaded() const { return m_driver && m_driver->IsLoaded(); }

    // 0, or the first failing result.
    int32_t Configure(const BatchSetup& setup);
    // Pages until the batch ends, at most `mostPages` (a batch that never ends is a fault).
    Batch ReadBatch(uint16_t readSize = 32768, int mostPages = 64);
    int32_t Long(uint16_t tag);
    // Ends the instance, as a host that unloads the driver.
    int32_t Unload() { return m_driver->Unload(); }
    // A new instance over the same scanner settings (its libraries load afresh); 0 when it
    // started.
    int32_t Reload();

private:
    const isishost::DriverModule& m_module;
    VirtualScanner m_scanner;
    isishost::HostPipe m_pipe;
    std::unique_ptr<isishost::DriverInstance> m_driver;
    std::string m_tagFile;
};

// Which of the sides 1 to `sides` the page shows, or 0 when it shows none of them.
int32_t SideOf(const isishost::ScannedPage& page, int32_t sides);

// The sides the pages show, in the order they came.
std::vector<int32_t> SidesOf(const std::vector<isishost::ScannedPage>& pages, int32_t sides);

}  // namespace modelscan
