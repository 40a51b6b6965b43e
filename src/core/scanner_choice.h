#pragma once
// What the driver's configuration check asks of its scanner-choice tag (Config_1) beyond a
// text: the tag's class implements it beside its text tag base.

#include <string>

class SDKScannerChoiceC {
public:
    // Builds the device list again at its next use.
    virtual void ForgetDeviceList() = 0;
    // While set, the list offers every model name of the module, as the configure dialog needs.
    virtual void SetAllModels(bool on) = 0;
    // Whether the text is the list's placeholder for a walk that found no scanner.
    virtual bool IsNoDeviceChoice(const std::string& text) = 0;

protected:
    ~SDKScannerChoiceC() = default;
};
