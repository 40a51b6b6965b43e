/*
 * Lets queue code look into a message without knowing its concrete type: one function finds the
 * bytes of a data message by trying the known buffer sizes, the other logs what a queue received.
 */
#include "pipeline/scan/scan_messages.h"

#include "core/log/log.h"

namespace scan_messages {

namespace {

template <int32_t N>
bool TryView(SDKMsgC& message, DataView& view) {
    auto* data = dynamic_cast<SDKMsgDataC<N>*>(&message);
    if (!data) return false;
    view = {data->GetData(), data->m_lByteCount};
    return true;
}

}  // namespace

// The view points into the message and is usable only while that lives. Other message types, and
// sizes not tried here, give a default view.
DataView ViewData(SDKMsgC& message) {
    DataView view;
    if (message.GetType() != SDK_MSG_DATA) return view;
    // The sizes that exist, commonest first.
    if (TryView<8192>(message, view) || TryView<65536>(message, view) || TryView<4096>(message, view) ||
        TryView<65550>(message, view)) {
        if (view.count < 0) view.count = 0;
    }
    return view;
}

void LogReceived(uint32_t mask, const char* queueName, const SDKMsgC& message) {
    SDKPrintMask(mask, "%s got %s", queueName, GetMessageTypeName(message.GetType()));
    if (message.GetType() == SDK_MSG_TAG_LONG) {
        const auto& tag = static_cast<const SDKMsgTagLongC&>(message);
        SDKPrintMask(mask, "%s set tag %d to %d", queueName, tag.m_wTagID, tag.m_lValue);
    } else if (message.GetType() == SDK_MSG_ERROR) {
        SDKPrintMask(mask, "%s got error %d", queueName, ErrorCode(message));
    }
}

}  // namespace scan_messages
