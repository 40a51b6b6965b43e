#pragma once
// The custom and post filter threads (SDKDriverBaseC::CustomFilterPages and PostFilterPages):
// each passes the pages of its input queue on to its output queue unchanged, in the page order
// every stage keeps, and logs their tags. They hold no page image.
//
// States, moved by the stage's thread alone:
//
//   Start     --window start---------------------------->  Tags
//             --a tag that is not long, or a notice------>  Tags     (dropped)
//   Tags      --data------------------------------------->  Data
//             --a message of no listed type-------------->  Data     (dropped)
//   Data      --window done------------------------------>  NextPage
//   Tags/Data --batch separator (error -4464)------------>  NextPage (the page ended there)
//   NextPage  --next page, or any other message---------->  Start    (others dropped)
//   any       --scan done or another error--------------->  Ended    (passed on)
//             --a message out of the page's order-------->  Ended    (the scan is cancelled, the
//                                                                     input drained, and
//                                                                     PIX_ERR_SOFTWARE passed on)
//
// The output always ends with exactly one scan done or error message.

#include <cstdint>
#include <memory>

#include "core/messages.h"

class SDKDriverBaseC;
class SDKQueueC;

class PassThroughRun {
public:
    // The stage's log lines.
    struct Texts {
        const char* start;
        const char* longTag;   // tag id, value
        const char* rationalTag;  // tag id, numerator, denominator
        const char* textTag;   // tag id, text
        const char* end;
    };

    PassThroughRun(SDKDriverBaseC& driver, SDKQueueC& input, SDKQueueC& output, const Texts& texts);
    PassThroughRun(const PassThroughRun&) = delete;
    PassThroughRun& operator=(const PassThroughRun&) = delete;

    // The whole run; nothing leaves it.
    void Run() noexcept;

private:
    enum class State { Start, Tags, Data, NextPage, Ended };

    State StartState();
    State TagsState();
    State DataState();
    State NextPageState();
    std::unique_ptr<SDKMsgC> Take();
    void PassTag(std::unique_ptr<SDKMsgC> message);
    void Pass(std::unique_ptr<SDKMsgC> message);
    State End(std::unique_ptr<SDKMsgC> message);
    State Unexpected();

    SDKDriverBaseC& m_driver;
    SDKQueueC& m_input;
    SDKQueueC& m_output;
    const Texts& m_texts;
    // The run's end, made before anything can fail.
    std::unique_ptr<SDKMsgC> m_end;
    std::unique_ptr<SDKMsgErrorC> m_unexpected;
    bool m_drainInput = false;
};
