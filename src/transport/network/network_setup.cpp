#include "transport/network/network_setup.h"

#include <windows.h>

#include <string>

#include "core/driver_base.h"
#include "core/text.h"

namespace {
constexpr const char* CAPTION = "Network Scanner";
}  // namespace

SDKTagBaseC& NetworkSetupTag(SDKDriverBaseC& driver, SDKTagBaseC* cached, const char* name) {
    return cached ? *cached : *driver.GetTagByName(name);
}

void ShowNetworkMessage(SDKDriverBaseC& driver, const char* text) {
    SDKLocScopeC localisation(&driver);
    const std::string message = LocalizeWord(text);
    const std::string caption = LocalizeWord(CAPTION);
    MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_ICONINFORMATION | MB_OK);
}
