#pragma once
// Typed command records: a named byte block built from a list of fields, each with a type, a
// width, a bit mask for bit fields, a name and an initial value. Multi-byte values are stored
// big-endian, the byte order of SCSI command blocks and data. The transports build the command
// and data blocks they send or read with them; the JPEG fix-up layer reads the start-of-frame
// header through one. A record prints itself field by field into the debug log.
//
// Callers reach a field by its position in the list; each record kind names its positions.
// Accessors write exactly the bytes of the field's width (at most the accessor's own width),
// so a record never writes outside its block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class CMDType : int32_t {
    End = 0,        // ends the field list
    Byte = 1,       // one byte
    Word = 2,       // 16-bit big-endian
    Triple = 3,     // 24-bit big-endian
    Dword = 4,      // 32-bit big-endian
    BitField = 5,   // one byte holding the bit fields that follow it; laid out as 0
    Bits = 6,       // a run of bits inside the byte before, selected by the mask
    Bytes = 7,      // a byte array of `width` bytes
    BytesAlso = 8,  // a byte array, handled exactly as Bytes
};

struct SDKCmdFieldC {
    CMDType type = CMDType::End;
    uint32_t width = 0;  // bytes the field occupies; 0 for bits inside another byte
    uint8_t mask = 0;    // for bits: the bits the field owns in its byte
    const char* name = "";
    uint32_t initial = 0;                   // value written when the record is laid out
    const uint8_t* initialBytes = nullptr;  // for byte arrays: their first contents (null: zeros)
    size_t offset = 0;                      // set by the layout: the field's (or its byte's) place
};

// The shift that brings a bit field's mask down to bit 0: the lowest set bit of a mask whose
// set bits form one run, else CMD_INVALID_MASK (also for 0).
constexpr int32_t CMD_INVALID_MASK = 99;
int32_t CmdBitShift(uint8_t mask);

class SDKCmdC {
public:
    // Lays the record out under its name. A bit field with a bad mask is logged and keeps mask
    // 0 (it then reads 0 and writes nothing); the record is still usable.
    SDKCmdC(const char* name, std::span<const SDKCmdFieldC> fields);
    virtual ~SDKCmdC() = default;
    SDKCmdC(SDKCmdC&&) = default;
    SDKCmdC& operator=(SDKCmdC&&) = default;

    const char* GetName() const { return m_name; }
    uint32_t GetSize() const { return m_dwSize; }
    // The whole block; empty once freed.
    std::span<uint8_t> GetBuffer() { return {m_buffer.get(), m_buffer ? m_dwSize : 0}; }
    std::span<const uint8_t> GetBuffer() const { return {m_buffer.get(), m_buffer ? m_dwSize : 0}; }
    // A field's own bytes (a bit field's: the byte holding it); empty once freed.
    std::span<uint8_t> FieldBytes(size_t field);
    std::span<const uint8_t> FieldBytes(size_t field) const;
    const SDKCmdFieldC& GetField(size_t field) const { return m_fields.at(field); }

    // Each setter answers the value it was given.
    uint32_t SetByte(size_t field, uint32_t value) { return SetBigEndian(field, value, 1); }
    uint32_t SetWord(size_t field, uint32_t value) { return SetBigEndian(field, value, 2); }
    uint32_t Set24(size_t field, uint32_t value) { return SetBigEndian(field, value, 3); }
    uint32_t SetDword(size_t field, uint32_t value) { return SetBigEndian(field, value, 4); }
    uint32_t SetBit(size_t field, uint32_t value);
    uint32_t GetByte(size_t field) const { return GetBigEndian(field, 1); }
    uint32_t GetWord(size_t field) const { return GetBigEndian(field, 2); }
    uint32_t Get24(size_t field) const { return GetBigEndian(field, 3); }
    uint32_t GetDword(size_t field) const { return GetBigEndian(field, 4); }
    uint32_t GetBit(size_t field) const;

    // Frees the block; the destructor does it too.
    void Free() { m_buffer.reset(); }
    // The record field by field into the debug log under the category of `mask`.
    void Dump(uint32_t mask) const;
    // The lines Dump writes, without their line ends.
    std::vector<std::string> DumpLines() const;

private:
    // Places the fields, allocates the block and writes the initial values; answers 0, or
    // CMD_INVALID_MASK when a bit field's mask was not valid.
    int32_t Layout(const char* name);
    uint32_t SetBigEndian(size_t field, uint32_t value, size_t bytes);
    uint32_t GetBigEndian(size_t field, size_t bytes) const;
    uint32_t FieldValue(size_t field) const;

    const char* m_name = "";
    uint32_t m_dwSize = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::vector<SDKCmdFieldC> m_fields;
};

// The level whose copy of a record is meant: the STI pass-through names the reserved fields
// of its inquiry records differently.
enum class CmdLevel {
    Scsi,
    Sti,
};

// READ(6).
class ReadCDB : public SDKCmdC {
public:
    enum Field : size_t { OperationCode, Bitfield, LUN, TransferLength, Reserved };
    ReadCDB();
};

// SEND(6): the fields of ReadCDB.
class SendCDB : public SDKCmdC {
public:
    using Field = ReadCDB::Field;
    SendCDB();
};

// INQUIRY.
class InquiryCDB : public SDKCmdC {
public:
    enum Field : size_t { ucOpCode, ucEVPD, ucPageCode, ReservedA, ucAllocationLength, ReservedB };
    explicit InquiryCDB(CmdLevel level = CmdLevel::Scsi);
};

// The standard inquiry data, 111 bytes.
class InquiryData : public SDKCmdC {
public:
    enum Field : size_t {
        ucDeviceType,
        ReservedA,
        ucVersion,
        ucDataFormat,
        ucExtraLength,
        ReservedB,
        ucMisc,
        szVendorId,
        szProductId,
        szProductRevision,
        ReservedC,
    };
    explicit InquiryData(CmdLevel level = CmdLevel::Scsi);
};

// REQUEST SENSE.
class SenseCDB : public SDKCmdC {
public:
    enum Field : size_t { OpCode, Lun, Reserved, Length, ControlLink };
    SenseCDB();
};

// The fields of a JPEG start-of-frame header that follow its length: precision, lines, samples
// a line.
class FrameHeaderData : public SDKCmdC {
public:
    enum Field : size_t { P, Y, X };
    FrameHeaderData();
};

// The channel data a Citrix client sends for a virtual channel, 42 bytes.
class WFVirtualChannelQuery : public SDKCmdC {
public:
    enum Field : size_t {
        VDC2H_ByteCount,
        VDC2H_ModuleCount,
        VDC2H_ModuleClass,
        VDC2H_VersionL,
        VDC2H_VersionH,
        VDC2H_ModuleName,
        VDC2H_HostModuleName,
        VDC2H_ModuleDate,
        VDC2H_ModuleTime,
        VDC2H_ModuleSize,
        VDC2H_ChannelMask,
        usMaxDataSize,
    };
    WFVirtualChannelQuery();
};
