#pragma once
// The tests' paint callback, as a host sets it with PIX_DRV_SET_PAINT_CALLBACK: it tells the
// preview what its script says of the image, paints a known page (one colour over the client
// area) and records every call it gets, so that a test can check both what the preview asked and
// the pixels it left.
//
// Threads: the preview calls it on the dialog's host thread; the test sets the script and reads
// the record from its own thread. One callback per process: the function has no object.

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "ui/preview/paint_callback.h"

namespace paint_test {

// What the callback answers and paints.
struct PaintScript {
    int32_t width = 850;  // image pixels
    int32_t length = 1100;
    int32_t xResolution[2] = {100, 1};
    int32_t yResolution[2] = {100, 1};
    COLORREF page = RGB(0, 0, 0);
    int32_t openAnswer = 0;
    int32_t paintAnswer = 0;  // not 0: nothing painted
    COLORREF picked = RGB(0x12, 0x34, 0x56);
    int32_t pickAnswer = 0;
};

struct PaintCall {
    int32_t tag;
    int32_t operation;
    int32_t value;  // SetViewTag: the value; Paint: the request's size; PickColor: x
    int32_t userValue;
    int32_t y;    // PickColor: y
    RECT client;  // Paint: the request's client rectangle
};

class PaintRecorder {
public:
    static PaintRecorder& Instance() {
        static PaintRecorder recorder;
        return recorder;
    }

    static int32_t __stdcall Callback(int32_t opword, int32_t param, int32_t userValue) {
        return Instance().Handle(opword, param, userValue);
    }
    static int32_t Address() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&Callback)); }

    void Reset(const PaintScript& script = {}) {
        std::lock_guard guard(m_lock);
        m_script = script;
        m_calls.clear();
        m_view = {};
    }
    std::vector<PaintCall> Calls() {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    // The last value the preview set for a view tag; `missing` when it set none.
    int32_t LastView(int32_t tag, int32_t missing) {
        std::lock_guard guard(m_lock);
        for (auto call = m_calls.rbegin(); call != m_calls.rend(); ++call) {
            if (call->operation == PaintOperation::SetViewTag && call->tag == tag) return call->value;
        }
        return missing;
    }

private:
    struct View {
        int32_t xOrigin = 0;
        int32_t yOrigin = 0;
        int32_t scale = 0;
    };

    int32_t Handle(int32_t opword, int32_t param, int32_t userValue) {
        std::lock_guard guard(m_lock);
        const int32_t operation = opword & 0xFFFF;
        const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(opword) >> 16);
        PaintCall call{tag, operation, 0, userValue, 0, {}};
        auto* words = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(static_cast<uint32_t>(param)));
        int32_t answer = 0;
        switch (operation) {
            case PaintOperation::Open:
                answer = m_script.openAnswer;
                break;
            case PaintOperation::GetImageTag:
                answer = Tell(tag, words);
                break;
            case PaintOperation::SetViewTag:
                call.value = param;
                if (tag == PaintTag::XOrigin) m_view.xOrigin = param;
                if (tag == PaintTag::YOrigin) m_view.yOrigin = param;
                if (tag == PaintTag::ViewScale) m_view.scale = param;
                break;
            case PaintOperation::Paint: {
                const auto* request = reinterpret_cast<const PaintRequest*>(words);
                call.value = static_cast<int32_t>(request->size);
                call.client = request->client;
                answer = m_script.paintAnswer;
                if (answer == 0) {
                    const HBRUSH brush = CreateSolidBrush(m_script.page);
                    FillRect(request->dc, &request->client, brush);
                    DeleteObject(brush);
                }
                break;
            }
            case PaintOperation::PickColor: {
                auto* request = reinterpret_cast<ColorPickRequest*>(words);
                call.value = request->x;
                call.y = request->y;
                answer = m_script.pickAnswer;
                if (answer == 0) request->color = m_script.picked;
                break;
            }
            default:
                break;
        }
        m_calls.push_back(call);
        return answer;
    }

    int32_t Tell(int32_t tag, int32_t* words) {
        switch (tag) {
            case PaintTag::ImageWidth:
                words[0] = m_script.width;
                return 0;
            case PaintTag::ImageLength:
                words[0] = m_script.length;
                return 0;
            case PaintTag::XResolution:
                words[0] = m_script.xResolution[0];
                words[1] = m_script.xResolution[1];
                return 0;
            case PaintTag::YResolution:
                words[0] = m_script.yResolution[0];
                words[1] = m_script.yResolution[1];
                return 0;
            case PaintTag::XOrigin:
                words[0] = m_view.xOrigin;
                return 0;
            case PaintTag::YOrigin:
                words[0] = m_view.yOrigin;
                return 0;
            case PaintTag::ViewScale:
                words[0] = m_view.scale;
                return 0;
            default:
                return -1;
        }
    }

    std::mutex m_lock;
    PaintScript m_script;
    std::vector<PaintCall> m_calls;
    View m_view;
};

}  // namespace paint_test
