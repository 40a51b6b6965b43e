#pragma once
// The host's side of a scan through PixMain, as a capture program drives it: start page,
// forward, data until the end of the page, end zone, page and stack. Every call waits for the
// driver's answer; a call that never returns is a hang that the test program's time limit ends.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "driver_fixture.h"

namespace scanhost {

// The code of a result: an ISIS error for an error, else the result itself (bytes for data).
inline int32_t Code(int32_t result) { return result >= 0 ? result : ResultErrorNumber(result); }

// Side n of the scripted scanner, `bytes` long.
inline std::vector<uint8_t> ExpectedSide(int32_t side, int32_t bytes) {
    std::vector<uint8_t> page(static_cast<size_t>(bytes));
    for (int32_t i = 0; i < bytes; ++i) page[static_cast<size_t>(i)] = test_tags::ScriptPageByte(side, i);
    return page;
}

// The side number a page's bytes carry, or 0 when it is too short to carry one.
inline int32_t SideOf(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4) return 0;
    int32_t side = 0;
    std::memcpy(&side, bytes.data(), sizeof side);
    return side;
}

struct Page {
    int32_t forward = 0;         // the forward message's answer
    std::vector<int32_t> reads;  // every data answer, the last one ending the page
    std::vector<uint8_t> bytes;  // what the data messages delivered
    int32_t End() const { return reads.empty() ? forward : reads.back(); }
    bool Whole() const { return forward == 0 && !reads.empty() && reads.back() == PIX_ERR_ENDZONE; }
};

class Host {
public:
    explicit Host(isishost::DriverInstance& driver) : m_driver(driver) {}

    int32_t Set(uint16_t tag, int32_t value) { return Code(m_driver.SetLong(tag, 0, value)); }
    int32_t Get(uint16_t tag) {
        int32_t value = 0;
        const int32_t result = m_driver.GetLong(tag, 0, value);
        return result == 0 ? value : Code(result);
    }

    int32_t StartPage() { return Code(m_driver.Send(PIX_DRV_SPAGE, 0, 0)); }
    int32_t Forward() { return Code(m_driver.Send(PIX_DRV_FORWARD, 0, 0)); }
    int32_t Data(std::vector<uint8_t>& buffer, uint16_t count) {
        if (buffer.size() < count) buffer.resize(count);
        return Code(m_driver.Send(PIX_DRV_DATA, count, ValueOf(buffer.data())));
    }
    // The end messages, as a host sends them after a page: zone, page, stack. The answer of the
    // end-stack message.
    int32_t EndPage() {
        m_driver.Send(PIX_DRV_EZONE, 0, 0);
        m_driver.Send(PIX_DRV_EPAGE, 0, 0);
        return EndStack();
    }
    int32_t EndStack() { return Code(m_driver.Send(PIX_DRV_ESTACK, 0, 0)); }
    int32_t ScanAheadClear() { return Code(m_driver.Send(PIX_DRV_SCANAHEADCLEAR, 0, 0)); }
    // PIX_DRV_STACK: the answer stored for the host, or the message's error.
    int32_t PaperQuestion(int32_t which) {
        int32_t answer = -1;
        const int32_t result = m_driver.Send(PIX_DRV_STACK, which, ValueOf(&answer));
        return result < 0 ? Code(result) : answer;
    }

    // Forward, then data in `bufferSize` pieces until the page's end or an error.
    Page ReadPage(uint16_t bufferSize) {
        Page page;
        page.forward = Forward();
        if (page.forward < 0) return page;
        ReadData(page, bufferSize);
        return page;
    }
    // Data in `bufferSize` pieces until the page's end or an error.
    void ReadData(Page& page, uint16_t bufferSize) {
        std::vector<uint8_t> buffer(bufferSize);
        // More reads than any page of the script needs mean a page that never ends.
        constexpr size_t kMostReads = 200000;
        while (page.reads.size() < kMostReads) {
            const int32_t answer = Data(buffer, bufferSize);
            page.reads.push_back(answer);
            if (answer < 0) break;
            page.bytes.insert(page.bytes.end(), buffer.begin(), buffer.begin() + answer);
        }
    }

private:
    isishost::DriverInstance& m_driver;
};

// The yield procedure a host gives the driver: it answers cancel once the test asks for it.
inline volatile LONG g_cancelRequested = 0;
inline int32_t __stdcall CancellingYield() { return g_cancelRequested ? PIX_ERR_CANCEL : 0; }

}  // namespace scanhost
