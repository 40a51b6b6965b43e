#include "pipeline/filters/main_filter.h"

#include "core/driver_base.h"
#include "pipeline/scan/scan_messages.h"

void CMainFilter::Run() { m_driver.FilterThread(); }

int32_t CInvertFilter::OnData(std::unique_ptr<SDKMsgC> message) {
    // An unset compression is not "none": only data known to be raw has bits to invert.
    if (m_recorded[ImageTagSet::Compression] == ScanValue::CompressionNone) {
        const scan_messages::DataView data = scan_messages::ViewData(*message);
        for (int32_t i = 0; i < data.count; ++i) data.bytes[i] = static_cast<uint8_t>(~data.bytes[i]);
    }
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}
