// Messages that act on groups of tags: the scanner's page counters as one text, and gamma
// tables and dither patterns read from files or handed to the scanner.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

// The counter-enable tag's value that asks for the counts the scan reported.
constexpr int32_t COUNTERS_AS_REPORTED = 1;
// The scan's counts are of pages done; the host asks for the next page's number.
constexpr int32_t NEXT_PAGE = 1;

// A scan in progress may still change the counters: wait for it, within bounds.
constexpr int SCAN_WAIT_PAUSES = 10;
constexpr DWORD SCAN_WAIT_PAUSE_MS = 500;

constexpr size_t COUNTER_TEXT_SIZE = 1024;
// The tags of a dither pattern's height and width sit this far below the pattern's id, that
// of a gamma table's entry count this far below the table's.
constexpr uint16_t DITHER_HEIGHT_OFFSET = 48;
constexpr uint16_t DITHER_WIDTH_OFFSET = 16;
constexpr uint16_t GAMMA_COUNT_OFFSET = 16;

constexpr char COUNTER_SEPARATOR = ',';

void AppendCounter(std::string& text, int32_t value) { text += std::to_string(value) + COUNTER_SEPARATOR; }

// The text after the next separator, or the end of the text.
const char* NextCounterField(const char* text) {
    const char* separator = std::strchr(text, COUNTER_SEPARATOR);
    return separator ? separator + 1 : text + std::strlen(text);
}

HWND OwnerOf(int32_t lParam2) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam2)));
}

}  // namespace

bool SDKDriverBaseC::WaitForScanToSettle() {
    for (int pause = 0; pause < SCAN_WAIT_PAUSES; ++pause) {
        if (!m_scan.busy) return true;
        Sleep(SCAN_WAIT_PAUSE_MS);
    }
    return !m_scan.busy;
}

void SDKDriverBaseC::GetCounterTags(int32_t lParam1, int32_t lParam2) {
    if (!m_tags.counterEnable) Raise(PIX_ERR_PARAM);
    const int16_t size = static_cast<int16_t>(lParam1 & 0xFFFF);
    char* out = PointerOf<char>(lParam2);
    if (!out || size < 1) Raise(PIX_ERR_PARAM);

    SDKTagBaseC* const* counters = m_tags.counters;
    std::string text;
    if (m_tags.counterEnable->GetLong(0) == COUNTERS_AS_REPORTED) {
        if (counters[0]) AppendCounter(text, m_reportedCounters[0] + NEXT_PAGE);
        if (counters[1]) {
            AppendCounter(text, m_reportedCounters[1] + NEXT_PAGE);
            AppendCounter(text, m_reportedCounters[2]);
            AppendCounter(text, m_reportedCounters[3]);
        }
    } else {
        // The tags are read after five seconds even if the scan is still going.
        WaitForScanToSettle();
        if (counters[0]) AppendCounter(text, counters[0]->GetLong(0));
        if (counters[1]) {
            for (int i = 1; i < 4; ++i) AppendCounter(text, counters[i] ? counters[i]->GetLong(0) : 0);
        }
    }
    if (!text.empty()) text.pop_back();
    if (text.size() >= COUNTER_TEXT_SIZE) text.resize(COUNTER_TEXT_SIZE - 1);

    // The host's buffer is filled to its size; a text as long as the buffer has no terminator.
    const size_t capacity = static_cast<size_t>(size);
    const size_t copied = std::min(text.size(), capacity);
    std::memcpy(out, text.data(), copied);
    std::memset(out + copied, 0, capacity - copied);
}

void SDKDriverBaseC::SetCounterTags(int32_t lParam2) {
    if (!m_tags.counterEnable) Raise(PIX_ERR_PARAM);
    const char* text = PointerOf<const char>(lParam2);
    if (!text) Raise(PIX_ERR_PARAM);
    if (!WaitForScanToSettle()) Raise(PIX_ERR_PARAM);
    if (m_tags.counterEnable->GetLong(0) == 0) return;

    SDKTagBaseC* const* counters = m_tags.counters;
    const char* field = text;
    if (counters[0] && *field) {
        counters[0]->SetLong(0, ParseLongText(field));
        field = NextCounterField(field);
    }
    if (!counters[1] || !*field) return;
    counters[1]->SetLong(0, ParseLongText(field));
    // The third and fourth counters only take a number that follows a separator.
    for (int i = 2; i < 4; ++i) {
        const char* separator = std::strchr(field, COUNTER_SEPARATOR);
        if (!separator || !separator[1]) return;
        field = separator + 1;
        if (counters[i]) counters[i]->SetLong(0, ParseLongText(field));
    }
}

int32_t SDKDriverBaseC::ReadGammaFile(int32_t lParam1, int32_t lParam2) {
    const uint16_t id = TagIdOf(lParam1);
    // The table must exist: the reader writes the file's entries into it.
    SDKTagBaseC* table = GetMessageTag(id);
    SDKTagBaseC* count = id > GAMMA_COUNT_OFFSET ? FindMessageTag(id - GAMMA_COUNT_OFFSET) : nullptr;
    return LoadGammaTable(table, count, OwnerOf(lParam2));
}

int32_t SDKDriverBaseC::ReadDitherFile(int32_t lParam1, int32_t lParam2) {
    const uint16_t id = TagIdOf(lParam1);
    SDKTagBaseC* pattern = GetMessageTag(id);
    SDKTagBaseC* height = id > DITHER_HEIGHT_OFFSET ? FindMessageTag(id - DITHER_HEIGHT_OFFSET) : nullptr;
    SDKTagBaseC* width = id > DITHER_WIDTH_OFFSET ? FindMessageTag(id - DITHER_WIDTH_OFFSET) : nullptr;
    return LoadDitherPattern(pattern, height, width, OwnerOf(lParam2));
}

int32_t SDKDriverBaseC::SendGamma(int32_t lParam1) {
    return SendGammaToDevice(GetMessageTag(TagIdOf(lParam1)));
}

int32_t SDKDriverBaseC::SendDither(int32_t lParam1) {
    return SendDitherToDevice(GetMessageTag(TagIdOf(lParam1)));
}
