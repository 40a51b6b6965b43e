#pragma once
// What travels between a network client and server on one byte stream.
//
// Everything is built from items: a 32-bit little-endian length followed by exactly that many
// bytes. A packet is a fixed sequence of items laid end to end; a typed packet is preceded by a
// three-item header (body size, packet type, coding mode). Integers are 32-bit little-endian in
// items of width 4, texts travel with their NUL. These classes only lay packets out and take
// them in; sending and receiving over a socket belong to the socket layer, which reaches the
// stream through a PacketReader.
//
// Packets are short-lived values: they hold pointers to their own member items, so they are
// neither copied nor moved.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/isis.h"

enum class CompressionMode : int32_t {
    Plain = 0,
    ItemRunLength = 1,  // every sender here uses Plain; receivers accept what the header announces
};

enum class EPacketType : int32_t {
    EPacketTypeData = 0,         // every reply of the server
    EPacketTypeExec = 1,         // a device command
    EPacketTypeConnection = 2,   // the end of the client's handshake
    EPacketTypeGetSense = 3,     // no body
    EPacketTypeLockControl = 4,  // lock or release the device
    EPacketTypeShutdown = 5,     // no body; the client closes
};

constexpr int32_t ProtocolVersion = 0x00010002;

// Which way an Exec command's data flows. The server hands the byte to its device unchanged.
constexpr uint8_t ExecRead = 8;    // from the device to the client
constexpr uint8_t ExecWrite = 16;  // to the device

// The three greetings, 22 characters each, sent with their NUL as one Data packet without header.
constexpr std::string_view ClientGreeting = "NETSCAN PROTOCOL HELLO";
constexpr std::string_view ServerGreeting = "NETSCAN PROTOCOL READY";
constexpr std::string_view RefusalGreeting = "NETSCAN PROTOCOL ERROR";
constexpr size_t GREETING_LENGTH = 22;
static_assert(ClientGreeting.size() == GREETING_LENGTH && ServerGreeting.size() == GREETING_LENGTH &&
              RefusalGreeting.size() == GREETING_LENGTH);

// No item or decoded item grows beyond this; a peer cannot make us allocate more.
constexpr uint32_t MAX_ITEM_LENGTH = 0x10000000;

// Which part of an item a read takes: the stream may wait differently for a length, which
// starts an item, than for the bytes that follow it.
enum class ItemPart { Length, Bytes };
// Fills exactly `count` bytes from the stream or raises the stream's error.
using PacketReader = std::function<void(uint8_t* bytes, uint32_t count, ItemPart part)>;

// One item: its plain bytes and, in a coding mode, its coded form.
class CPacketItem {
public:
    CPacketItem() = default;
    CPacketItem(const CPacketItem&) = delete;
    CPacketItem& operator=(const CPacketItem&) = delete;
    virtual ~CPacketItem() = default;

    // 4 plus the length of the form that Write writes: the coded form when `encoded` and the
    // item has a coding mode, otherwise the plain bytes.
    virtual uint32_t GetSize(bool encoded);
    // Writes the length and the bytes of that form at the cursor and moves the cursor past them.
    virtual void Write(uint8_t*& cursor, bool encoded);
    // Replaces the bytes with `length` bytes from `bytes` (zeros when there is no source). In a
    // coding mode, `plain` bytes are coded at once; otherwise they are the coded form and are
    // decoded into the plain bytes.
    virtual void SetData(const void* bytes, uint32_t length, bool plain);
    virtual void SetString(const char* text);  // the text and its NUL
    virtual void SetSize(uint32_t length);     // `length` zero bytes
    virtual const uint8_t* GetData() const { return m_plain.data(); }
    virtual uint32_t GetLength() const { return static_cast<uint32_t>(m_plain.size()); }
    virtual void SetMode(CompressionMode mode);
    virtual void Compress();
    virtual void Decompress();
    virtual void FreeEncoded();

