#pragma once
// The threshold layer: where the scan side asks for it (a thresholder id in tag 4165), a page's
// grey or colour data is replaced by the bitonal result of the software thresholder THR.DLL,
// which the driver loads and whose wrapper's address comes with every page (tag 30775). The
// layer removes the tags meant for the thresholder (its control tags, contrast and brightness).
//
// A thresholded page: its window start and tags go on as they come; its data goes into the
// thresholder and is deleted (or, with a second output page, goes on unchanged); at its window
// done the result comes out of the thresholder as tags that describe a bitonal page and 8192-byte
// pieces of data, followed by the window done. A failure is raised from the reader's GetBuffer
// call with the library's code; the rest of that page's data is dropped, its window done still
// comes.
//
// Threads: GetBuffer runs on the reader's thread only; PutBuffer on the writer's. The writer
// side only logs and appends.

#include <cstdint>
#include <memory>

#include "pipeline/layers/defer_error_queue.h"
#include "platform/thresholder.h"

class SDKThresholderC;

class SDKThresholdQueueC : public SDKDeferErrorQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;
    // The writer side of this layer and of those above it up to the palette layer.
    void PutBuffer(std::unique_ptr<SDKMsgC> message) override;

private:
    // What a thresholder job is told of the page, from the tags that passed.
    struct PageFormat {
        int32_t width = 2544;
        int32_t length = 3300;
        int32_t samplesPerPixel = 1;
        int32_t resolution = 300;
        int32_t compression = 6;
        int32_t brightness = 50;
        int32_t contrast = 50;
    };
    // What the scan side asked of the thresholding.
    struct ThresholdRequest {
        bool on = false;
        int32_t libraryId = 0;
        bool secondOutput = false;
        int32_t secondWindow = 9999;  // the Window value the second page stands for
        int32_t photometric = 0;      // of the bitonal result
    };

    // Each answers the message to hand out now, or null when it has deleted it or queued what
    // replaces it.
    std::unique_ptr<SDKMsgC> OnLongTag(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnRationalTag(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnData(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnWindowDone(std::unique_ptr<SDKMsgC> message);

    // The steps of a thresholded page.
    void StartJob(SDKMsgC& data);
    SDKThresholderC& ThresholderForJob();
    void WriteData(SDKMsgC& data, bool first);
    void QueueSecondPageBoundary();
    void ReadResult();
    void QueueResultTags();
    // Ends the page's job: deletes what the layer holds, drops the rest of the page's data and
    // raises `code`.
    [[noreturn]] void Fail(int32_t code);

    SDKQueueC m_output;
    SDKThresholderC* m_pThresholder = nullptr;  // the driver's, from its control tag
    std::unique_ptr<ThrJob> m_job;              // the open job: from the page's first data to its window done
    bool m_bFirstDataPending = false;
    bool m_bTagsEmitted = false;
    PageFormat m_page;
    ThresholdRequest m_request;
};
