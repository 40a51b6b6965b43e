#pragma once
// The mirror layer: mirrors every line of uncompressed data left to right, and can cut the
// lines to a narrower width (keeping their left part, of the mirrored line when mirroring).
// Control tags switch it: one turns mirroring on or off until the next says otherwise, the
// other sets a new width for the current page only. The decision is made at the first data of
// a page; pages of 12 bits a pixel, or of a depth the layer has no rule for, go on unchanged,
// and a new width wider than the page is no new width.
//
// Lines are collected into 65536-byte messages of whole lines, made by this layer.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>

#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pack_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKFixMirrorQueueC : public SDKFixPackQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    using OutputMessage = SDKMsgDataC<65536>;

    // False when the layer deletes the tag.
    bool OnLongTag(const SDKMsgTagLongC& tag);
    // Answers the message to hand out now, or null when it has queued it.
    std::unique_ptr<SDKMsgC> OnWindowDone(std::unique_ptr<SDKMsgC> message);
    void DecideForPage();
    void WriteLines(std::span<const uint8_t> bytes);
    void StartOutputMessage();

    SDKQueueC m_output;
    std::unique_ptr<OutputMessage> m_current;
    int32_t m_lWritePosition = 0;   // where the current line starts in the output message
    int32_t m_lInLinePosition = 0;  // bytes of the current input line seen
    int32_t m_lCapacity = 0;        // output bytes after which the message is full
    bool m_bFirstDataPending = false;
    bool m_bActive = false;
    int32_t m_lPixelBits = 0;  // bits per sample times samples per pixel, for the page
    int32_t m_lInputLineBytes = 0;
    int32_t m_lOutputLineBytes = 0;
    queue_layers::LayerImageFormat m_format;
    bool m_bMirror = false;
    int32_t m_lNewWidth = 0;  // 0: none
};
