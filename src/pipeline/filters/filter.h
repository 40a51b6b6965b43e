#pragma once
// Filters: objects that each run on a thread of their own, read the messages of a batch from an
// input queue, react to each message type and put what they pass on into an output queue. Groups
// chain filters through queues of their own (filter_group.h).
//
// Threads: the thread that builds a filter wires its queues and starts it; from Start to the end
// of Run the filter's own thread is the only one that touches it, and Wait (on the starting
// thread) joins it. The filter reads its input queue and writes its output queue; it owns
// neither.

#include <cstdint>
#include <memory>

#include "core/messages.h"
#include "pipeline/filters/image_tag_set.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/queues/sync.h"

class CBaseFilter {
public:
    CBaseFilter() = default;
    virtual ~CBaseFilter();
    CBaseFilter(const CBaseFilter&) = delete;
    CBaseFilter& operator=(const CBaseFilter&) = delete;

    // The thread's body.
    virtual void Run() = 0;
    // Starts the filter's thread; a filter whose thread was started (and not yet waited for)
    // tells the user so and starts no second one. 0, or the code of the failure.
    virtual int32_t Start();
    // Waits without time-out for the filter's thread, if it has one, and forgets it.
    virtual void Wait();
    // The next message of the input queue; null without an input queue.
    virtual std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask);
    // Puts the message on the output queue; without one the message is freed.
    virtual void PutBuffer(std::unique_ptr<SDKMsgC> message);
    virtual void SetInputQueue(SDKQueueC* queue) { m_pInput = queue; }
    virtual void SetOutputQueue(SDKQueueC* queue) { m_pOutput = queue; }

    SDKQueueC* InputQueue() const { return m_pInput; }
    SDKQueueC* OutputQueue() const { return m_pOutput; }
    bool HasThread() const { return m_hThread != nullptr; }

private:
    static DWORD WINAPI ThreadProc(void* filter);

    SDKQueueC* m_pInput = nullptr;
    SDKQueueC* m_pOutput = nullptr;
    OwnedHandle m_hThread;
};

// What a message handler answers.
enum FilterResult : int32_t {
    FILTER_CONTINUE = 0,  // go on with the next message
    FILTER_FAILED = -1,   // the filter failed: the rest of the batch is discarded
    FILTER_END = -2,      // the batch is over for this filter
};

// A filter with a handler per message type. Each handler owns the message it is given and
// passes it on, frees it or replaces it. The filter records the page's image format from the
// format tags that pass.
class CFilter : public CBaseFilter {
public:
    // Reads the input queue until a handler ends the run. Whatever ends it, the next stage gets
    // the end of the batch exactly once: the scan done or error that ended it, or an error.
    void Run() override;

    // Calls the handler of the message's type; a message of an unknown type is passed on.
    virtual int32_t ProcessMessage(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnTagLong(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnTagRat(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnTagAscii(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnBardataReady(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnEndorserDataStart(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnEndorserDataReady(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnData(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnWindowStart(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnWindowDone(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnNextPage(std::unique_ptr<SDKMsgC> message);
    virtual int32_t OnScanDone(std::unique_ptr<SDKMsgC> message);
    // A batch separator (PIX_ERR_BATCHSEP) keeps the filter running; any other error ends it.
    virtual int32_t OnError(std::unique_ptr<SDKMsgC> message);

    // Also notes a batch's end on its way out, so that the run does not send a second one.
    void PutBuffer(std::unique_ptr<SDKMsgC> message) override;

    const ImageTagSet& RecordedTags() const { return m_recorded; }

protected:
    // The format of the current page, as its tags gave it.
    ImageTagSet m_recorded;

private:
    // After a failure: takes and frees messages up to the batch's end, which is passed on
    // unless the filter has passed an end already; an error stands in for one that never comes.
    void DiscardRestOfBatch();
    // A handler raised `code`: the next stage gets it as the batch's end.
    void EndBatchWithError(int32_t code);

    bool m_bEndPassed = false;  // this run passed a scan done or an error other than a separator
};

// True for the messages that end a batch: a scan done, or an error other than a separator.
bool EndsBatch(const SDKMsgC& message);
