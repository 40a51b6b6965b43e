// Command records: their layout and initial bytes, big-endian field access, bit fields and
// their masks, and the dump written into the debug log.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "transport/command_record.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Takes a snapshot of the record's bytes, so later writes to the record don't change it and a
// failed comparison prints both blocks.
Bytes BlockOf(const SDKCmdC& record) {
    const std::span<const uint8_t> block = record.GetBuffer();
    return {block.begin(), block.end()};
}

std::string Blanks(size_t count) { return std::string(count, ' '); }

// The dump's columns start at offsets 0, 4, 10, 36, 47 and 59. The blank counts in the expected
// lines below pad to these: "0   byte  OpCode" is 16 characters, and 20 blanks bring the decimal
// to 36.
const std::string kHeader = "Off Size  Name                      Decimal    Bytes       Ascii";
const std::string kRule = "--- ----- ------------------------- ---------- ----------- -----";

// The shift is the position of the mask's lowest set bit, as 0xE0 = 11100000 gives 5. A mask that
// is zero or has a gap between its set bits, such as 0x81, gives 99, which is no usable shift.
TEST(CommandRecord, ShiftTableTakesOneRunOfBitsOnly) {
    const struct {
        uint8_t mask;
        int32_t shift;
    } cases[] = {{0xE0, 5}, {0x06, 1},  {0x01, 0},  {0x80, 7},  {0xFF, 0},
                 {0x3C, 2}, {0x05, 99}, {0x00, 99}, {0x81, 99}, {0xA0, 99}};
    // The cast makes a failing mask print as a number; a uint8_t would print as a character.
    for (const auto& c : cases) EXPECT_EQ(CmdBitShift(c.mask), c.shift) << std::hex << int{c.mask};
}

