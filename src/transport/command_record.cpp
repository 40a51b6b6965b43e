#include "transport/command_record.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/log/log.h"

namespace {

constexpr int32_t BITS_PER_BYTE = 8;
constexpr size_t DUMP_BYTES_PER_LINE = 4;
constexpr size_t DUMP_COLUMNS_WIDTH = 47;  // the offset, type, name and value columns
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t LAST_PRINTABLE = 0x7F;
const char* const DUMP_HEADER = "Off Size  Name                      Decimal    Bytes       Ascii";
const char* const DUMP_RULE = "--- ----- ------------------------- ---------- ----------- -----";

constexpr std::array<uint8_t, 256> BIT_SHIFTS = [] {
    std::array<uint8_t, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        table[mask] = CMD_INVALID_MASK;
        if (mask == 0) continue;
        int low = 0;
        while (!(mask & (1 << low))) ++low;
        const int run = mask >> low;
        // One run of set bits: adding one to it leaves a single bit.
        if ((run & (run + 1)) == 0) table[mask] = static_cast<uint8_t>(low);
    }
    return table;
}();

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool IsBitsInByte(CMDType type) { return type == CMDType::Bits; }

// The offset, type, name and value columns of a field's first dump line.
std::string DumpColumns(const SDKCmdFieldC& field, int32_t value) {
    const int offset = static_cast<int>(field.offset);
    switch (field.type) {
        case CMDType::Byte:
            return Format("%-3d byte  %-25s %-10d ", offset, field.name, value);
        case CMDType::Word:
            return Format("%-3d word  %-25s %-10d ", offset, field.name, value);
        case CMDType::Triple:
            return Format("%-3d 3     %-25s %-10d ", offset, field.name, value);
        case CMDType::Dword:
            return Format("%-3d dword %-25s %-10d ", offset, field.name, value);
        case CMDType::BitField:
            return Format("%-3d btfld %-25s %-10s ", offset, "", "");
        case CMDType::Bits:
            return Format("%-3d bit   %-25s %-10d ", offset, field.name, value);
        case CMDType::Bytes:
        case CMDType::BytesAlso:
            return Format("%-3d %-3d   %-25s %10s ", offset, static_cast<int>(field.width), field.name, "");
        case CMDType::End:
            break;
    }
    return "Warning: CMDType not recognized";
}

// Up to four bytes as hex (blanks for the places past the field's end), then as characters.
std::string DumpBytes(std::span<const uint8_t> bytes) {
    std::string hex;
    std::string text;
    for (size_t i = 0; i < DUMP_BYTES_PER_LINE; ++i) {
        if (i >= bytes.size()) {
            hex += "   ";
            continue;
        }
        hex += Format("%02x ", bytes[i]);
        const uint8_t byte = bytes[i];
        text += byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE ? static_cast<char>(byte) : '.';
    }
    return hex + text;
}

}  // namespace

int32_t CmdBitShift(uint8_t mask) { return BIT_SHIFTS[mask]; }

SDKCmdC::SDKCmdC(const char* name, std::span<const SDKCmdFieldC> fields) {
    for (const SDKCmdFieldC& field : fields) {
        if (field.type == CMDType::End) break;
        m_fields.push_back(field);
    }
    if (Layout(name) != 0) SDKPrint("WARNING: Problem initializing CMD %s\n", m_name);
}

int32_t SDKCmdC::Layout(const char* name) {
    m_name = name ? name : "";
    m_dwSize = 0;
    for (const SDKCmdFieldC& field : m_fields) m_dwSize += field.width;
    m_buffer = std::make_unique<uint8_t[]>(m_dwSize);

    int32_t result = 0;
    size_t position = 0;
    for (SDKCmdFieldC& field : m_fields) {
        if (IsBitsInByte(field.type)) {
            // Bits live in the byte before; with no byte before, or a mask that is no single
            // run of bits, the field owns no bits.
            if (position == 0 || CmdBitShift(field.mask) == CMD_INVALID_MASK) {
                field.mask = 0;
                result = CMD_INVALID_MASK;
            }
            field.offset = position == 0 ? 0 : position - 1;
        } else {
            field.offset = position;
        }
        position += field.width;
    }

    for (size_t i = 0; i < m_fields.size(); ++i) {
        const SDKCmdFieldC& field = m_fields[i];
        switch (field.type) {
            case CMDType::Byte:
                SetByte(i, field.initial);
                break;
            case CMDType::Word:
                SetWord(i, field.initial);
                break;
            case CMDType::Triple:
                Set24(i, field.initial);
                break;
            case CMDType::Dword:
                SetDword(i, field.initial);
                break;
            case CMDType::BitField:
                SetByte(i, 0);
                break;
            case CMDType::Bits:
                SetBit(i, field.initial);
                break;
            case CMDType::Bytes:
            case CMDType::BytesAlso: {
                const std::span<uint8_t> bytes = FieldBytes(i);
                if (field.initialBytes) {
                    std::memcpy(bytes.data(), field.initialBytes, bytes.size());
                } else {
                    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
                }
                break;
            }
            case CMDType::End:
                break;
        }
    }
    return result;
}

