#pragma once
// The stand-ins' entries for the tests, found by name in the copies this program loaded: the
// calls they recorded, and what a page image of qdpixm.dll holds.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/standin_api.h"
#include "qdpixm/qdpixm_standin.h"

template <class Proc>
Proc StandinEntry(const char* library, const char* name) {
    const FARPROC entry = GetProcAddress(GetModuleHandleA(library), name);
    EXPECT_NE(entry, nullptr) << library << " " << name;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(entry));
}

template <class Call, class GetCall>
std::vector<Call> RecordedCalls(const char* library) {
    std::vector<Call> calls(
        static_cast<size_t>(StandinEntry<StandinCallCountProc>(library, STANDIN_CALL_COUNT)()));
    const auto get = StandinEntry<GetCall>(library, STANDIN_GET_CALL);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(get(static_cast<int32_t>(i), &calls[i]), 0);
    return calls;
}

constexpr const char* QDPIXM_LIBRARY = "qdpixm.dll";

inline QdpixmPageInfo PageInfoOf(uint32_t page, int32_t* result) {
    QdpixmPageInfo info{-1, 0, -1};
    *result = StandinEntry<StandinPageInfoProc>(QDPIXM_LIBRARY, STANDIN_PAGE_INFO)(page, &info);
    return info;
}

inline std::vector<uint8_t> PageBytesOf(uint32_t page) {
    int32_t result = 0;
    std::vector<uint8_t> bytes(PageInfoOf(page, &result).byteCount);
    EXPECT_EQ(StandinEntry<StandinPageBytesProc>(QDPIXM_LIBRARY, STANDIN_PAGE_BYTES)(
                  page, 0, bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The page's tags in ascending order, with their values.
inline std::vector<std::pair<int32_t, int32_t>> PageTagsOf(uint32_t page) {
    std::vector<std::pair<int32_t, int32_t>> tags;
    const auto tagAt = StandinEntry<StandinPageTagProc>(QDPIXM_LIBRARY, STANDIN_PAGE_TAG);
    int32_t tag = 0, value = 0;
    for (int32_t index = 0; tagAt(page, index, &tag, &value) == 0; ++index) tags.emplace_back(tag, value);
    return tags;
}
