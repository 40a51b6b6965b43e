#include "qddflt/page_images.h"

#include <windows.h>

#include "qdpixm/page_image_ordinals.h"
#include "qdpixm/qdpixm_standin.h"

namespace page_images {

namespace {

constexpr const char* PAGE_LIBRARY = "qdpixm.dll";
constexpr int32_t RATIONAL_FORM = 1;  // the packed fraction
constexpr uint32_t PART_MASK = 0xFFFF;
constexpr int DENOMINATOR_SHIFT = 16;

// The library's named entries. This library imports its ordinals, so it stays loaded.
struct ReadEntries {
    StandinPageInfoProc info = nullptr;
    StandinPageTagProc tag = nullptr;
    StandinPageBytesProc bytes = nullptr;

    ReadEntries() {
        const HMODULE library = GetModuleHandleA(PAGE_LIBRARY);
        if (!library) return;
        info = reinterpret_cast<StandinPageInfoProc>(
            reinterpret_cast<void*>(GetProcAddress(library, STANDIN_PAGE_INFO)));
        tag = reinterpret_cast<StandinPageTagProc>(
            reinterpret_cast<void*>(GetProcAddress(library, STANDIN_PAGE_TAG)));
        bytes = reinterpret_cast<StandinPageBytesProc>(
            reinterpret_cast<void*>(GetProcAddress(library, STANDIN_PAGE_BYTES)));
    }
    bool Bound() const { return info && tag && bytes; }
};

const ReadEntries& Entries() {
    static const ReadEntries entries;
    return entries;
}

}  // namespace

bool Exists(uint32_t page) {
    QdpixmPageInfo info{};
    return Entries().Bound() && Entries().info(page, &info) == 0;
}

std::optional<PageContent> Read(uint32_t page, bool withData) {
    const ReadEntries& entries = Entries();
    QdpixmPageInfo info{};
    if (!entries.Bound() || entries.info(page, &info) != 0) return std::nullopt;
    PageContent content;
    for (int32_t index = 0; index < info.tagCount; ++index) {
        int32_t tag = 0, value = 0;
        if (entries.tag(page, index, &tag, &value) == 0) content.tags[tag] = value;
    }
    content.byteCount = info.byteCount;
    if (withData && info.byteCount > 0) {
        content.data.resize(info.byteCount);
        const int32_t copied =
            entries.bytes(page, 0, content.data.data(), static_cast<int32_t>(info.byteCount));
        if (copied < 0) return std::nullopt;
        content.data.resize(static_cast<size_t>(copied));
        content.byteCount = static_cast<uint32_t>(copied);
    }
    return content;
}

int32_t SetTag(uint32_t page, int32_t tag, int32_t value) { return QpSetTag(page, tag, value); }

int32_t SetRational(uint32_t page, int32_t tag, int32_t numerator, int32_t denominator) {
    return QpSetTag(page, tag, QpMakeRational(numerator, denominator, RATIONAL_FORM));
}

int32_t Append(uint32_t page, const void* data, int32_t bytes) { return QpAppendData(page, data, bytes); }

int32_t End(uint32_t page) { return QpEndPage(page); }

int32_t NumeratorOf(int32_t packed) {
    return static_cast<int32_t>(static_cast<uint32_t>(packed) & PART_MASK);
}
int32_t DenominatorOf(int32_t packed) {
    return static_cast<int32_t>((static_cast<uint32_t>(packed) >> DENOMINATOR_SHIFT) & PART_MASK);
}

}  // namespace page_images
