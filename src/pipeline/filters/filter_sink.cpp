// The sink of the filter chains: ISIS messages in, internal messages out.

#include "pipeline/filters/filter_sink.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "core/code_of.h"
#include "core/log/log.h"
#include "core/messages.h"
#include "core/text.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/queues/sync.h"
#include "platform/isis_runtime.h"

namespace {

// A module is asked for its instance with this message; the sink answers it itself.
constexpr uint16_t PIX_DRV_GET_MODULE_INSTANCE = 0x221;
constexpr int32_t OPEN_AS_CALLBACK = 1;
constexpr uint32_t DATA_COUNT_MASK = 0xFFFF;  // a data message's byte count is its low 16 bits

// The queue of every started sink, by the handle the runtime gave it.
class SinkTargets {
public:
    void Set(void* sink, SDKQueueC* queue) {
        CriticalSection::Guard guard(m_lock);
        if (queue) {
            m_targets[sink] = queue;
        } else {
            m_targets.erase(sink);
        }
    }
    void Forget(void* sink) { Set(sink, nullptr); }
    SDKQueueC* Find(void* sink) {
        CriticalSection::Guard guard(m_lock);
        const auto found = m_targets.find(sink);
        return found == m_targets.end() ? nullptr : found->second;
    }

private:
    CriticalSection m_lock;
    std::map<void*, SDKQueueC*> m_targets;
};

SinkTargets& Targets() {
    static SinkTargets targets;
    return targets;
}

// Puts a message on the target; without a target nothing is made.
template <class Message, class... Args>
void Put(SDKQueueC* target, Args&&... args) {
    if (target) target->PutBuffer(std::make_unique<Message>(std::forward<Args>(args)...));
}

void PutData(SDKQueueC* target, const uint8_t* bytes, int32_t count) {
    for (int32_t offset = 0; offset < count; offset += SINK_DATA_PIECE) {
        auto piece = std::make_unique<SDKMsgDataC<SINK_DATA_PIECE>>(0);
        piece->m_lByteCount = std::min(SINK_DATA_PIECE, count - offset);
        std::memcpy(piece->m_data.data(), bytes + offset, static_cast<size_t>(piece->m_lByteCount));
        if (!target) continue;
        SDKPrint("FINDME3: FiltMini Put %d Bytes On Queue (%08x)", piece->m_lByteCount,
                 queue_sync::LogAddress(piece.get()));
        target->PutBuffer(std::move(piece));
    }
}

// What the sink does with a message before the runtime's default handler sees it; false for
// the messages it answers at once.
bool Receive(void* handle, uint16_t message, int32_t lParam1, int32_t lParam2) {
    SDKQueueC* target = Targets().Find(handle);
    switch (message) {
        case PIX_TAG_SET_ASCII:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_SET_ASCII\n");
            Put<SDKMsgTagAsciiC>(target, static_cast<uint32_t>(lParam1), PointerOf<const char>(lParam2));
            break;
        case PIX_TAG_SET_LONG:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_SET_LONG\n");
            Put<SDKMsgTagLongC>(target, static_cast<uint32_t>(lParam1), lParam2);
            break;
        case PIX_TAG_SET_RATIONAL: {
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_SET_RATIONAL\n");
            const int32_t* fraction = PointerOf<const int32_t>(lParam2);
            Put<SDKMsgTagRatC>(target, static_cast<uint32_t>(lParam1), fraction[0], fraction[1]);
            break;
        }
        case PIX_DRV_EXTRADRIVER:
        case PIX_DRV_EXTRASTACK:
        case PIX_DRV_EXTRAPAGE:
        case PIX_DRV_EXTRAZONE:
            return false;
        case PIX_DRV_NZONE:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_NZONE\n");
            Put<SDKMsgWindowStartC>(target, 1);
            break;
        case PIX_DRV_SDRIVER: {
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_SDRIVER\n");
            const SinkLink* link = PointerOf<const SinkLink>(lParam2);
            Targets().Set(handle, link ? link->queue : nullptr);
            break;
        }
        case PIX_DRV_EDRIVER:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_EDRIVER\n");
            Targets().Forget(handle);
            break;
        case PIX_DRV_EPAGE:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_EPAGE\n");
            break;
        case PIX_DRV_NEXTPAGE:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_NEXTPAGE\n");
            Put<SDKMsgNextPageC>(target);
            break;
        case PIX_DRV_DATA:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_DATA\n");
            PutData(target, PointerOf<const uint8_t>(lParam2),
                    static_cast<int32_t>(static_cast<uint32_t>(lParam1) & DATA_COUNT_MASK));
            break;
        case PIX_DRV_BARDATAREADY:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_BARDATAREADY\n");
            Put<SDKMsgBardataReadyC>(target);
            break;
        case PIX_DRV_ENDORSER_DATA_START:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_ENDORSER_DATA_START\n");
            Put<SDKMsgEndorserDataStartC>(target);
            break;
        case PIX_DRV_ENDORSER_DATA_READY:
            SDKPrintMask(LogMask::FILT_THRD, "FiltMini::PIX_DRV_ENDORSER_DATA_READY\n");
            Put<SDKMsgEndorserDataReadyC>(target);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

int32_t ISISAPI FiltMini(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    const uint16_t number = static_cast<uint16_t>(message);
    bool received = false;
    if (const int32_t code = CodeOf([&] { received = Receive(handle, number, lParam1, lParam2); }); code != 0)
        return code;
    if (!received) return 0;
    if (number == PIX_DRV_GET_MODULE_INSTANCE) {
        *PointerOf<uint32_t>(lParam2) = static_cast<uint32_t>(ValueOf(GetModuleInstance()));
        return 0;
    }
    return QdPassMessage(handle, message, lParam1, lParam2);
}

// FilterSink ------------------------------------------------------------------------------

int32_t FilterSink::Open() {
    Close();
    const int32_t result =
        QdOpenModule(0, reinterpret_cast<const char*>(reinterpret_cast<void*>(&FiltMini)), &m_record,
                     OPEN_AS_CALLBACK);
    if (result != 0) m_record = IsisModuleRecord{};
    return result;
}

int32_t FilterSink::Start(SDKQueueC& queue) {
    SinkLink link;
    link.queue = &queue;
    return QdStartModule(&m_record, 0, ValueOf(&link));
}

void FilterSink::Close() {
    if (!IsOpen()) return;
    QdCloseSink(&m_record);
    m_record = IsisModuleRecord{};
}

void FilterSink::CloseAsModule() {
    if (!IsOpen()) return;
    QdCloseModule(&m_record);
    m_record = IsisModuleRecord{};
}

int32_t FilterSink::Send(uint32_t message, int32_t lParam1, int32_t lParam2) const {
    return m_record.entry(m_record.handle, message, lParam1, lParam2);
}
