// The network set-up sheet.

#include <string>

#include "core/driver_base.h"
#include "core/text.h"

namespace {

constexpr const char* NETWORK_SHEET_CAPTION = ",Zadero Manager for %s";
// A property sheet, without a transaction of the tags' values.
constexpr int32_t NETWORK_SHEET_FLAGS = DialogFlag::PropertySheet | DialogFlag::NoTransaction;

}  // namespace

int32_t SDKDriverBaseC::NetworkSetupDialog(HWND window, int32_t flags) {
    const char* const pages = GetNetworkPageList();
    if (!pages) Raise(PIX_ERR_SOFTWARE);
    std::string sheet = pages;
    if (sheet.find(',') == std::string::npos) sheet += LocalizeWord(this, NETWORK_SHEET_CAPTION);
    return DoDialog(window, sheet.c_str(), flags | NETWORK_SHEET_FLAGS);
}
