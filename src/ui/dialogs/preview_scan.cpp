// The settings dialog's preview scan: the settings it sends down the host's pipe, and the
// preview control that shows what it scanned.

#include "core/isis_tag_ids.h"
#include "core/driver_base.h"
#include "ui/controls/custom_control.h"

namespace {

constexpr int32_t COMPRESSION_NONE = 1;

}  // namespace

void SDKDriverBaseC::SetPreviewPipeTags() {
    if (!m_pBlock || !m_pBlock->pipe.entry) return;
    const ChainEntry& pipe = m_pBlock->pipe;
    auto send = [&pipe](uint16_t message, uint16_t tag, uint16_t index, int32_t value) {
        return pipe.entry(pipe.handle, message, tag | (static_cast<int32_t>(index) << 16), value);
    };
    struct {
        int32_t num, den;
    } resolution{0, 1};
    int32_t largest = 0;
    send(PIX_TAG_SET_LONG, TagId::ScanAhead, 0, 0);
    send(PIX_TAG_SET_LONG, TagId::Compression, 0, COMPRESSION_NONE);
    send(PIX_CHOICE_GET_RATIONAL, TagId::XResolution, 0xFFFF, ValueOf(&resolution));
    send(PIX_TAG_SET_RATIONAL, TagId::XResolution, 0, ValueOf(&resolution));
    send(PIX_TAG_SET_LONG, TagId::XPosition, 0, 0);
    send(PIX_TAG_SET_LONG, TagId::YPosition, 0, 0);
    send(PIX_CHOICE_GET_LONG, TagId::ImageWidth, 0xFFFE, ValueOf(&largest));
    send(PIX_TAG_SET_LONG, TagId::ImageWidth, 0, largest);
    send(PIX_CHOICE_GET_LONG, TagId::ImageLength, 0xFFFE, ValueOf(&largest));
    send(PIX_TAG_SET_LONG, TagId::ImageLength, 0, largest);
}

SDKCustCtrlC* SDKDriverBaseC::GetPreviewControl() {
    for (SDKCustCtrlC* control = FirstControl(); control; control = control->next) {
        if (control->IsPreview()) return control;
    }
    return nullptr;
}