// The two InquiryCDB rows differ only in level and must give the same bytes. The data records
// start as zeros, so for them the size is the main thing checked.
TEST(CommandRecord, EachKindIsLaidOutWithItsInitialBytes) {
    const struct {
        const char* name;
        SDKCmdC record;
        Bytes bytes;
    } cases[] = {
        {"ReadCDB", ReadCDB(), {0x08, 0, 0, 0, 0, 0}},
        {"SendCDB", SendCDB(), {0x0A, 0, 0, 0, 0, 0}},
        {"InquiryCDB", InquiryCDB(), {0x12, 0, 0, 0, 0x24, 0}},
        {"InquiryCDB", InquiryCDB(CmdLevel::Sti), {0x12, 0, 0, 0, 0x24, 0}},
        {"InquiryData", InquiryData(), Bytes(111, 0)},
        {"SenseCDB", SenseCDB(), {0x03, 0, 0, 0, 0, 0}},
        {"FrameHeaderData", FrameHeaderData(), Bytes(5, 0)},
        {"WFVirtualChannelQuery", WFVirtualChannelQuery(), Bytes(42, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.record.GetName(), c.name);
        EXPECT_EQ(c.record.GetSize(), c.bytes.size());
        EXPECT_EQ(BlockOf(c.record), c.bytes);
    }
}

// The level changes only the name text of a reserved field. The same field index works at both
// levels, so callers need not know which copy they hold.
TEST(CommandRecord, TheStiCopiesNameTheirReservedFieldsTheirOwnWay) {
    const InquiryCDB scsi, sti(CmdLevel::Sti);
    EXPECT_STREQ(scsi.GetField(InquiryCDB::ReservedA).name, "reserved_537");
    EXPECT_STREQ(scsi.GetField(InquiryCDB::ReservedB).name, "reserved_539");
    EXPECT_STREQ(sti.GetField(InquiryCDB::ReservedA).name, "reserved_619");
    EXPECT_STREQ(sti.GetField(InquiryCDB::ReservedB).name, "reserved_621");
    const InquiryData data(CmdLevel::Sti);
    EXPECT_STREQ(data.GetField(InquiryData::ReservedA).name, "reserved_626");
    EXPECT_STREQ(data.GetField(InquiryData::ReservedB).name, "reserved_630");
    EXPECT_STREQ(data.GetField(InquiryData::ReservedC).name, "reserved_635");
    EXPECT_STREQ(SendCDB().GetField(SendCDB::Field::Reserved).name, "reserved_78");
}

// Raw bytes are compared as well as read-back values, because a setter and getter sharing the same
// wrong byte order would still agree with each other.
TEST(CommandRecord, FieldsAreBigEndianAndBitsKeepTheRestOfTheirByte) {
    ReadCDB read;
    EXPECT_EQ(read.Set24(ReadCDB::TransferLength, 0x012345), 0x012345u);
    EXPECT_EQ(BlockOf(read), (Bytes{0x08, 0x00, 0x01, 0x23, 0x45, 0x00}));
    EXPECT_EQ(read.Get24(ReadCDB::TransferLength), 0x012345u);
    // LUN's mask is 0xE0, so 3 is stored as 3 << 5 = 0x60 in byte 1.
    read.SetBit(ReadCDB::LUN, 3);
    EXPECT_EQ(read.GetBuffer()[1], 0x60);
    EXPECT_EQ(read.GetBit(ReadCDB::LUN), 3u);

    // Fills the five bits outside LUN first. Then 9 << 5 = 0x120, masked with 0xE0, leaves 0x20,
    // and joined with the kept 0x1F that makes 0x3F; LUN reads back as 1.
    read.SetByte(ReadCDB::Bitfield, 0x1F);
    read.SetBit(ReadCDB::LUN, 9);  // only the mask's bits of 9 << 5 are written
    EXPECT_EQ(read.GetBuffer()[1], 0x3F);
    EXPECT_EQ(read.GetBit(ReadCDB::LUN), 1u);

    WFVirtualChannelQuery query;
    query.SetWord(WFVirtualChannelQuery::VDC2H_ByteCount, 0xABCD);
    query.SetDword(WFVirtualChannelQuery::VDC2H_ModuleSize, 0x01020304);
    query.SetWord(WFVirtualChannelQuery::usMaxDataSize, 0x0800);
    const Bytes block = BlockOf(query);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 2), (Bytes{0xAB, 0xCD}));
    EXPECT_EQ(Bytes(block.begin() + 32, block.begin() + 36), (Bytes{0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(Bytes(block.begin() + 40, block.end()), (Bytes{0x08, 0x00}));
    EXPECT_EQ(query.GetDword(WFVirtualChannelQuery::VDC2H_ModuleSize), 0x01020304u);

    // Here the raw bytes are written first, to test reading apart from writing. Y lies in bytes 1
    // and 2 and X in bytes 3 and 4, so X starts at an odd offset; setting X must leave the first
    // three bytes alone.
    FrameHeaderData frame;
    const Bytes header{0x08, 0x00, 0x15, 0x00, 0x25};
    std::copy(header.begin(), header.end(), frame.GetBuffer().begin());
    EXPECT_EQ(frame.GetWord(FrameHeaderData::Y), 0x15u);
    EXPECT_EQ(frame.GetWord(FrameHeaderData::X), 0x25u);
    frame.SetWord(FrameHeaderData::X, 0x1234);
    EXPECT_EQ(BlockOf(frame), (Bytes{0x08, 0x00, 0x15, 0x12, 0x34}));
}

// A Bits entry has size 0 and lives in the byte of the field before it. With no such byte, or with
// a split mask, it has no storage, so its initial value is dropped, its writes do nothing and it
// reads as 0.
TEST(CommandRecord, BitsWithABadMaskOwnNothing) {
    const uint8_t initial[] = {0xAA};
    const SDKCmdFieldC fields[] = {
        {CMDType::Bits, 0, 0x01, "first", 1},  // no byte before it
        {CMDType::BitField, 1, 0, "byte", 0},
        {CMDType::Bits, 0, 0x05, "split", 1},
        {CMDType::Bits, 0, 0x30, "good", 2},
        {CMDType::Bytes, 1, 0, "array", 0, initial},
        {CMDType::End},
        {CMDType::Byte, 1, 0, "after the end", 0},
    };
    // Two bytes in all: "byte" and "array". "good" has mask 0x30 and initial value 2, so it puts 2
    // << 4 = 0x20 in the first. The entry after End adds no byte.
    SDKCmdC record("Odd", fields);
    EXPECT_EQ(BlockOf(record), (Bytes{0x20, 0xAA})) << "only the good field and the array are written";
    // Field 2 is "split". Its write must not disturb "good", which shares the byte.
    record.SetBit(2, 1);
    EXPECT_EQ(record.GetBit(2), 0u);
    EXPECT_EQ(record.GetBit(3), 2u);
    EXPECT_EQ(record.GetBuffer()[0], 0x20);

    record.Free();
    EXPECT_TRUE(record.GetBuffer().empty());
    EXPECT_EQ(record.GetByte(4), 0u) << "a freed record reads nothing";
}

// Array fields show their length in the size column and leave the decimal column blank, as
// reserved_983 does. Zero bytes appear as dots in the Ascii column.
TEST(CommandRecord, SenseCdbDumpsFiveFieldLines) {
    const Lines expected{
        "Dump of \"SenseCDB\" (6 bytes):",
        kHeader,
        kRule,
        "0   byte  OpCode" + Blanks(20) + "3" + Blanks(10) + "03" + Blanks(10) + ".",
        "1   byte  Lun" + Blanks(23) + "0" + Blanks(10) + "00" + Blanks(10) + ".",
        "2   2     reserved_983" + Blanks(25) + "00 00" + Blanks(7) + "..",
        "4   byte  Length" + Blanks(20) + "0" + Blanks(10) + "00" + Blanks(10) + ".",
        "5   byte  ControlLink" + Blanks(15) + "0" + Blanks(10) + "00" + Blanks(10) + ".",
        kRule,
    };
    EXPECT_EQ(SenseCDB().DumpLines(), expected);
}

TEST(CommandRecord, DumpShowsBitsTriplesAndLongArraysOverSeveralLines) {
    ReadCDB read;
    read.Set24(ReadCDB::TransferLength, 0x012345);
    read.SetBit(ReadCDB::LUN, 3);
    // The bit field's byte gets a line without name or decimal, and the bits in it a line without
    // bytes. 0x60 is the character `, and 0x012345 is 74565 in decimal.
    const Lines readLines{
        "Dump of \"ReadCDB\" (6 bytes):",
        kHeader,
        kRule,
        "0   byte  OperationCode" + Blanks(13) + "8" + Blanks(10) + "08" + Blanks(10) + ".",
        "1   btfld" + Blanks(38) + "60" + Blanks(10) + "`",
        "1   bit   LUN" + Blanks(23) + "3" + Blanks(10),
        "2   3     TransferLength" + Blanks(12) + "74565" + Blanks(6) + "01 23 45" + Blanks(4) + ".#E",
        "5   1     reserved_60" + Blanks(26) + "00" + Blanks(10) + ".",
        kRule,
    };
    EXPECT_EQ(read.DumpLines(), readLines);

    // A percent sign in the data is shown as it is.
    InquiryData inquiry;
    // Eight characters fill the vendor field exactly. "%m" would be altered if the data were ever
    // used as a format string.
    const std::string vendor = "Trel%mar";
    std::copy(vendor.begin(), vendor.end(), inquiry.FieldBytes(InquiryData::szVendorId).begin());
    const Lines lines = inquiry.DumpLines();
    // Three heading lines, then the lines of each field in order, then the closing rule. Seven
    // one-line fields come before the vendor, so its two lines have indexes 10 and 11.
    ASSERT_EQ(lines.size(), 3u + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 2 + 4 + 1 + 19 + 1);
    EXPECT_EQ(lines[10], "8   8     szVendorId" + Blanks(27) + "54 72 65 6c Trel");
    // Arrays are shown four bytes to a line; a continuation line is blank up to the bytes column
    // at 47.
    EXPECT_EQ(lines[11], Blanks(47) + "25 6d 61 72 %mar");
}

}  // namespace
