// PIXMDLN.DLL, the page-image library that the filter thread loads by name. Its page images are
// those of qdpixm.dll, whose ordinals it calls, so that the runtime's modules play out a page
// made here.

#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/call_recorder.h"
#include "core/isis.h"
#include "pixmdln/pixmdln_standin.h"
#include "platform/pixmdln.h"
#include "qdpixm/page_image_ordinals.h"

#define PIXMDLN_EXPORT extern "C" __declspec(dllexport)

namespace {

CallRecorder<PixmdlnCall> g_calls;

// Records the call with what it answered: the failure a test asked for, else what `work` does.
template <class Work>
int32_t Answer(PixmdlnCall call, Work&& work) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(call.entry);
    call.result = failure ? *failure : work(call);
    g_calls.Record(call);
    return call.result;
}

}  // namespace

// A user of qdpixm.dll's page images attaches its thread first and detaches it at the end; the
// filter thread initialises and finishes the library on its own thread.
PIXMDLN_EXPORT int32_t ISISAPI PixmInitialize() {
    return Answer({PixmdlnEntry::INITIALIZE, 0, 0, 0, 0, 0}, [](PixmdlnCall&) { return QpAttachThread(); });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmDone() {
    return Answer({PixmdlnEntry::DONE, 0, 0, 0, 0, 0}, [](PixmdlnCall&) { return QpDetachThread(); });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageNew(uint32_t* page) {
    return Answer({PixmdlnEntry::PAGE_NEW, 0, 0, 0, 0, 0}, [&](PixmdlnCall& call) {
        const int32_t result = QpNewPage(page);
        if (result == 0) call.page = *page;
        return result;
    });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageFree(uint32_t page) {
    return Answer({PixmdlnEntry::PAGE_FREE, page, 0, 0, 0, 0},
                  [&](PixmdlnCall&) { return QpFreePage(page); });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageGet(uint32_t page, int32_t tag, int32_t* value) {
    return Answer({PixmdlnEntry::PAGE_GET, page, tag, 0, 0, 0}, [&](PixmdlnCall& call) {
        const int32_t result = QpGetTag(page, tag, value);
        if (result == 0) call.value = *value;
        return result;
    });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageSet(uint32_t page, int32_t tag, int32_t value) {
    return Answer({PixmdlnEntry::PAGE_SET, page, tag, value, 0, 0},
                  [&](PixmdlnCall&) { return QpSetTag(page, tag, value); });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageStoreHuge(uint32_t page, const void* data, uint32_t bytes) {
    return Answer({PixmdlnEntry::PAGE_STORE_HUGE, page, 0, 0, bytes, 0}, [&](PixmdlnCall&) {
        if (bytes > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return PIX_ERR_PARAM;
        return QpAppendData(page, data, static_cast<int32_t>(bytes));
    });
}

PIXMDLN_EXPORT int32_t ISISAPI PixmPageEnd(uint32_t page) {
    return Answer({PixmdlnEntry::PAGE_END, page, 0, 0, 0, 0}, [&](PixmdlnCall&) { return QpEndPage(page); });
}

// The entries have the forms the driver binds them with.
static_assert(std::is_same_v<decltype(&PixmInitialize), pixmdln::InitializeProc>);
static_assert(std::is_same_v<decltype(&PixmDone), pixmdln::DoneProc>);
static_assert(std::is_same_v<decltype(&PixmPageNew), pixmdln::PageNewProc>);
static_assert(std::is_same_v<decltype(&PixmPageFree), pixmdln::PageFreeProc>);
static_assert(std::is_same_v<decltype(&PixmPageGet), pixmdln::PageGetProc>);
static_assert(std::is_same_v<decltype(&PixmPageSet), pixmdln::PageSetProc>);
static_assert(std::is_same_v<decltype(&PixmPageStoreHuge), pixmdln::PageStoreHugeProc>);
static_assert(std::is_same_v<decltype(&PixmPageEnd), pixmdln::PageEndProc>);

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, PixmdlnCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}
