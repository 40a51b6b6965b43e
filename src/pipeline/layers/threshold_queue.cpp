#include "pipeline/layers/threshold_queue.h"

#include <algorithm>
#include <cstring>

#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/thresholder.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

namespace {

// Library ids that switch thresholding off.
constexpr int32_t THRESHOLDER_ID_NONE = 0;
constexpr int32_t THRESHOLDER_ID_OFF = -1;

constexpr int32_t COMPRESSION_JPEG = 6;
constexpr int32_t BITONAL_BITS = 1;
constexpr int32_t PLANAR_CHUNKY = 1;
constexpr int32_t NO_LINE_ALIGNMENT = 1;
constexpr int32_t SOURCE_BITS_PER_SAMPLE = 8;
constexpr int32_t SOURCE_LINE_PADDING = 0;
constexpr int32_t RESULT_WINDOW_START = 1;
constexpr int32_t RESOLUTION_DENOMINATOR = 1;

// The Window values of a second output page: the front's or the back's second image.
constexpr int32_t BACK_WINDOW = -1;
constexpr int32_t SECOND_FRONT_WINDOW = 2;
constexpr int32_t SECOND_BACK_WINDOW = -2;

using ResultPiece = SDKMsgDataC<8192>;

}  // namespace

std::unique_ptr<SDKMsgC> SDKThresholdQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
        std::unique_ptr<SDKMsgC> message = SDKDeferErrorQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        std::unique_ptr<SDKMsgC> out;
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_job.reset();
                m_bFirstDataPending = true;
                return message;
            case SDK_MSG_TAG_LONG:
                out = OnLongTag(std::move(message));
                break;
            case SDK_MSG_TAG_RAT:
                out = OnRationalTag(std::move(message));
                break;
            case SDK_MSG_DATA:
                out = OnData(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
                out = OnWindowDone(std::move(message));
                break;
            case SDK_MSG_ERROR:
            case SDK_MSG_SCAN_DONE:
                // A separator leaves the output queue alone; whatever ends the batch empties it.
                if (EndsBatch(*message)) DeleteQueued(m_output);
                m_job.reset();
                return message;
            default:
                return message;
        }
        if (out) return out;
    }
}

void SDKThresholdQueueC::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (!message) Raise(PIX_ERR_PARAM);
    SDKPrint("KVD:: tqc got msg type %d", static_cast<int>(message->GetType()));
    SDKScanQueueC::PutBuffer(std::move(message));
}

// Tags ----------------------------------------------------------------------------------------

std::unique_ptr<SDKMsgC> SDKThresholdQueueC::OnLongTag(std::unique_ptr<SDKMsgC> message) {
    const SDKMsgTagLongC& tag = *AsLongTag(*message);
    const int32_t value = tag.m_lValue;
    switch (tag.m_wTagID) {
        case TagId::ImageWidth:
            m_page.width = value;
            return message;
        case TagId::ImageLength:
            // A page of unknown length learns it as it goes; the library may use it to the end.
            m_page.length = value;
            if (m_job) m_job->sourceLength = value;
            return message;
        case TagId::Compression:
            m_page.compression = value;
            return message;
        case TagId::SamplesPerPixel:
            m_page.samplesPerPixel = value;
            return message;
        case TagId::Contrast:
            m_page.contrast = value;
            return nullptr;
        case TagId::Brightness:
            m_page.brightness = value;
            return nullptr;
        case PipelineControlTag::ThresholderLibraryId:
            // With the driver's library not loaded, the id is a plain tag for the host.
            if (m_pThresholder != nullptr && !m_pThresholder->IsLoaded()) return message;
            m_request.on = value != THRESHOLDER_ID_NONE && value != THRESHOLDER_ID_OFF;
            if (m_request.on) m_request.libraryId = value;
            return nullptr;
        case PipelineControlTag::ThresholderRecord:
            // The framework sends the address of its own wrapper in the tag's 32-bit value.
            m_pThresholder =
                reinterpret_cast<SDKThresholderC*>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
            return nullptr;
        case PipelineControlTag::ThresholdSecondOutput:
            m_request.secondOutput = value != 0;
            return nullptr;
        case PipelineControlTag::ThresholdSecondWindow:
            m_request.secondWindow = value;
            return nullptr;
        case PipelineControlTag::ThresholdPhotometric:
            m_request.photometric = value;
            return nullptr;
        default:
            return message;
    }
}