std::span<uint8_t> SDKCmdC::FieldBytes(size_t field) {
    const SDKCmdFieldC& f = m_fields.at(field);
    if (!m_buffer) return {};
    const size_t width = IsBitsInByte(f.type) ? (m_dwSize > 0 ? 1 : 0) : f.width;
    return {m_buffer.get() + f.offset, width};
}

std::span<const uint8_t> SDKCmdC::FieldBytes(size_t field) const {
    return const_cast<SDKCmdC*>(this)->FieldBytes(field);
}

uint32_t SDKCmdC::SetBigEndian(size_t field, uint32_t value, size_t bytes) {
    const std::span<uint8_t> target = FieldBytes(field);
    const size_t count = std::min(bytes, target.size());
    for (size_t i = 0; i < count; ++i) {
        target[count - 1 - i] = static_cast<uint8_t>(value >> (BITS_PER_BYTE * i));
    }
    return value;
}

uint32_t SDKCmdC::GetBigEndian(size_t field, size_t bytes) const {
    const std::span<const uint8_t> source = FieldBytes(field);
    const size_t count = std::min(bytes, source.size());
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << BITS_PER_BYTE | source[i];
    return value;
}

uint32_t SDKCmdC::SetBit(size_t field, uint32_t value) {
    const SDKCmdFieldC& f = m_fields.at(field);
    const std::span<uint8_t> holder = FieldBytes(field);
    if (holder.empty() || f.mask == 0) return value;
    const uint32_t shifted = value << CmdBitShift(f.mask);
    holder[0] = static_cast<uint8_t>((holder[0] & ~f.mask) | (f.mask & shifted));
    return value;
}

uint32_t SDKCmdC::GetBit(size_t field) const {
    const SDKCmdFieldC& f = m_fields.at(field);
    const std::span<const uint8_t> holder = FieldBytes(field);
    if (holder.empty() || f.mask == 0) return 0;
    return static_cast<uint32_t>(holder[0] & f.mask) >> CmdBitShift(f.mask);
}

uint32_t SDKCmdC::FieldValue(size_t index) const {
    switch (m_fields.at(index).type) {
        case CMDType::Byte:
            return GetByte(index);
        case CMDType::Word:
            return GetWord(index);
        case CMDType::Triple:
            return Get24(index);
        case CMDType::Dword:
            return GetDword(index);
        case CMDType::Bits:
            return GetBit(index);
        default:
            return 0;
    }
}

std::vector<std::string> SDKCmdC::DumpLines() const {
    std::vector<std::string> lines;
    lines.push_back(Format("Dump of \"%s\" (%d bytes):", m_name, static_cast<int>(m_dwSize)));
    lines.push_back(DUMP_HEADER);
    lines.push_back(DUMP_RULE);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const SDKCmdFieldC& field = m_fields[i];
        std::string line = DumpColumns(field, static_cast<int32_t>(FieldValue(i)));
        if (IsBitsInByte(field.type)) {
            lines.push_back(line);
            continue;
        }
        const std::span<const uint8_t> bytes = FieldBytes(i);
        if (bytes.empty()) {
            lines.push_back(line);
            continue;
        }
        for (size_t at = 0; at < bytes.size(); at += DUMP_BYTES_PER_LINE) {
            if (at > 0) line = std::string(DUMP_COLUMNS_WIDTH, ' ');
            lines.push_back(line +
                            DumpBytes(bytes.subspan(at, std::min(DUMP_BYTES_PER_LINE, bytes.size() - at))));
        }
    }
    lines.push_back(DUMP_RULE);
    return lines;
}

void SDKCmdC::Dump(uint32_t mask) const {
    // Through "%s": the bytes shown are text, never a format.
    for (const std::string& line : DumpLines()) SDKPrintMask(mask, "%s", line.c_str());
}

// The record kinds ---------------------------------------------------------------------------------

