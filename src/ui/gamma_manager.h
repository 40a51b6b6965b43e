#pragma once
// The owner of the gamma-curve editor, made at every start of the driver. No dialog of this
// build places the editor, so it keeps only its driver.

class SDKDriverBaseC;

class CGammaManager {
public:
    explicit CGammaManager(SDKDriverBaseC* driver) : m_pDriver(driver) {}
    virtual ~CGammaManager() = default;
    CGammaManager(const CGammaManager&) = delete;
    CGammaManager& operator=(const CGammaManager&) = delete;

    SDKDriverBaseC* Driver() const { return m_pDriver; }

private:
    SDKDriverBaseC* m_pDriver;
};