std::unique_ptr<SDKMsgC> SDKThresholdQueueC::OnRationalTag(std::unique_ptr<SDKMsgC> message) {
    const auto* tag = dynamic_cast<const SDKMsgTagRatC*>(message.get());
    // A zero denominator tells nothing; the last resolution stays.
    if (tag && tag->m_wTagID == TagId::XResolution && tag->m_lDen != 0) {
        m_page.resolution = tag->m_lNum / tag->m_lDen;
    }
    return message;
}

// Data ----------------------------------------------------------------------------------------

std::unique_ptr<SDKMsgC> SDKThresholdQueueC::OnData(std::unique_ptr<SDKMsgC> message) {
    if (!m_request.on) return message;
    if (m_bFirstDataPending) {
        StartJob(*message);
    } else if (m_job) {
        WriteData(*message, false);
    } else {
        // The page's job has failed or was ended by a separator: nothing more of it goes on,
        // so that no grey piece follows the tags of a page that was to be bitonal.
        return nullptr;
    }
    // Without a second output page the result replaces the data; with one, the data goes on
    // as the first page and the result follows as a page of its own.
    if (!m_request.secondOutput) return nullptr;
    return message;
}

void SDKThresholdQueueC::StartJob(SDKMsgC& data) {
    m_bFirstDataPending = false;
    m_bTagsEmitted = false;
    SDKThresholderC& thresholder = ThresholderForJob();
    m_job = std::make_unique<ThrJob>();

    SDKPrint("Thresh: set generic()");
    if (const int32_t result =
            thresholder.SetGeneric(m_page.brightness, m_page.contrast, THR_METHOD_FIXED_LEVEL);
        result != 0) {
        SDKPrint("Thresh: returned %d on ThrSetGeneric call", result);
        Fail(result);
    }

    const bool jpeg = m_page.compression == COMPRESSION_JPEG;
    if (jpeg) {
        std::memcpy(m_job->sourceMark, THR_MARK_JPEG, sizeof m_job->sourceMark);
    } else {
        m_job->sourceWidth = m_page.width;
        m_job->sourceLength = m_page.length;
        m_job->bitsPerSample = SOURCE_BITS_PER_SAMPLE;
        m_job->samplesPerPixel = m_page.samplesPerPixel;
        m_job->sampleOrder = THR_SAMPLES_INTERLEAVED;
        m_job->linePadding = SOURCE_LINE_PADDING;
        m_job->sourceXResolution = m_page.resolution;
        m_job->sourceYResolution = m_page.resolution;
    }
    SDKPrint("Thresh: SrcWidth: %d  SrcLength: %d   %s", static_cast<int>(m_page.width),
             static_cast<int>(m_page.length), jpeg ? "JPeg" : "None");
    WriteData(data, true);
}

SDKThresholderC& SDKThresholdQueueC::ThresholderForJob() {
    if (m_pThresholder == nullptr || !m_pThresholder->IsLoaded()) {
        // The scan side asked for a thresholder that the driver does not have.
        SDKPrint("Thresh: failed to open new library");
        Fail(PIX_ERR_SOFTWARE);
    }
    SDKThresholderC& thresholder = *m_pThresholder;
    const int32_t current = thresholder.CurrentKind();
    if (m_request.libraryId != current) {
        SDKPrint("Thresh: closing current thresholder, old=%08x, new=%08x", static_cast<unsigned>(current),
                 static_cast<unsigned>(m_request.libraryId));
        if (!thresholder.Reopen(m_request.libraryId)) {
            SDKPrint("Thresh: failed to open new library");
            Fail(PIX_ERR_SOFTWARE);
        }
    }
    return thresholder;
}

