#pragma once
// The sink of the driver's in-process ISIS filter chains: the last module of every chain that a
// filter stage plays a page through. The ISIS runtime calls it like any module; it turns what
// reaches it (tags, window start, data, next page, barcode and endorser notices) back into
// internal messages on the queue its opener named.
//
// Each open sink has a target of its own, kept by the handle the runtime gives it: set by the
// start message (PIX_DRV_SDRIVER, lParam2 the opener's SinkLink), forgotten when the runtime ends
// it (PIX_DRV_EDRIVER, sent as the sink is closed). So two drivers of one process can play chains
// at the same time, and no message reaches a queue after its chain is closed.
//
// Threads: the sink runs on whichever thread drives the runtime's read loop (a filter stage's);
// the targets are shared by every thread of the process and locked.

#include <cstdint>

#include "core/isis.h"

class SDKQueueC;

// What the opener hands the sink at its start: the queue that receives its messages. The sink
// takes the queue when it starts, so the record need not outlive the start.
struct SinkLink {
    uint32_t reserved = 0;
    SDKQueueC* queue = nullptr;
};
static_assert(sizeof(SinkLink) == 8 && offsetof(SinkLink, queue) == 4);

// The sink's module entry, opened with QdOpenModule as a callback (flag 1).
int32_t ISISAPI FiltMini(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2);

// Page data reaches the queue in messages of at most this many bytes.
constexpr int32_t SINK_DATA_PIECE = 4096;

// The runtime's page player: opened by name and started with a page image, it plays the page
// out as an ISIS page to the module set with PIX_DRV_SETNEXT, here the sink. Before its read
// loop it is told how to play.
constexpr const char* PAGE_PLAYER_MODULE = "FROMPIXM";
constexpr int32_t OPEN_MODULE_BY_NAME = 0;
constexpr uint16_t PIX_DRV_PLAY_OPTIONS = 0x7654;
constexpr int32_t PLAY_OPTIONS_KEY = 0x3210;
constexpr int32_t PLAY_OPTIONS_VALUE = 0x8000;
// A read loop reads through a buffer of this size.
constexpr int32_t PLAY_BUFFER_BYTES = 8192;

// The sink of one filter run, open for the life of the object: opened as a callback and started
// with the queue. Open and Start answer the runtime's code (0 on success).
class FilterSink {
public:
    FilterSink() = default;
    ~FilterSink() { Close(); }
    FilterSink(const FilterSink&) = delete;
    FilterSink& operator=(const FilterSink&) = delete;

    int32_t Open();
    int32_t Start(SDKQueueC& queue);
    // Closes an open sink as the runtime closes a callback sink (ordinal 72); CloseAsModule
    // closes it as any module (ordinal 30), as a one-page play-out does.
    void Close();
    void CloseAsModule();
    bool IsOpen() const { return m_record.entry != nullptr; }

    // The record a module is given with PIX_DRV_SETNEXT to send its output here.
    const IsisModuleRecord& Record() const { return m_record; }
    // A message as a module in front of the sink sends it: the sink's answer.
    int32_t Send(uint32_t message, int32_t lParam1, int32_t lParam2) const;

private:
    IsisModuleRecord m_record{};
};
