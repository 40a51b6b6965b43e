// The barcode library, standing in: Search gives scripted answers in the library's result memory
// and keeps the bitmap it was given, so that tests can see what the driver sent.

#include "dynamic_barcode/dynamic_barcode.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/maker_standin.h"
#include "platform/critical_section.h"

namespace {

constexpr const char* LIBRARY = "DynamicBarcode";
constexpr size_t BITMAP_HEADER_BYTES = 40;

struct Barcode {
    int32_t type = 0;
    std::string text;
    std::vector<float> coordinates;  // x, y, x, y ...
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::vector<Barcode> ParseAnswer(const std::string& answer) {
    std::vector<Barcode> barcodes;
    for (const std::string& item : Split(answer, '|')) {
        const std::vector<std::string> fields = Split(item, ';');
        if (fields.empty()) continue;
        Barcode barcode;
        barcode.type = static_cast<int32_t>(strtol(fields[0].c_str(), nullptr, 0));
        if (fields.size() > 1) barcode.text = fields[1];
        if (fields.size() > 2)
            for (const std::string& point : Split(fields[2], ' ')) {
                const size_t comma = point.find(',');
                if (comma == std::string::npos) continue;
                barcode.coordinates.push_back(strtof(point.substr(0, comma).c_str(), nullptr));
                barcode.coordinates.push_back(strtof(point.substr(comma + 1).c_str(), nullptr));
            }
        barcodes.push_back(std::move(barcode));
    }
    return barcodes;
}

template <typename Value>
void Append(std::vector<uint8_t>& memory, const Value& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    memory.insert(memory.end(), bytes, bytes + sizeof value);
}

// The result memory as the library lays it out: the count, then each record.
std::vector<uint8_t> Encode(const std::vector<Barcode>& barcodes) {
    std::vector<uint8_t> memory;
    Append(memory, static_cast<int32_t>(barcodes.size()));
    for (const Barcode& barcode : barcodes) {
        Append(memory, barcode.type);
        Append(memory, static_cast<int32_t>(barcode.text.size()));
        memory.insert(memory.end(), barcode.text.begin(), barcode.text.end());
        Append(memory, static_cast<int32_t>(barcode.coordinates.size() / 2));
        for (float coordinate : barcode.coordinates) Append(memory, coordinate);
    }
    return memory;
}

struct State {
    CriticalSection lock;
    std::map<int32_t, std::string> scripted;
    int32_t searches = 0;
    std::vector<uint8_t> lastBitmap;
};

State& TheState() {
    static State state;
    return state;
}

std::string AnswerOf(State& state, int32_t call) {
    const auto scripted = state.scripted.find(call);
    if (scripted != state.scripted.end()) return scripted->second;
    const std::string key = "Answer" + std::to_string(call);
    return maker::ReadText(DYNAMIC_BARCODE_SECTION, key.c_str(), "");
}

}  // namespace

extern "C" {

__declspec(dllexport) void* ISISAPI Search(const void* bitmap, uint32_t bytes, int32_t* count) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    const int32_t call = ++state.searches;
    const auto* block = static_cast<const uint8_t*>(bitmap);
    state.lastBitmap.assign(block, block + bytes);

    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    if (bytes >= BITMAP_HEADER_BYTES) {
        memcpy(&width, block + 4, sizeof width);
        memcpy(&height, block + 8, sizeof height);
        memcpy(&bits, block + 14, sizeof bits);
    }
    const std::vector<Barcode> barcodes =
        maker::FailureOf("Search") ? std::vector<Barcode>{} : ParseAnswer(AnswerOf(state, call));
    maker::Journal(LIBRARY, "Search bytes=%u width=%d height=%d bits=%u found=%u", bytes, width, height, bits,
                   static_cast<unsigned>(barcodes.size()));
    if (count) *count = static_cast<int32_t>(barcodes.size());
    if (barcodes.empty()) return nullptr;

    // The caller frees the result with GlobalFree.
    const std::vector<uint8_t> memory = Encode(barcodes);
    void* result = GlobalAlloc(GMEM_FIXED, memory.size());
    if (!result) {
        if (count) *count = 0;
        return nullptr;
    }
    memcpy(result, memory.data(), memory.size());
    return result;
}

__declspec(dllexport) void ISISAPI DynamicBarcodeReset() {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    state.scripted.clear();
    state.searches = 0;
    state.lastBitmap.clear();
}

__declspec(dllexport) void ISISAPI DynamicBarcodeScript(int32_t call, const char* answer) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    state.scripted[call] = answer ? answer : "";
}

__declspec(dllexport) uint32_t ISISAPI DynamicBarcodeLastBitmap(void* buffer, uint32_t size) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    if (buffer) memcpy(buffer, state.lastBitmap.data(), std::min<size_t>(size, state.lastBitmap.size()));
    return static_cast<uint32_t>(state.lastBitmap.size());
}

__declspec(dllexport) int32_t ISISAPI DynamicBarcodeSearches() {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return state.searches;
}


}  // extern "C"