    std::span<const uint8_t> Bytes() const { return m_plain; }
    CompressionMode Mode() const { return m_mode; }

    // A 32-bit item's value. An item shorter than 4 bytes gives what it has, zero-extended.
    int32_t GetInt() const;
    void SetInt(int32_t value);
    // A text item up to its NUL, never beyond the item's bytes.
    std::string GetString() const;

private:
    std::vector<uint8_t> m_plain;
    std::vector<uint8_t> m_encoded;
    bool m_hasEncoded = false;
    CompressionMode m_mode = CompressionMode::Plain;
};

// A packet: the list of its items in wire order, each with its fixed width (0 when variable).
class CSocketPacketBase {
public:
    CSocketPacketBase() = default;
    CSocketPacketBase(const CSocketPacketBase&) = delete;
    CSocketPacketBase& operator=(const CSocketPacketBase&) = delete;
    virtual ~CSocketPacketBase() = default;

    virtual void DefineItems() = 0;
    virtual void ClearItems();
    virtual void WriteItems(uint8_t*& cursor, bool encoded);
    // Every item in order, in a new buffer of exactly GetSize bytes.
    virtual std::vector<uint8_t> Serialize(bool encoded);
    virtual uint32_t GetSize(bool encoded);
    virtual void SetMode(CompressionMode mode);

    size_t ItemCount() const { return m_items.size(); }
    CPacketItem& Item(size_t index) { return *m_items.at(index).item; }
    uint32_t FixedWidth(size_t index) const { return m_items.at(index).width; }

protected:
    struct ItemSlot {
        CPacketItem* item;
        uint32_t width;
    };
    // Builds the list once and presets each fixed-width item to its width.
    void DefineList(std::initializer_list<ItemSlot> items);

private:
    std::vector<ItemSlot> m_items;
};

class CSocketPacketHeader final : public CSocketPacketBase {
public:
    CSocketPacketHeader();
    CSocketPacketHeader(int32_t bodySize, EPacketType type, CompressionMode mode);
    void DefineItems() override;

    int32_t BodySize() const { return m_bodySize.GetInt(); }      // not used by receivers
    int32_t PacketType() const { return m_packetType.GetInt(); }  // may be a type we do not know
    int32_t Mode() const { return m_mode.GetInt(); }

private:
    CPacketItem m_bodySize, m_packetType, m_mode;
};

// Sent once by the client so the server can check that both speak the same protocol.
class CSocketPacketMainHeader final : public CSocketPacketBase {
public:
    CSocketPacketMainHeader();  // filled with this side's sizes and ProtocolVersion
    void DefineItems() override;

    int32_t MainHeaderSize() const { return m_mainHeaderSize.GetInt(); }
    int32_t PacketHeaderSize() const { return m_packetHeaderSize.GetInt(); }
    int32_t Version() const { return m_version.GetInt(); }
    void Set(int32_t mainHeaderSize, int32_t packetHeaderSize, int32_t version);

private:
    CPacketItem m_mainHeaderSize, m_packetHeaderSize, m_version;
};

// One 32-bit value: Response (0 or an ISIS error), LockControl (1 lock, 0 unlock) and
// ExecResult (1 completed, 4 failed).
class CSocketPacketValue : public CSocketPacketBase {
public:
    explicit CSocketPacketValue(int32_t value);
    void DefineItems() override;

    int32_t Value() const { return m_value.GetInt(); }
    void SetValue(int32_t value) { m_value.SetInt(value); }

private:
    CPacketItem m_value;
};

class CSocketPacketResponse final : public CSocketPacketValue {
public:
    explicit CSocketPacketResponse(IsisError result = 0) : CSocketPacketValue(result) {}
};

class CSocketPacketLockControl final : public CSocketPacketValue {
public:
    static constexpr int32_t Unlock = 0;
    static constexpr int32_t Lock = 1;
    explicit CSocketPacketLockControl(int32_t lock = Unlock) : CSocketPacketValue(lock) {}
};

