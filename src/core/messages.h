#pragma once
// Internal messages: a scan travels from the thread that produces it to the host as window
// start, tag messages, data pieces, window done and next page; scan done or an error ends the
// batch. A message belongs to whoever holds it: its creator, then a queue, then the reader.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

enum SDKMsgType : int32_t {
    SDK_MSG_WINDOW_START = 0,
    SDK_MSG_WINDOW_DONE = 1,
    SDK_MSG_TAG_LONG = 2,
    SDK_MSG_DATA = 3,
    SDK_MSG_ERROR = 4,
    SDK_MSG_SCAN_DONE = 5,
    SDK_MSG_TAG_ASCII = 6,
    SDK_MSG_TAG_RAT = 7,
    SDK_MSG_BARDATAREADY = 8,
    SDK_MSG_NEXTPAGE = 9,
    SDK_MSG_ENDORSER_DATA_START = 10,
    SDK_MSG_ENDORSER_DATA_READY = 11,
};

// The name of a type for the log ("SDK_MSG_DATA,         // 3"); "unknown" past the table.
const char* GetMessageTypeName(int32_t type);

class SDKMsgC {
public:
    virtual ~SDKMsgC() = default;
    virtual int32_t GetType() const = 0;
    virtual std::unique_ptr<SDKMsgC> Clone() const = 0;

    SDKMsgC* m_pNext = nullptr;  // the link of the queue that holds the message
};

template <int32_t Type>
class SDKMsgSimpleC : public SDKMsgC {
public:
    int32_t GetType() const override { return Type; }
    std::unique_ptr<SDKMsgC> Clone() const override { return std::make_unique<SDKMsgSimpleC>(); }
};

using SDKMsgWindowDoneC = SDKMsgSimpleC<SDK_MSG_WINDOW_DONE>;
using SDKMsgScanDoneC = SDKMsgSimpleC<SDK_MSG_SCAN_DONE>;
using SDKMsgBardataReadyC = SDKMsgSimpleC<SDK_MSG_BARDATAREADY>;
using SDKMsgNextPageC = SDKMsgSimpleC<SDK_MSG_NEXTPAGE>;
using SDKMsgEndorserDataStartC = SDKMsgSimpleC<SDK_MSG_ENDORSER_DATA_START>;
using SDKMsgEndorserDataReadyC = SDKMsgSimpleC<SDK_MSG_ENDORSER_DATA_READY>;

class SDKMsgWindowStartC : public SDKMsgC {
public:
    explicit SDKMsgWindowStartC(int32_t value) : m_lValue(value) {}
    int32_t GetType() const override { return SDK_MSG_WINDOW_START; }
    std::unique_ptr<SDKMsgC> Clone() const override { return std::make_unique<SDKMsgWindowStartC>(m_lValue); }
    int32_t m_lValue;
};

// The common base of the tag messages: the tag id, kept in 16 bits.
class SDKMsgTagC : public SDKMsgC {
public:
    explicit SDKMsgTagC(uint32_t tagId) : m_wTagID(static_cast<uint16_t>(tagId)) {}
    uint16_t m_wTagID;
};

class SDKMsgTagLongC : public SDKMsgTagC {
public:
    SDKMsgTagLongC(uint32_t tagId, int32_t value) : SDKMsgTagC(tagId), m_lValue(value) {}
    int32_t GetType() const override { return SDK_MSG_TAG_LONG; }
    std::unique_ptr<SDKMsgC> Clone() const override { return std::make_unique<SDKMsgTagLongC>(m_wTagID, m_lValue); }
    int32_t m_lValue;
};

class SDKMsgTagRatC : public SDKMsgTagC {
public:
    SDKMsgTagRatC(uint32_t tagId, int32_t num, int32_t den) : SDKMsgTagC(tagId), m_lNum(num), m_lDen(den) {}
    int32_t GetType() const override { return SDK_MSG_TAG_RAT; }
    std::unique_ptr<SDKMsgC> Clone() const override {
        return std::make_unique<SDKMsgTagRatC>(m_wTagID, m_lNum, m_lDen);
    }
    int32_t m_lNum;
    int32_t m_lDen;
};

class SDKMsgTagAsciiC : public SDKMsgTagC {
public:
    SDKMsgTagAsciiC(uint32_t tagId, const char* text) : SDKMsgTagC(tagId), m_text(text ? text : "") {}
    int32_t GetType() const override { return SDK_MSG_TAG_ASCII; }
    std::unique_ptr<SDKMsgC> Clone() const override {
        return std::make_unique<SDKMsgTagAsciiC>(m_wTagID, m_text.c_str());
    }
    std::string m_text;
};

class SDKMsgErrorC : public SDKMsgC {
public:
    // A no-page error records the tick count of its making; `simulated` marks the driver's
    // simulated no-page mode.
    explicit SDKMsgErrorC(int32_t code, bool simulated = false);
    int32_t GetType() const override { return SDK_MSG_ERROR; }
    std::unique_ptr<SDKMsgC> Clone() const override {
        return std::make_unique<SDKMsgErrorC>(m_lError, m_bSimulated);
    }
    int32_t m_lError;
    uint32_t m_dwTickCount;
    bool m_bSimulated;
};

// Data that several data messages share; each message holds one reference.
struct SharedDataBuffer {
    std::unique_ptr<uint8_t[]> data;  // null when the data lies in `inlineBytes`
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> inlineBytes;
};

// A piece of page data of at most N bytes.
template <int32_t N>
class SDKMsgDataC : public SDKMsgC {
public:
    static constexpr int32_t kCapacity = N;

    explicit SDKMsgDataC(uint32_t kind = 0) : m_dwKind(kind) {}
    int32_t GetType() const override { return SDK_MSG_DATA; }
    std::unique_ptr<SDKMsgC> Clone() const override;
    // The inline bytes, or the shared buffer's data at this piece's offset.
    uint8_t* GetData();
    const uint8_t* GetData() const { return const_cast<SDKMsgDataC*>(this)->GetData(); }

    int32_t m_lByteCount = N;  // valid bytes, set by the producer
    uint32_t m_dwKind;
    std::shared_ptr<SharedDataBuffer> m_pShared;
    int32_t m_lOffset = 0;
    // Not cleared: the writer fills the bytes it counts, and no one reads beyond them.
    std::array<uint8_t, N + 1> m_data;
};

extern template class SDKMsgDataC<4096>;
extern template class SDKMsgDataC<8192>;
extern template class SDKMsgDataC<65536>;
extern template class SDKMsgDataC<65550>;
