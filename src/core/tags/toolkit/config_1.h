#pragma once
// The scanner choice (ISIS 1537): a text made of a model name, " on " and a device name, such as
// "KM772ZTP on STI - 0001". Its choice is the list of scanners the driver can use, built by
// walking the transports; setting it writes the choice to setscan.ini ("Model", "Connection"),
// where the configuration check looks for it when the driver starts.
//
// The list is built once and kept until someone wants a fresh one (ForgetDeviceList: the
// configuration check, the bus rescan, the network lists). While the tag accepts any text, as it
// does from its initialisation until a host first asks about it, nothing is enumerated, so that
// setting the driver's own defaults opens no device.

#include <string>
#include <vector>

#include "core/scanner_choice.h"
#include "core/tags/tag.h"

class SDKTagConfig_1C : public SDKTagAsciiC, public SDKScannerChoiceC {
public:
    using SDKTagAsciiC::SDKTagAsciiC;

    // The text tag's values, then: no list, any text, the model names filtered.
    void Initialize() override;
    // Any text while the any-text flag is set; otherwise the scanners, the first the default,
    // or the one item "No Devices Found".
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    // Stores the text, then writes its model and device parts to setscan.ini.
    void SetAscii(const char* text) override;
    // The choice that setscan.ini holds.
    void SetAllDefaults() override;

    // The list is built again at the next request, and the tag offers it again.
    void ForgetDeviceList() override { m_bListBuilt = false, m_bAnyText = false; }
    // The tag offers its list (built when it is next asked for).
    void StopAcceptingAnyText() { m_bAnyText = false; }
    // While set, the list offers every model name of the module, whatever the scanner id says.
    void SetAllModels(bool on) override { m_bAllModels = on; }
    bool IsNoDeviceChoice(const std::string& text) override;

    bool IsListBuilt() const { return m_bListBuilt; }
    bool AcceptsAnyText() const { return m_bAnyText; }
    bool ListsAllModels() const { return m_bAllModels; }

private:
    void BuildDeviceList();
    // One walk over the transports; model names other than `identification` are left out
    // unless it is empty or all models are listed.
    void ListDevices(const std::string& identification);

    std::vector<SDKAsciiChoiceItemC> m_items;
    bool m_bListBuilt = false;
    bool m_bAnyText = false;
    bool m_bAllModels = false;
};
