// Barcode reading: whether the model reads barcodes on the current image, and which types.

#include "core/barcode_types.h"

#include "core/config/capabilities.h"
#include "core/config/config_table.h"
#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/tags/tag_base.h"

namespace {

// Barcode type codes in BarType that the barcode reader does not take: the empty entry, and
// the patch code, whose reading is switched by a tag of its own.
constexpr int32_t BARCODE_TYPE_NONE = 0;
constexpr int32_t BARCODE_TYPE_PATCH = 8;

}  // namespace

bool SDKDriverBaseC::IsBarcodeSupported() {
    if (!(m_caps.imageProcessing & BarcodeSupport::Barcodes)) return false;
    return (m_caps.driverOptions & FilterOption::AnyPixelClass) || IsPixelClass(PIXEL_BITONAL);
}

void SDKDriverBaseC::CopyBarcodeTypes(SDKBarcodeTypeListC& manager) {
    SDKTagBaseC* barType = FindTag(TagId::BarType);
    if (!barType) return;
    manager.ClearBarcodeTypes();
    const int32_t length = barType->GetLength();
    for (int32_t index = 0; index < length; ++index) {
        const int32_t type = barType->GetLong(index);
        if (type != BARCODE_TYPE_NONE && type != BARCODE_TYPE_PATCH)
            manager.AddBarcodeType(static_cast<uint32_t>(type));
    }
}
