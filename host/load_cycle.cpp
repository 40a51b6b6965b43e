/*
 * Drives a single batch through a freshly loaded driver, using SelectSideFormats for the setup and
 * BatchReader for the pages, and turns the first step that fails into a text with its result code.
 */
#include "load_cycle.h"

#include "isis_host.h"
#include "isis_scan.h"

namespace isishost {
namespace {

constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr int32_t RESOLUTION = 100;

std::string Failed(const char* step, int32_t result) {
    return std::string(step) + ": " + std::to_string(result);
}

}  // namespace

std::string RunLoadCycle(const std::string& driverPath) {
    const DriverModule module(driverPath);
    if (!module.IsLoaded()) return module.LoadError();
    DriverInstance driver(module);
    if (int32_t result = driver.Load(); result < 0) return Failed("load", result);
    if (int32_t result = driver.Start(); result < 0) return Failed("start", result);
    if (int32_t result = SelectSideFormats(driver, ImageFormat::Grey, ImageFormat::Grey, false); result < 0)
        return Failed("side formats", result);
    // Set after the side formats, because the resolution belongs to the image mode that the format
    // selects.
    if (int32_t result = driver.SetRational(TAG_X_RESOLUTION, 0, {RESOLUTION, 1}); result < 0)
        return Failed("resolution", result);
    HostPipe pipe;
    if (int32_t result = driver.Send(PIX_DRV_SETNEXT, ValueOf(&pipe.Row()), 0); result < 0)
        return Failed("pipe", result);
    BatchReader reader(driver, pipe, 32768, false);
    ScannedPage page;
    // Any answer but 0 fails the cycle, so a batch that is empty from the start is reported here.
    if (int32_t result = reader.NextPage(page); result != 0) return Failed("the page", result);
    if (page.byteCount == 0) return "the page had no bytes";
    // The second call has to find no sheet. A second page would answer 0 and be reported as "the
    // batch's end: 0".
    if (int32_t result = reader.NextPage(page); result != PIX_ERR_NOPAGE)
        return Failed("the batch's end", result);
    if (int32_t result = driver.Unload(); result < 0) return Failed("unload", result);
    return {};
}

}  // namespace isishost
