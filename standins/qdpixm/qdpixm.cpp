// qdpixm.dll, the ISIS runtime's page images as far as the driver and the runtime's own modules
// use them: a page image is a page's long tags and its data bytes, kept under an opaque handle.
// The driver's filter threads, the image engine and the runtime's modules use one page from
// several threads, so every page is reached through one locked store.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "common/call_recorder.h"
#include "common/handle_table.h"
#include "core/isis.h"
#include "qdpixm/page_image_ordinals.h"
#include "qdpixm/qdpixm_standin.h"

namespace {

CallRecorder<QdpixmCall> g_calls;

struct PageImage {
    std::map<int32_t, int32_t> tags;
    std::vector<uint8_t> data;
    bool ended = false;
};

// Handles start well away from small numbers, so that a count or a tag passed by mistake is not
// taken for a page.
constexpr uint32_t FIRST_PAGE_HANDLE = 0x50A00001;

HandleTable<PageImage> g_pages{FIRST_PAGE_HANDLE};

// Records the call with what it answered: the failure a test asked for, else what `work` does.
template <class Work>
int32_t Answer(QdpixmCall call, Work&& work) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(call.ordinal);
    call.result = failure ? *failure : work(call);
    call.thread = GetCurrentThreadId();
    g_calls.Record(call);
    return call.result;
}

int32_t Append(int32_t ordinal, uint32_t page, const void* data, int32_t bytes) {
    return Answer({ordinal, page, 0, 0, bytes, 0, 0}, [&](QdpixmCall&) {
        if (bytes < 0 || (bytes > 0 && data == nullptr)) return PIX_ERR_PARAM;
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            // An ended page is complete: modules may be playing it out.
            if (image.ended) return PIX_ERR_PARAM;
            const auto* first = static_cast<const uint8_t*>(data);
            image.data.insert(image.data.end(), first, first + bytes);
            return 0;
        });
    });
}

// Each part of a packed fraction has 16 bits and stays positive as a signed 16-bit value.
constexpr int64_t PACKED_PART_MAX = 0x7FFF;
constexpr uint32_t PACKED_PART_MASK = 0xFFFF;
constexpr int PACKED_DENOMINATOR_SHIFT = 16;

// Brings a fraction whose parts do not fit into parts that do, keeping its value as near as
// they allow; a denominator does not become 0 on the way.
int32_t PackFraction(int32_t numerator, int32_t denominator) {
    int64_t top = std::max<int64_t>(numerator, 0);
    int64_t bottom = std::max<int64_t>(denominator, 0);
    const int64_t larger = std::max(top, bottom);
    if (larger > PACKED_PART_MAX) {
        top = top * PACKED_PART_MAX / larger;
        bottom = std::max<int64_t>(bottom * PACKED_PART_MAX / larger, bottom > 0 ? 1 : 0);
    }
    return static_cast<int32_t>(
        (static_cast<uint32_t>(top) & PACKED_PART_MASK) |
        ((static_cast<uint32_t>(bottom) & PACKED_PART_MASK) << PACKED_DENOMINATOR_SHIFT));
}

}  // namespace

extern "C" {

// Any thread may use page images; attaching is recorded so that tests see who attached.
int32_t ISISAPI QpAttachThread() {
    return Answer({QdpixmOrdinal::ATTACH_THREAD, 0, 0, 0, 0, 0, 0}, [](QdpixmCall&) { return 0; });
}

int32_t ISISAPI QpDetachThread() {
    return Answer({QdpixmOrdinal::DETACH_THREAD, 0, 0, 0, 0, 0, 0}, [](QdpixmCall&) { return 0; });
}

int32_t ISISAPI QpNewPage(uint32_t* page) {
    return Answer({QdpixmOrdinal::NEW_PAGE, 0, 0, 0, 0, 0, 0}, [&](QdpixmCall& call) {
        if (page == nullptr) return PIX_ERR_PARAM;
        *page = call.page = g_pages.Add(PageImage{});
        return 0;
    });
}

int32_t ISISAPI QpFreePage(uint32_t page) {
    return Answer({QdpixmOrdinal::FREE_PAGE, page, 0, 0, 0, 0, 0},
                  [&](QdpixmCall&) { return g_pages.Take(page) ? 0 : PIX_ERR_PARAM; });
}

int32_t ISISAPI QpSetTag(uint32_t page, int32_t tag, int32_t value) {
    return Answer({QdpixmOrdinal::SET_TAG, page, tag, value, 0, 0, 0}, [&](QdpixmCall&) {
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            image.tags[tag] = value;
            return 0;
        });
    });
}

int32_t ISISAPI QpGetTag(uint32_t page, int32_t tag, int32_t* value) {
    return Answer({QdpixmOrdinal::GET_TAG, page, tag, 0, 0, 0, 0}, [&](QdpixmCall& call) {
        if (value == nullptr) return PIX_ERR_PARAM;
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            const auto found = image.tags.find(tag);
            if (found == image.tags.end()) return PIX_ERR_NOTAG;
            *value = call.value = found->second;
            return 0;
        });
    });
}

int32_t ISISAPI QpAppendData(uint32_t page, const void* data, int32_t bytes) {
    return Append(QdpixmOrdinal::APPEND_DATA, page, data, bytes);
}

int32_t ISISAPI QpAppendRow(uint32_t page, const void* row, int32_t bytes) {
    return Append(QdpixmOrdinal::APPEND_ROW, page, row, bytes);
}

int32_t ISISAPI QpEndPage(uint32_t page) {
    return Answer({QdpixmOrdinal::END_PAGE, page, 0, 0, 0, 0, 0}, [&](QdpixmCall&) {
        return g_pages.With(page, PIX_ERR_PARAM, [](PageImage& image) {
            image.ended = true;
            return 0;
        });
    });
}

// `flags` asks for the form of the value; the driver only ever asks for the packed fraction.
int32_t ISISAPI QpMakeRational(int32_t numerator, int32_t denominator, int32_t /*flags*/) {
    return Answer({QdpixmOrdinal::MAKE_RATIONAL, 0, numerator, denominator, 0, 0, 0},
                  [&](QdpixmCall&) { return PackFraction(numerator, denominator); });
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinLivePages() { return g_pages.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageInfo(uint32_t page, QdpixmPageInfo* info) {
    if (info == nullptr) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        *info = {static_cast<int32_t>(image.tags.size()), static_cast<uint32_t>(image.data.size()),
                 image.ended ? 1 : 0};
        return 0;
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageTag(uint32_t page, int32_t index, int32_t* tag,
                                                   int32_t* value) {
    if (tag == nullptr || value == nullptr) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        if (index < 0 || static_cast<size_t>(index) >= image.tags.size()) return PIX_ERR_NOTAG;
        const auto entry = std::next(image.tags.begin(), index);
        *tag = entry->first;
        *value = entry->second;
        return 0;
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageBytes(uint32_t page, uint32_t offset, void* buffer,
                                                     int32_t size) {
    if (size < 0 || (size > 0 && buffer == nullptr)) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        if (offset >= image.data.size()) return 0;
        const size_t count = std::min(static_cast<size_t>(size), image.data.size() - offset);
        std::memcpy(buffer, image.data.data() + offset, count);
        return static_cast<int32_t>(count);
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, QdpixmCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t ordinal, int32_t result) {
    g_calls.FailNext(ordinal, result);
}