void SDKThresholdQueueC::WriteData(SDKMsgC& data, bool first) {
    const std::span<uint8_t> bytes = PrivateDataBytes(data);
    m_job->sourceData = bytes.data();
    m_job->sourceBytes = static_cast<int32_t>(bytes.size());
    if (const int32_t result = m_pThresholder->Write(*m_job); result != 0) {
        SDKPrint(first ? "Thresh: returned %d on first ThrWrite call"
                       : "Thresh: returned %d on subsequent ThrWrite call",
                 result);
        Fail(result);
    }
    // The data message goes when this call returns; the library keeps nothing of it.
    m_job->sourceData = nullptr;
    m_job->sourceBytes = 0;
}

// Window done ---------------------------------------------------------------------------------

std::unique_ptr<SDKMsgC> SDKThresholdQueueC::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    if (!m_job) return message;
    if (m_request.secondOutput) QueueSecondPageBoundary();
    try {
        ReadResult();
    } catch (IsisError) {
        // The reader still finishes the window, as for every page.
        m_output.PutBuffer(std::move(message));
        throw;
    }
    m_job.reset();
    m_output.PutBuffer(std::move(message));
    return nullptr;
}

void SDKThresholdQueueC::QueueSecondPageBoundary() {
    m_output.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
    const int32_t window = m_request.secondWindow == BACK_WINDOW ? SECOND_BACK_WINDOW : SECOND_FRONT_WINDOW;
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::Window, window));
    m_output.PutBuffer(std::make_unique<SDKMsgNextPageC>());
}

void SDKThresholdQueueC::ReadResult() {
    for (;;) {
        auto piece = std::make_unique<ResultPiece>();
        m_job->resultData = piece->m_data.data();
        m_job->resultCapacity = ResultPiece::kCapacity;
        m_job->resultBytes = 0;
        SDKPrint("Thresh: entering ThrRead()");
        const int32_t result = m_pThresholder->Read(*m_job);
        SDKPrint("Thresh: out of ThrRead()");
        m_job->resultData = nullptr;
        if (result != 0) {
            SDKPrint("Thresholder returned %d on ThrRead call", result);
            Fail(result);
        }
        if (!m_bTagsEmitted) QueueResultTags();
        // The library never claims more than the buffer it was given.
        const int32_t bytes = std::clamp(m_job->resultBytes, 0, ResultPiece::kCapacity);
        if (bytes > 0) {
            piece->m_lByteCount = bytes;
            m_output.PutBuffer(std::move(piece));
        }
        if (bytes < ResultPiece::kCapacity) return;
    }
}

void SDKThresholdQueueC::QueueResultTags() {
    m_bTagsEmitted = true;
    auto putLong = [this](uint16_t id, int32_t value) {
        m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(id, value));
    };
    // The result is a page of its own only when the data went on as the first page.
    if (m_request.secondOutput) m_output.PutBuffer(std::make_unique<SDKMsgWindowStartC>(RESULT_WINDOW_START));
    putLong(TagId::SamplesPerPixel, SAMPLES_PER_PIXEL_ONE);
    putLong(TagId::BitsPerSample, BITONAL_BITS);
    putLong(TagId::PhotoMetric, m_request.photometric);
    m_output.PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::XResolution, m_job->resultXResolution,
                                                       RESOLUTION_DENOMINATOR));
    m_output.PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::YResolution, m_job->resultYResolution,
                                                       RESOLUTION_DENOMINATOR));
    putLong(TagId::ImageWidth, m_job->resultWidth);
    putLong(TagId::ImageLength, m_job->resultLength);
    putLong(TagId::Compression, COMPRESSION_NONE);
    putLong(PipelineControlTag::LineByteAlignment, NO_LINE_ALIGNMENT);
    putLong(TagId::PlanarConfiguration, PLANAR_CHUNKY);
    SDKPrint("Thresh: DstWidth: %d  DstLength: %d ", static_cast<int>(m_job->resultWidth),
             static_cast<int>(m_job->resultLength));
}

// Failure -------------------------------------------------------------------------------------

void SDKThresholdQueueC::Fail(int32_t code) {
    // No fragment of the page's result may follow the error.
    DeleteQueued(m_output);
    m_job.reset();
    m_bFirstDataPending = false;
    Raise(code);
}