namespace {

namespace OpCode {
constexpr uint32_t Read6 = 8;
constexpr uint32_t Send6 = 10;
constexpr uint32_t Inquiry = 18;
constexpr uint32_t RequestSense = 3;
}  // namespace OpCode

constexpr uint32_t STANDARD_INQUIRY_LENGTH = 36;
constexpr uint8_t LUN_MASK = 0xE0;

SDKCmdFieldC Byte(const char* name, uint32_t initial = 0) { return {CMDType::Byte, 1, 0, name, initial}; }
SDKCmdFieldC Word(const char* name) { return {CMDType::Word, 2, 0, name, 0}; }
SDKCmdFieldC Dword(const char* name) { return {CMDType::Dword, 4, 0, name, 0}; }
SDKCmdFieldC Bytes(const char* name, uint32_t width) { return {CMDType::Bytes, width, 0, name, 0}; }

std::vector<SDKCmdFieldC> TransferCdbFields(uint32_t operationCode, const char* reservedName) {
    return {
        Byte("OperationCode", operationCode),
        {CMDType::BitField, 1, 0, "bitfield", 0},
        {CMDType::Bits, 0, LUN_MASK, "LUN", 0},
        {CMDType::Triple, 3, 0, "TransferLength", 0},
        Bytes(reservedName, 1),
    };
}

std::vector<SDKCmdFieldC> InquiryCdbFields(CmdLevel level) {
    const bool sti = level == CmdLevel::Sti;
    return {
        Byte("ucOpCode", OpCode::Inquiry),
        Byte("ucEVPD"),
        Byte("ucPageCode"),
        Bytes(sti ? "reserved_619" : "reserved_537", 1),
        Byte("ucAllocationLength", STANDARD_INQUIRY_LENGTH),
        Bytes(sti ? "reserved_621" : "reserved_539", 1),
    };
}

std::vector<SDKCmdFieldC> InquiryDataFields(CmdLevel level) {
    const bool sti = level == CmdLevel::Sti;
    return {
        Byte("ucDeviceType"),
        Bytes(sti ? "reserved_626" : "reserved_544", 1),
        Byte("ucVersion"),
        Byte("ucDataFormat"),
        Byte("ucExtraLength"),
        Bytes(sti ? "reserved_630" : "reserved_548", 2),
        Byte("ucMisc"),
        Bytes("szVendorId", 8),
        Bytes("szProductId", 16),
        Bytes("szProductRevision", 4),
        Bytes(sti ? "reserved_635" : "reserved_553", 75),
    };
}

const SDKCmdFieldC SENSE_CDB_FIELDS[] = {
    Byte("OpCode", OpCode::RequestSense),
    Byte("Lun"),
    Bytes("reserved_983", 2),
    Byte("Length"),
    Byte("ControlLink"),
};

const SDKCmdFieldC FRAME_HEADER_FIELDS[] = {Byte("P"), Word("Y"), Word("X")};

const SDKCmdFieldC VIRTUAL_CHANNEL_QUERY_FIELDS[] = {
    Word("VDC2H_ByteCount"),          Byte("VDC2H_ModuleCount"),  Byte("VDC2H_ModuleClass"),
    Byte("VDC2H_VersionL"),           Byte("VDC2H_VersionH"),     Bytes("VDC2H_ModuleName", 13),
    Bytes("VDC2H_HostModuleName", 9), Word("VDC2H_ModuleDate"),   Word("VDC2H_ModuleTime"),
    Dword("VDC2H_ModuleSize"),        Dword("VDC2H_ChannelMask"), Word("usMaxDataSize"),
};

}  // namespace

ReadCDB::ReadCDB() : SDKCmdC("ReadCDB", TransferCdbFields(OpCode::Read6, "reserved_60")) {}

SendCDB::SendCDB() : SDKCmdC("SendCDB", TransferCdbFields(OpCode::Send6, "reserved_78")) {}

InquiryCDB::InquiryCDB(CmdLevel level) : SDKCmdC("InquiryCDB", InquiryCdbFields(level)) {}

InquiryData::InquiryData(CmdLevel level) : SDKCmdC("InquiryData", InquiryDataFields(level)) {}

SenseCDB::SenseCDB() : SDKCmdC("SenseCDB", SENSE_CDB_FIELDS) {}

FrameHeaderData::FrameHeaderData() : SDKCmdC("FrameHeaderData", FRAME_HEADER_FIELDS) {}

WFVirtualChannelQuery::WFVirtualChannelQuery()
    : SDKCmdC("WFVirtualChannelQuery", VIRTUAL_CHANNEL_QUERY_FIELDS) {}
