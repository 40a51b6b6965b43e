#pragma once
// The list of barcode types that the image-processing manager looks for on a page. The driver
// refills it from the BarType tag before the pages are read (SDKDriverBaseC::CopyBarcodeTypes).

#include <cstdint>

class SDKBarcodeTypeListC {
public:
    virtual void ClearBarcodeTypes() = 0;
    // An ISIS barcode type code, as BarType holds it.
    virtual void AddBarcodeType(uint32_t type) = 0;

protected:
    ~SDKBarcodeTypeListC() = default;
};
