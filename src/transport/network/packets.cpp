#include "transport/network/packets.h"

#include <algorithm>
#include <cstring>

#include "transport/network/run_length.h"

namespace {

constexpr uint32_t INT_WIDTH = 4;
constexpr uint32_t DIRECTION_WIDTH = 1;
constexpr uint32_t LENGTH_WIDTH = 4;  // the length in front of every item

void PutLength(uint8_t*& cursor, uint32_t value) {
    for (uint32_t i = 0; i < LENGTH_WIDTH; ++i) *cursor++ = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> Code(CompressionMode mode, std::span<const uint8_t> plain) {
    if (mode != CompressionMode::ItemRunLength) Raise(PIX_ERR_DATA_LENGTH);
    return EncodeRunLength(plain);
}

std::vector<uint8_t> Decode(CompressionMode mode, std::span<const uint8_t> coded) {
    if (mode != CompressionMode::ItemRunLength) Raise(PIX_ERR_DATA_LENGTH);
    return DecodeRunLength(coded, MAX_ITEM_LENGTH);
}

std::span<const uint8_t> Bounded(const CPacketItem& item, int32_t stated) {
    const std::span<const uint8_t> bytes = item.Bytes();
    return bytes.first(stated < 0 ? 0 : std::min<size_t>(static_cast<uint32_t>(stated), bytes.size()));
}

}  // namespace

// CPacketItem ------------------------------------------------------------------------------

uint32_t CPacketItem::GetSize(bool encoded) {
    if (encoded && m_mode != CompressionMode::Plain) {
        Compress();
        return LENGTH_WIDTH + static_cast<uint32_t>(m_encoded.size());
    }
    if (m_hasEncoded && m_plain.empty()) Decompress();
    return LENGTH_WIDTH + GetLength();
}

void CPacketItem::Write(uint8_t*& cursor, bool encoded) {
    const uint32_t length = GetSize(encoded) - LENGTH_WIDTH;
    const uint8_t* bytes = encoded && m_mode != CompressionMode::Plain ? m_encoded.data() : m_plain.data();
    PutLength(cursor, length);
    if (length != 0) std::memcpy(cursor, bytes, length);
    cursor += length;
}

void CPacketItem::SetData(const void* bytes, uint32_t length, bool plain) {
    const auto* source = static_cast<const uint8_t*>(bytes);
    std::vector<uint8_t> copy =
        source ? std::vector<uint8_t>(source, source + length) : std::vector<uint8_t>(length);
    if (m_mode == CompressionMode::Plain) {
        m_plain = std::move(copy);
        return;
    }
    FreeEncoded();
    if (plain) {
        m_plain = std::move(copy);
        Compress();
    } else {
        if (length > MAX_ITEM_LENGTH) Raise(PIX_ERR_DATA_LENGTH);
        m_encoded = std::move(copy);
        m_hasEncoded = true;
        Decompress();
    }
}

void CPacketItem::SetString(const char* text) {
    SetData(text, static_cast<uint32_t>(std::strlen(text) + 1), true);
}

void CPacketItem::SetSize(uint32_t length) { SetData(nullptr, length, true); }

void CPacketItem::SetMode(CompressionMode mode) {
    m_mode = mode;
    FreeEncoded();
}

void CPacketItem::Compress() {
    if (m_hasEncoded) return;
    m_encoded = Code(m_mode, m_plain);
    m_hasEncoded = true;
}

void CPacketItem::Decompress() { m_plain = Decode(m_mode, m_encoded); }

void CPacketItem::FreeEncoded() {
    m_encoded.clear();
    m_encoded.shrink_to_fit();
    m_hasEncoded = false;
}

int32_t CPacketItem::GetInt() const {
    uint32_t value = 0;
    for (size_t i = 0; i < std::min<size_t>(m_plain.size(), INT_WIDTH); ++i)
        value |= uint32_t{m_plain[i]} << (8 * i);
    return static_cast<int32_t>(value);
}

void CPacketItem::SetInt(int32_t value) {
    uint8_t bytes[INT_WIDTH];
    uint8_t* cursor = bytes;
    PutLength(cursor, static_cast<uint32_t>(value));
    SetData(bytes, INT_WIDTH, true);
}

std::string CPacketItem::GetString() const {
    const auto* begin = reinterpret_cast<const char*>(m_plain.data());
    return {begin, strnlen(begin, m_plain.size())};
}

// CSocketPacketBase ------------------------------------------------------------------------

void CSocketPacketBase::DefineList(std::initializer_list<ItemSlot> items) {
    if (!m_items.empty()) return;
    m_items.assign(items);
    for (const ItemSlot& slot : m_items) {
        if (slot.width != 0) slot.item->SetSize(slot.width);
    }
}

void CSocketPacketBase::ClearItems() { m_items.clear(); }

void CSocketPacketBase::WriteItems(uint8_t*& cursor, bool encoded) {
    for (const ItemSlot& slot : m_items) slot.item->Write(cursor, encoded);
}

std::vector<uint8_t> CSocketPacketBase::Serialize(bool encoded) {
    std::vector<uint8_t> buffer(GetSize(encoded));
    uint8_t* cursor = buffer.data();
    WriteItems(cursor, encoded);
    return buffer;
}

uint32_t CSocketPacketBase::GetSize(bool encoded) {
    uint32_t size = 0;
    for (const ItemSlot& slot : m_items) size += slot.item->GetSize(encoded);
    return size;
}

void CSocketPacketBase::SetMode(CompressionMode mode) {
    for (const ItemSlot& slot : m_items) slot.item->SetMode(mode);
}

// Packet kinds -----------------------------------------------------------------------------

CSocketPacketHeader::CSocketPacketHeader() { DefineItems(); }

CSocketPacketHeader::CSocketPacketHeader(int32_t bodySize, EPacketType type, CompressionMode mode) {
    DefineItems();
    m_bodySize.SetInt(bodySize);
    m_packetType.SetInt(static_cast<int32_t>(type));
    m_mode.SetInt(static_cast<int32_t>(mode));
}

void CSocketPacketHeader::DefineItems() {
    DefineList({{&m_bodySize, INT_WIDTH}, {&m_packetType, INT_WIDTH}, {&m_mode, INT_WIDTH}});
}

CSocketPacketMainHeader::CSocketPacketMainHeader() {
    DefineItems();
    Set(static_cast<int32_t>(GetSize(false)), static_cast<int32_t>(CSocketPacketHeader().GetSize(false)),
        ProtocolVersion);
}

void CSocketPacketMainHeader::DefineItems() {
    DefineList({{&m_mainHeaderSize, INT_WIDTH}, {&m_packetHeaderSize, INT_WIDTH}, {&m_version, INT_WIDTH}});
}

void CSocketPacketMainHeader::Set(int32_t mainHeaderSize, int32_t packetHeaderSize, int32_t version) {
    m_mainHeaderSize.SetInt(mainHeaderSize);
    m_packetHeaderSize.SetInt(packetHeaderSize);
    m_version.SetInt(version);
}

CSocketPacketValue::CSocketPacketValue(int32_t value) {
    DefineItems();
    m_value.SetInt(value);
}

void CSocketPacketValue::DefineItems() { DefineList({{&m_value, INT_WIDTH}}); }

CSocketPacketData::CSocketPacketData() { DefineItems(); }

CSocketPacketData::CSocketPacketData(std::span<const uint8_t> bytes) {
    DefineItems();
    SetBytes(bytes);
}

void CSocketPacketData::DefineItems() { DefineList({{&m_bytes, 0}}); }

CSocketPacketConnection::CSocketPacketConnection() { DefineItems(); }

CSocketPacketConnection::CSocketPacketConnection(const std::string& scannerName,
                                                 const std::string& userName) {
    DefineItems();
    m_scannerName.SetString(scannerName.c_str());
    m_userName.SetString(userName.c_str());
}

void CSocketPacketConnection::DefineItems() { DefineList({{&m_scannerName, 0}, {&m_userName, 0}}); }

// What stands in the command item when there is no command, and in the data item when no data
// travels: 4 zero bytes, never an empty item.
constexpr uint32_t EMPTY_FIELD_WIDTH = 4;

CSocketPacketExec::CSocketPacketExec() {
    DefineItems();
    m_command.SetSize(EMPTY_FIELD_WIDTH);
    m_data.SetSize(EMPTY_FIELD_WIDTH);
    m_direction.SetData(&ExecWrite, DIRECTION_WIDTH, true);
}

void CSocketPacketExec::DefineItems() {
    DefineList({{&m_commandLength, INT_WIDTH},
                {&m_command, 0},
                {&m_dataLength, INT_WIDTH},
                {&m_data, 0},
                {&m_direction, DIRECTION_WIDTH}});
}

void CSocketPacketExec::SetCommand(std::span<const uint8_t> command) {
    const auto length = static_cast<uint32_t>(command.size());
    m_commandLength.SetInt(static_cast<int32_t>(length));
    if (length == 0) {
        m_command.SetSize(EMPTY_FIELD_WIDTH);
    } else {
        m_command.SetData(command.data(), length, true);
    }
}

void CSocketPacketExec::SetData(const uint8_t* data, uint32_t length, uint8_t direction) {
    m_dataLength.SetInt(static_cast<int32_t>(length));
    if (length == 0 || direction == ExecRead) {
        m_data.SetSize(EMPTY_FIELD_WIDTH);
    } else {
        m_data.SetData(data, length, true);
    }
    m_direction.SetData(&direction, DIRECTION_WIDTH, true);
}

uint8_t CSocketPacketExec::Direction() const {
    return m_direction.GetLength() != 0 ? m_direction.GetData()[0] : 0;
}

std::span<const uint8_t> CSocketPacketExec::Command() const { return Bounded(m_command, CommandLength()); }

std::span<const uint8_t> CSocketPacketExec::Data() const {
    return Direction() == ExecRead ? std::span<const uint8_t>() : Bounded(m_data, DataLength());
}

// Receiving --------------------------------------------------------------------------------

CompressionMode BodyMode(const CSocketPacketHeader& header) {
    const int32_t mode = header.Mode();
    if (mode != static_cast<int32_t>(CompressionMode::Plain) &&
        mode != static_cast<int32_t>(CompressionMode::ItemRunLength)) {
        Raise(PIX_ERR_DATA_LENGTH);
    }
    return static_cast<CompressionMode>(mode);
}

void ReceiveItems(CSocketPacketBase& packet, CompressionMode mode, const PacketReader& read) {
    packet.SetMode(mode);
    for (size_t i = 0; i < packet.ItemCount(); ++i) {
        CPacketItem& item = packet.Item(i);
        uint8_t lengthBytes[LENGTH_WIDTH];
        read(lengthBytes, LENGTH_WIDTH, ItemPart::Length);
        uint32_t length = 0;
        for (uint32_t b = 0; b < LENGTH_WIDTH; ++b) length |= uint32_t{lengthBytes[b]} << (8 * b);
        // Peers go on after an over-long item, so the stream is left where it is.
        if (length > MAX_ITEM_LENGTH) {
            item.SetString("");
        } else {
            std::vector<uint8_t> bytes(length);
            if (length != 0) read(bytes.data(), length, ItemPart::Bytes);
            item.SetData(bytes.data(), length, false);
        }
        if (item.GetLength() < packet.FixedWidth(i)) Raise(PIX_ERR_DATA_LENGTH);
    }
}

// Session ----------------------------------------------------------------------------------

bool NetworkSession::HoldsGreeting(const CSocketPacketData& packet, std::string_view greeting) {
    const std::span<const uint8_t> bytes = packet.Bytes();
    return bytes.size() > greeting.size() &&
           std::memcmp(bytes.data(), greeting.data(), greeting.size()) == 0 && bytes[greeting.size()] == 0;
}

IsisError NetworkSession::CheckMainHeader(const CSocketPacketMainHeader& mainHeader, int32_t version,
                                          int32_t headerSize) {
    const bool sameProtocol = mainHeader.Version() == version && mainHeader.PacketHeaderSize() == headerSize;
    return sameProtocol ? 0 : PIX_ERR_PROTOCOL_VERSION;
}