class CSocketPacketExecResult final : public CSocketPacketValue {
public:
    static constexpr int32_t Completed = 1;
    static constexpr int32_t Failed = 4;
    explicit CSocketPacketExecResult(int32_t status = Failed) : CSocketPacketValue(status) {}
};

// Greetings, data read from the device, sense data.
class CSocketPacketData final : public CSocketPacketBase {
public:
    CSocketPacketData();
    explicit CSocketPacketData(std::span<const uint8_t> bytes);
    void DefineItems() override;

    std::span<const uint8_t> Bytes() const { return m_bytes.Bytes(); }
    void SetBytes(std::span<const uint8_t> bytes) {
        m_bytes.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    }

private:
    CPacketItem m_bytes;
};

// The client's scanner and user names, each a text with its NUL.
class CSocketPacketConnection final : public CSocketPacketBase {
public:
    CSocketPacketConnection();
    CSocketPacketConnection(const std::string& scannerName, const std::string& userName);
    void DefineItems() override;

    std::string ScannerName() const { return m_scannerName.GetString(); }
    std::string UserName() const { return m_userName.GetString(); }

private:
    CPacketItem m_scannerName, m_userName;
};

// One device command. An empty command, and the data of a read or of no data, travel as
// 4 zero bytes; the data length always states what the command moves.
class CSocketPacketExec final : public CSocketPacketBase {
public:
    CSocketPacketExec();
    void DefineItems() override;

    void SetCommand(std::span<const uint8_t> command);
    // For ExecRead only the length travels: the number of bytes the client expects back.
    void SetData(const uint8_t* data, uint32_t length, uint8_t direction);

    int32_t CommandLength() const { return m_commandLength.GetInt(); }
    int32_t DataLength() const { return m_dataLength.GetInt(); }
    uint8_t Direction() const;
    // The stated number of bytes, bounded by what the item holds.
    std::span<const uint8_t> Command() const;
    std::span<const uint8_t> Data() const;

private:
    CPacketItem m_commandLength, m_command, m_dataLength, m_data, m_direction;
};

// The coding mode that a header announces for its body. A mode this side cannot decode raises
// PIX_ERR_DATA_LENGTH: the body's bytes could not be taken apart, so nothing after them can be
// read in step either.
CompressionMode BodyMode(const CSocketPacketHeader& header);

// Reads the packet's items from the stream, each coded in `mode`. An item whose length is
// over the limit keeps the stream where it is and becomes the empty text; a fixed-width item
// that holds fewer bytes than its width raises PIX_ERR_DATA_LENGTH. Errors of the stream are
// raised as they come.
void ReceiveItems(CSocketPacketBase& packet, CompressionMode mode, const PacketReader& read);

// The order of packets on one connection. Sent without a header, in turn: the client's
// greeting, the server's greeting (ServerGreeting, or RefusalGreeting and the end), the client's
// main header, the server's Response (0, or PIX_ERR_PROTOCOL_VERSION and the end). Then, typed:
// the client's Connection and the server's Response, which opens the session when it is 0. After
// it the client sends requests, each answered before the next: Exec, GetSense, LockControl and
// Shutdown are served; Data and Connection end the session with PIX_ERR_UNEXPECTED_PACKET;
// unknown types are ignored without reading a body.
namespace NetworkSession {
// Whether a received Data packet holds the greeting's 22 characters followed by a NUL.
bool HoldsGreeting(const CSocketPacketData& packet, std::string_view greeting);
// The server's answer to a main header: 0 when its version and packet-header size are the
// given ones, else PIX_ERR_PROTOCOL_VERSION. The main header's own size is not compared.
IsisError CheckMainHeader(const CSocketPacketMainHeader& mainHeader, int32_t version, int32_t headerSize);
}  // namespace NetworkSession
