#pragma once
// The filter thread's work for one batch (SDKDriverBaseC::FilterPages). It takes every page the
// scan side puts into its input queue, collects it into the page image of the image-processing
// manager, lets the COM image engine clean it and read its barcodes and patch codes, and plays
// it back out through an ISIS filter chain whose sink (FiltMini) puts the result on its output
// queue, which the host reads.
//
// States, all moved by the filter thread alone:
//
//   set-up   --sink open and started, processing set up-->  Start
//   Start    --window start (page image made)----------->  Tags
//            --any other non-tag message---------------->  Tags
//   Tags     --the page's first data, or an unlisted type->  Data
//            --batch separator (error -4464)------------>  ScanNext
//   Data     --window done (the page is played out)----->  ScanNext
//            --batch separator------------------------->  ScanNext
//   ScanNext --next page, or any other message---------->  Start   (page image freed)
//   any      --the batch's end from the scan side------->  Ended   (its message is passed on)
//            --a failure of the run itself------------->  Ended   (the scan is cancelled, the
//                                                                   input drained, the failure
//                                                                   passed on as its error)
//
// Whatever ends the run, the output gets exactly one end message (a scan done or an error) as
// its last message, the page image is freed and the IP-done event is set.

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/messages.h"
#include "pipeline/filters/filter_sink.h"
#include "pipeline/ip_manager.h"

class SDKDriverBaseC;
class SDKQueueC;

class FilterRun {
public:
    // What the driver gives the run: the stage's queues and the two events of a filter run
    // (either may be null).
    struct Stage {
        SDKDriverBaseC& driver;
        CIPManager* manager;
        SDKQueueC& input;
        SDKQueueC& output;
        HANDLE scanStarted;
        HANDLE ipDone;
    };

    explicit FilterRun(const Stage& stage);
    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    // The whole run; nothing leaves it.
    void Run() noexcept;

private:
    enum class State { Start, Tags, Data, ScanNext, Ended };

    // Set-up (filter_pages.cpp).
    void WaitForScanThread();
    bool SetUp();
    void SetUpImageProcessing();

    // The states: each takes messages until it leaves, and answers the next state.
    State StartState();
    State TagsState();
    State DataState();
    State ScanNextState();
    State HandleData(std::unique_ptr<SDKMsgC> message);
    State BatchSeparatorPage(std::unique_ptr<SDKMsgC> error, bool emptyPage, bool opened);
    [[noreturn]] void Unexpected();
    std::unique_ptr<SDKMsgC> Take();

    // The end of a page (filter_pages_end.cpp).
    State EndOfPage();
    bool PlayThroughEngine(image_engine::IEngineChain* chain);
    bool PlayUnchanged();
    bool PlayModule(IsisModuleRecord& module, bool playOptions);
    void ReadRecognition();
    void SendHeld();
    void SendThroughSink(const SDKMsgC& message);

    // How the run ends.
    // A failure the runtime answered, as the host is told it: its code, or a software error for
    // an answer that is not an error code.
    static int32_t FailureCode(int32_t result);
    State EndWith(std::unique_ptr<SDKMsgC> message);
    State Fail(int32_t code);
    void WayOut() noexcept;

    SDKDriverBaseC& m_driver;
    CIPManager* m_manager;
    SDKQueueC& m_input;
    SDKQueueC& m_output;
    HANDLE m_scanStarted;
    HANDLE m_ipDone;

    FilterSink m_sink;
    bool m_processing = false;
    bool m_filterChainWanted = false;
    bool m_deskewOrBorderWanted = false;
    bool m_recognitionWanted = false;
    EngineRef<image_engine::IEngineChain> m_bitonalChain;
    EngineRef<image_engine::IEngineChain> m_tonalChain;
    EngineRef<image_engine::IEngineChain> m_recognitionChain;

    // The page being collected.
    std::deque<std::unique_ptr<SDKMsgC>> m_held;  // tags and notices that go out after its data
    std::unique_ptr<SDKMsgC> m_pending;           // the data message that ended the tags state
    bool m_dataSeen = false;
    int32_t m_compression = 1;  // of the page's last Compression message
    bool m_uncompressed = false;

    // The run's end: made before anything can fail, so that posting it cannot.
    std::unique_ptr<SDKMsgC> m_end;
    std::unique_ptr<SDKMsgErrorC> m_failure;
    bool m_drainInput = false;
    std::array<uint8_t, PLAY_BUFFER_BYTES> m_buffer{};
};
