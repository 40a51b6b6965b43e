#pragma once
// The image-processing manager: cleans pages and reads their barcodes and patch codes on the
// filter thread. The driver makes one at every start and hands it the model's settings. This
// build holds the settings and the barcode types it is given; the processing itself comes
// with the filter thread.

#include <cstdint>
#include <vector>

#include "core/barcode_types.h"

class SDKDriverBaseC;

class CIPManager : public SDKBarcodeTypeListC {
public:
    explicit CIPManager(SDKDriverBaseC* driver) : m_pDriver(driver) {}
    virtual ~CIPManager() = default;
    CIPManager(const CIPManager&) = delete;
    CIPManager& operator=(const CIPManager&) = delete;

    // Work without the page-image library PIXMDLN.DLL.
    void SetNoPixmLibrary(bool on) { m_bNoPixmLibrary = on; }
    // 2 selects the second barcode engine, any other value the first.
    void SetBarcodeEngine(int32_t engine) { m_lBarcodeEngine = engine; }
    // Bit 1 of the model's barcode support word.
    void SetBarcodeOption(bool on) { m_bBarcodeOption = on; }

    void ClearBarcodeTypes() override { m_barcodeTypes.clear(); }
    // At most 32 types are kept; further ones are ignored.
    void AddBarcodeType(uint32_t type) override {
        if (m_barcodeTypes.size() < BARCODE_TYPE_CAPACITY) m_barcodeTypes.push_back(type);
    }

    SDKDriverBaseC* Driver() const { return m_pDriver; }
    bool NoPixmLibrary() const { return m_bNoPixmLibrary; }
    int32_t BarcodeEngine() const { return m_lBarcodeEngine; }
    bool BarcodeOption() const { return m_bBarcodeOption; }
    const std::vector<uint32_t>& BarcodeTypes() const { return m_barcodeTypes; }

private:
    static constexpr size_t BARCODE_TYPE_CAPACITY = 32;

    SDKDriverBaseC* m_pDriver;
    bool m_bNoPixmLibrary = false;
    int32_t m_lBarcodeEngine = 1;
    bool m_bBarcodeOption = false;
    std::vector<uint32_t> m_barcodeTypes;
};
