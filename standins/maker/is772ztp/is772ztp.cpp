// The maker's device library, standing in as a virtual scanner. It answers the driver's
// questions about the scanner (abilities, status, sensors, NVM, trays) from the settings file
// beside it, and scans the virtual stack of paper that file describes: each TMStartScan feeds a
// side to the driver's callback from a thread of the library's own (virtual_scanner.h).

#include <windows.h>
#include <process.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "common/maker_standin.h"
#include "platform/critical_section.h"
#include "virtual_scanner.h"
#include "virtual_sheets.h"

namespace {

constexpr const char* LIBRARY = "is772ztp";
// One fixed value serves as the handle, since there is a single virtual scanner. Whether it is
// valid at a given moment depends on g_deviceOpen, which IsOpenHandle checks along with it.
constexpr DeviceHandle OPEN_HANDLE = 0x772;
// Codes of our own for what this scanner does not do (yet).
constexpr int32_t NOT_SUPPORTED = -2999;
// Reaches the driver as a status word in the callback (see Deliver), not as the answer of an
// entry.
constexpr int32_t PAPER_JAM = -2013;
constexpr int32_t ITEM_RELEASE_HELD_SHEET = 0x4014;
constexpr int32_t DEFAULT_PIECE_LINES = 64;
// A compressed side goes out in pieces of this many bytes.
constexpr uint32_t COMPRESSED_PIECE_BYTES = 4096;

// "1,3,5-9": the numbers, with the ranges filled in.
std::set<int32_t> NumberList(const std::string& text) {
    // "1,3,5-9" gives 1, 3, 5, 6, 7, 8 and 9. A reversed range such as "9-5" adds nothing, and
    // empty text gives an empty set. An item without digits reads as 0, which matches no sheet or
    // side because both count from 1.
    std::set<int32_t> numbers;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const int32_t first = atoi(item.c_str());
        // The search starts at the second character, so a leading minus belongs to the number and
        // is not taken for a range.
        const size_t dash = item.find('-', 1);
        const int32_t last = dash == std::string::npos ? first : atoi(item.c_str() + dash + 1);
        for (int32_t number = first; number <= last; ++number) numbers.insert(number);
    }
    return numbers;
}

struct Texts {
    std::string vendor, model, firmware;
};

// The scanner as the settings describe it.
struct Scanner {
    bool present = true;
    Texts texts;
    std::string portType = "USB", portAddress = "USB001";
    DeviceAbilityRecord ability{};
    uint16_t usbVendorId = VirtualScannerDefault::USB_VENDOR_ID;
    uint16_t usbProductId = VirtualScannerDefault::USB_PRODUCT_ID;
    int32_t sheets = VirtualScannerDefault::SHEETS;
    NvmRecord nvm{};
    bool itemWrites = true;
    // Positions in the order of the settings. An empty list means a scanner without the tray
    // items: TMGeneralOperation then answers them with NOT_SUPPORTED.
    std::vector<uint16_t> TrayPositionList;
    uint16_t currentTray = 0;
    uint32_t imprinterExtraBlockSize = 0;

    // The paper and what goes wrong with it ([Feeder] and [Fault]).
    int32_t fill = -1;
    uint32_t pieceLines = DEFAULT_PIECE_LINES;
    int32_t parts = 1;
    int32_t panelChoice = 0;
    // jamAt and multifeedAt are sheet numbers, emptyAfter is a count of sheets. Sheets count from
    // 1, so 0 switches each of them off.
    int32_t jamAt = 0, multifeedAt = 0, emptyAfter = 0;
    std::set<int32_t> multifeedStatusAt;
    // stallAt, shortAt and surplusAt are side numbers, not sheets: 5 is the front of sheet 3.
    // Sides count from 1, so 0 matches none.
    int32_t stallAt = 0, stallMs = 0, shortAt = 0, surplusAt = 0;
    std::set<int32_t> blankSides;

    sheets::SideLook LookOf(int32_t side) const {
        sheets::SideLook look;
        look.fill = fill;
        look.blank = blankSides.count(side) != 0;
        return look;
    }

    // Runs once, from TheScanner. A key missing from the settings takes the default given beside
    // it, so an empty settings file still describes a scanner that is present and has paper
    // settings of its own.
    Scanner() {
        using namespace maker;
        present = ReadNumber("Device", "Present", 1) != 0;
        texts.vendor = ReadText("Device", "Vendor", VirtualScannerDefault::VENDOR);
        texts.model = ReadText("Device", "Model", VirtualScannerDefault::MODEL);
        texts.firmware = ReadText("Device", "Firmware", VirtualScannerDefault::FIRMWARE);
        DeviceAbilityRecord& a = ability;
        a.Version = 200;
        a.Size = sizeof(DeviceAbilityRecord);
        a.BaseRes = static_cast<uint16_t>(ReadNumber("Device", "BaseRes", 300));
        a.FlatbedMaxWidth = ReadNumber("Device", "FlatbedMaxWidth", 0);
        a.FlatbedMaxLength = ReadNumber("Device", "FlatbedMaxLength", 0);
        a.ADFMaxWidth = ReadNumber("Device", "ADFMaxWidth", 2550);
        a.ADFMaxLength = ReadNumber("Device", "ADFMaxLength", 4200);
        // Copied from the ADF limits, so these two lines must stay below the reads of ADFMaxWidth
        // and ADFMaxLength.
        a.SecondMaxWidth = a.ADFMaxWidth;
        a.SecondMaxLength = a.ADFMaxLength;
        a.FlatbedMinWidth = static_cast<uint16_t>(ReadNumber("Device", "FlatbedMinWidth", 0));
        a.FlatbedMinLength = static_cast<uint16_t>(ReadNumber("Device", "FlatbedMinLength", 0));
        a.ADFMinWidth = static_cast<uint16_t>(ReadNumber("Device", "ADFMinWidth", 600));
        a.ADFMinLength = static_cast<uint16_t>(ReadNumber("Device", "ADFMinLength", 600));
        a.ImageType = ReadNumber("Device", "ImageType", 0);
        a.DeviceType = ReadNumber("Device", "DeviceType", VirtualScannerDefault::DEVICE_TYPE);
        a.OpticalRes = static_cast<uint16_t>(ReadNumber("Device", "OpticalRes", 600));
        a.MinimumRes = static_cast<uint16_t>(ReadNumber("Device", "MinimumRes", 100));
        a.GrayPixelAlignment = static_cast<uint8_t>(ReadNumber("Device", "GrayAlignment", 16));
        a.ColorPixelAlignment = static_cast<uint8_t>(ReadNumber("Device", "ColorAlignment", 16));
        a.UltrasonicSensorCount = static_cast<uint8_t>(ReadNumber("Device", "UltrasonicSensors", 0));
        a.ScannerCapability0 = ReadNumber("Device", "ScannerCapability0", 0);
        a.ScannerCapability1 = ReadNumber("Device", "ScannerCapability1", 0);
        a.ScannerCapability2 = ReadNumber("Device", "ScannerCapability2", 0);
        a.ScannerCapability3 = static_cast<uint16_t>(ReadNumber("Device", "ScannerCapability3", 0));
        // The member already holds its default from the declaration and passes it on as the
        // fallback. The same goes for the product id and the sheets below.
        usbVendorId = static_cast<uint16_t>(ReadNumber("Device", "UsbVendorId", usbVendorId));
        usbProductId = static_cast<uint16_t>(ReadNumber("Device", "UsbProductId", usbProductId));
        sheets = ReadNumber("Feeder", "Sheets", sheets);

        nvm.WriteLock = ReadNumber("NVM", "Locked", 0) ? NVM_WRITE_LOCKED : 0;
        nvm.Month = static_cast<uint16_t>(ReadNumber("NVM", "Month", 1));
        nvm.Day = static_cast<uint16_t>(ReadNumber("NVM", "Day", 1));
        nvm.Year = static_cast<uint16_t>(ReadNumber("NVM", "Year", 2024));
        nvm.PowerSaving = static_cast<uint16_t>(ReadNumber("NVM", "PowerSaving", 15));
        nvm.PowerOff = static_cast<uint16_t>(ReadNumber("NVM", "PowerOff", 240));
        const std::string serial = ReadText("NVM", "Serial", "TV0000001");
        // Copies at most one byte less than the field. The record starts out zeroed, so the last
        // byte stays 0 and a serial that is too long is cut but still terminated.
        strncpy(nvm.SerialNumber, serial.c_str(), sizeof nvm.SerialNumber - 1);
        itemWrites = ReadNumber("NVM", "ItemWrites", 1) != 0;

        std::stringstream positions(ReadText("Tray", "Positions", ""));
        for (std::string position; std::getline(positions, position, ',');) {
            // Base 0 lets the settings write a position in decimal, in hex or in octal: "16" and
            // "0x10" both give 16, while "010" gives 8.
            TrayPositionList.push_back(static_cast<uint16_t>(strtoul(position.c_str(), nullptr, 0)));
        }
        // Must follow the loop above, because the first listed position is the default for the
        // current one.
        currentTray = static_cast<uint16_t>(
            ReadNumber("Tray", "Current", TrayPositionList.empty() ? 0 : TrayPositionList[0]));
        imprinterExtraBlockSize = ReadNumber("Imprinter", "ExtraBlockSize", 0);

        const int32_t fillValue = ReadNumber("Feeder", "Fill", -1);
        // A value outside 0 to 255 counts as no fill at all; it is not clamped. 300 becomes -1,
        // not 255.
        fill = fillValue >= 0 && fillValue <= 255 ? fillValue : -1;
        // At least 1: the piece size in bytes is this times the row length, and SendPieces steps
        // by it. A step of 0 would never get to the end of the data.
        pieceLines =
            static_cast<uint32_t>(std::max(1, ReadNumber("Feeder", "PieceLines", DEFAULT_PIECE_LINES)));
        // At least 1, because Deliver divides the lines and the packed bytes of a side by it.
        parts = std::max(1, ReadNumber("Feeder", "Parts", 1));
        panelChoice = ReadNumber("Feeder", "PanelChoice", 0);
        jamAt = ReadNumber("Fault", "JamAt", 0);
        multifeedAt = ReadNumber("Fault", "MultifeedAt", 0);
        multifeedStatusAt = NumberList(ReadText("Fault", "MultifeedStatusAt", ""));
        emptyAfter = ReadNumber("Fault", "EmptyAfter", 0);
        stallAt = ReadNumber("Fault", "StallAt", 0);
        stallMs = ReadNumber("Fault", "StallMs", 0);
        shortAt = ReadNumber("Fault", "ShortAt", 0);
        surplusAt = ReadNumber("Fault", "SurplusAt", 0);
        blankSides = NumberList(ReadText("Fault", "Blank", ""));
    }
};

// Guards the job, the imprint, the open flag and the scanner's fields that change after loading
// (nvm, currentTray, sheets). The delivery thread reads the scanner without it, which works
// because the fields it uses are set in the constructor and not changed later. A field that
// becomes changeable must not be read there without a lock.
CriticalSection g_lock;

Scanner& TheScanner() {
    // Built on the first call and kept from then on, so a change to the settings file after that
    // is not seen. C++ makes the first construction happen once even when two threads arrive
    // together.
    static Scanner scanner;
    return scanner;
}

bool g_driverInitialised = false;
bool g_deviceOpen = false;

// The answer [Fail] asks of the entry, journalled; nothing when the entry is to do its work.
std::optional<int32_t> Failure(const char* entry) {
    // Entries that journal more than a name and a result (TMWriteNVMData, for example) call
    // maker::FailureOf themselves and pass the failure through their own answer lambda, so that a
    // forced failure is logged with the same fields as any other answer.
    const std::optional<int32_t> failure = maker::FailureOf(entry);
    if (failure) maker::Journal(LIBRARY, "%s %d", entry, *failure);
    return failure;
}

// Hands the result back, so an entry can journal and return in one statement and each return path
// leaves its line.
int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

// Call it with g_lock held. It checks the flag as well as the value, so a handle kept after
// TMTerminateDevice no longer passes; a null pointer gives false.
bool IsOpenHandle(const DeviceHandle* handle) { return g_deviceOpen && handle && *handle == OPEN_HANDLE; }

// A block of the library holding a copy of `value` followed by the texts, so that the texts
// go when the block goes.
DeviceAbilityRecord* NewAbilityRecord(const Scanner& scanner) {
    // The order here must match that of `fields` below: the loop pairs text i with field i.
    const std::string texts[] = {scanner.texts.vendor, scanner.texts.model, scanner.texts.firmware,
                                 scanner.portType, scanner.portAddress};
    size_t bytes = sizeof(DeviceAbilityRecord);
    // One byte more per text for its terminating zero, which the memcpy below copies too.
    for (const std::string& text : texts) bytes += text.size() + 1;
    auto* record = static_cast<DeviceAbilityRecord*>(maker::AllocateBlock(bytes));
    if (!record) return nullptr;
    *record = scanner.ability;
    // The texts start right behind the record. Their pointers are set after the whole record has
    // been copied from scanner.ability, since that copy would overwrite them.
    char* place = reinterpret_cast<char*>(record + 1);
    const char** fields[] = {&record->VendorName, &record->ModelName, &record->FWVersion, &record->PortType,
                             &record->PortAddress};
    for (size_t i = 0; i < std::size(texts); ++i) {
        memcpy(place, texts[i].c_str(), texts[i].size() + 1);
        *fields[i] = place;
        // With "AB" as the first text, it takes bytes 0 to 2 with its zero, and the second one
        // starts at byte 3.
        place += texts[i].size() + 1;
    }
    return record;
}

// Scanning -----------------------------------------------------------------------------------

// One TMStartScan: which side of which sheet, and which of its parts.
struct Scan {
    int32_t sheet = 0;
    int32_t side = 0;  // 2 x sheet - 1 for the front, 2 x sheet for the back
    bool front = true;
    int32_t part = 0;
    DeviceScanParams params{};
};

// Decides for the whole scanner which parameters can be drawn and sent. Rows carry no padding:
// 2550 pixels at 24 bits need BytesPerLine 7650, at 8 bits 2550. Another depth gives 0 samples and
// is refused. Zero rows or lines are refused too, so later code may divide by the row length.
bool Acceptable(const DeviceScanParams& p) {
    const uint32_t samples = p.BitsPerPixel == 24 ? 3 : p.BitsPerPixel == 8 ? 1 : 0;
    return p.Size == sizeof(DeviceScanParams) && samples && p.PixelNum && p.LineNum && p.XRes &&
           p.BytesPerLine == p.PixelNum * samples;
}

// The job between TMStartJob and TMStopJob, and the stack it feeds from; under g_lock.
struct Job {
    DeviceScanParams params{};
    // Stays true once TMSetParameter has succeeded, so a second job may start with the parameters
    // of the first.
    bool paramsSet = false;
    bool started = false;
    // Fed paper is gone, jammed sheets too (the user pulls them out): the stack is the one put
    // in when the library was loaded, and every job feeds on from where the last one stopped.
    int32_t sheetsFed = 0;
    bool backPending = false;  // both sides are scanned and the back of the last sheet is still to come
    // 0 means that the next scan begins a new side.
    int32_t partsDone = 0;     // of the side being scanned in parts
    Scan current;
    // What the next TMStopScan is to answer. NextScan sets it, and TMStopScan takes it and puts OK
    // back.
    int32_t stopAnswer = DeviceCode::OK;

    // A sheet that a job left halfway through has passed the scanner all the same.
    void Begin() {
        started = true;
        backPending = false;
        partsDone = 0;
        stopAnswer = DeviceCode::OK;
    }

    // A jammed sheet was pulled out: no back of it comes.
    bool BackToCome(const Scanner& scanner) const { return backPending && scanner.jamAt != sheetsFed; }
    // When the last sheet is fed but its back is still to come, this says yes, so a driver that
    // asks the sensor before each scan also fetches the back. emptyAfter plays no part here: the
    // sensor can report paper while NextScan answers NO_PAPER.
    bool PaperPresent(const Scanner& scanner) const {
        return sheetsFed < scanner.sheets || BackToCome(scanner);
    }

    // Picks what the next TMStartScan delivers, in this order: the next part of the current side,
    // the waiting back, a new sheet. With both sides and 2 parts, sheet 1 takes four calls: side 1
    // parts 0 and 1, then side 2 parts 0 and 1. `scan` stays empty when there is no paper.
    int32_t NextScan(const Scanner& scanner, std::optional<Scan>& scan) {
        stopAnswer = DeviceCode::OK;
        if (partsDone > 0) {
            // The side goes on in its next part.
            current.part = partsDone;
        } else {
            const bool bothSides = params.ScanMethod == ScanMethodValue::FEEDER_BOTH_SIDES;
            // ScanMethod is read afresh for each side. If the parameters no longer ask for both
            // sides, the waiting back is dropped, and the branch below feeds a new sheet and
            // resets backPending.
            if (bothSides && BackToCome(scanner)) {
                backPending = false;
                current.front = false;
            } else {
                if (sheetsFed >= scanner.sheets) return DeviceCode::NO_PAPER;
                // Checked before the count goes up, so a refused feed changes no position in the
                // stack. With emptyAfter 2, sheets 1 and 2 feed and the third call is refused; the
                // back of sheet 2 still comes, as it is handled above.
                if (scanner.emptyAfter && sheetsFed >= scanner.emptyAfter) return DeviceCode::NO_PAPER;
                ++sheetsFed;
                backPending = bothSides;
                current.front = params.ScanMethod != ScanMethodValue::FEEDER_BACK_ONLY;
            }
            current.sheet = sheetsFed;
            // Sheet 3 has front 5 and back 6. A scan of backs only gives the even numbers 2, 4, 6
            // and so on.
            current.side = 2 * sheetsFed - (current.front ? 1 : 0);
            current.part = 0;
        }
        // Each scan carries its own copy, so a TMSetParameter during a delivery does not change
        // the side being sent.
        current.params = params;
        // With 3 parts this runs 1, 2, 0: after part 2 the side is complete and the next call
        // moves on.
        partsDone = current.part + 1 < scanner.parts ? current.part + 1 : 0;
        // Reported once the last part of a side is handed out, so a side in several parts does not
        // end early. With both sides scanned, front and back of the sheet each get it.
        if (scanner.multifeedAt == current.sheet && partsDone == 0) stopAnswer = DeviceCode::MULTIFEED;
        scan = current;
        return DeviceCode::OK;
    }
};
Job g_job;

// What the imprinter was last sent; under g_lock.
VirtualImprint g_imprint{};

// The head every imprinter record starts with.
struct ImprinterRecordHead {
    uint16_t Version;
    uint16_t Size;
};
// TMSetImprinterParameter copies the head from the first bytes of the caller's record, so its
// layout must have no gaps.
static_assert(sizeof(ImprinterRecordHead) == 4);
constexpr uint16_t IMPRINTER_RECORD_VERSION = 200;

// Bytes of a one-bit glyph bitmap with a dot set.
uint32_t InkedBytes(const void* bitmap, uint32_t bytes) {
    const auto* data = static_cast<const uint8_t*>(bitmap);
    return static_cast<uint32_t>(std::count_if(data, data + bytes, [](uint8_t byte) { return byte != 0; }));
}

// The library's own thread that hands a scan's data to the driver's callback.
struct Delivery {
    Scan scan;
    ScanImageCallback callback = nullptr;
    // Null when there is no delivery to end. It stays set after the thread has finished by itself,
    // until EndDelivery closes it.
    HANDLE thread = nullptr;
    HANDLE stop = nullptr;  // manual reset: TMStopScan or TMStopJob cuts the delivery short
};
// Separate from g_lock, because EndDelivery holds it while waiting for the thread, and the
// driver's callback on that thread may call entries that need g_lock. TMStartScan takes g_lock
// first and this one second; keep that order.
CriticalSection g_deliveryLock;
Delivery g_delivery;

// Sends the data of `bytes` in pieces; the last piece carries `lastStatus`. False when the
// driver or a stop ended the scan early.
bool SendPieces(const Delivery& delivery, const uint8_t* data, size_t bytes, size_t pieceBytes,
                uint32_t linesPerPiece, const ScanStatusRecord& lastStatus) {
    ScanStatusRecord plain{};
    // With 0 bytes the callback is not called at all, so `lastStatus` is not sent either.
    for (size_t offset = 0; offset < bytes; offset += pieceBytes) {
        // Looks at the stop event without waiting, once before each piece. A stop therefore takes
        // effect at the next piece, after the callback in progress has returned.
        if (WaitForSingleObject(delivery.stop, 0) == WAIT_OBJECT_0) return false;
        const size_t piece = std::min(pieceBytes, bytes - offset);
        const bool last = offset + piece >= bytes;
        // pieceBytes / linesPerPiece is the length of a row. With rows of 7650 bytes and 64 lines
        // a piece, a last piece of 76500 bytes reports 10 lines. Compressed data has no whole
        // lines in a piece, so its caller passes 0 and 0 is reported.
        const uint32_t lines =
            linesPerPiece ? static_cast<uint32_t>(piece / (pieceBytes / linesPerPiece)) : 0;
        const int32_t answer = delivery.callback(0, 0, data + offset, static_cast<uint32_t>(piece), lines, 0,
                                                 last ? &lastStatus : &plain);
        if (answer != 0) return false;
    }
    return true;
}

// The side last drawn, kept for the next: sheets of one sample value and blank sheets look the
// same every time, and drawing a fresh image for every side would cost the scanner more than a
// fast feeder leaves it between two sides. Only the one delivery thread that runs at a time
// touches it (each waits for the one before to end).
struct DrawnSide {
    std::vector<uint8_t> pixels;
    DeviceScanParams params{};
    int32_t side = 0;
    sheets::SideLook look;
};
DrawnSide g_drawn;

const std::vector<uint8_t>& DrawnImage(const DeviceScanParams& params, int32_t side,
                                       const sheets::SideLook& look) {
    DrawnSide& drawn = g_drawn;
    // A filled or blank side does not depend on its number, so pixels drawn for side 1 also serve
    // side 7. Otherwise the look changes with the side and only the same side may be reused, as
    // when it is sent in several parts.
    const bool sameLook = drawn.look.fill == look.fill && drawn.look.blank == look.blank &&
                          (look.fill >= 0 || look.blank || drawn.side == side);
    const size_t bytes = static_cast<size_t>(params.BytesPerLine) * params.LineNum;
    // Compares the parameters as raw bytes, so a difference in any field leads to a new drawing.
    // Before the first drawing `pixels` is empty and the size test fails, as accepted parameters
    // never give 0 bytes. The reference returned holds until the next call.
    if (sameLook && drawn.pixels.size() == bytes && memcmp(&drawn.params, &params, sizeof params) == 0)
        return drawn.pixels;
    drawn.pixels.resize(bytes);
    sheets::DrawSide(params, side, look, drawn.pixels.data());
    drawn.params = params;
    drawn.side = side;
    drawn.look = look;
    return drawn.pixels;
}

void Deliver(const Delivery& delivery) {
    const Scanner& scanner = TheScanner();
    const Scan& scan = delivery.scan;
    const DeviceScanParams& params = scan.params;
    // The stall waits on the stop event instead of sleeping, so EndDelivery can cut it short; the
    // scan then ends without a callback. Only the first part stalls, so a side in parts waits
    // once.
    if (scanner.stallAt == scan.side && scan.part == 0 &&
        WaitForSingleObject(delivery.stop, static_cast<DWORD>(scanner.stallMs)) == WAIT_OBJECT_0) {
        return;
    }
    const std::vector<uint8_t>& drawn = DrawnImage(params, scan.side, scanner.LookOf(scan.side));
    const uint8_t* image = drawn.data();

    ScanStatusRecord last{};
    size_t next = 0;
    // A multifeed word goes in front of the closing word: Words[0] is MULTIFEED and Words[1]
    // PAGE_END. Without it PAGE_END moves to Words[0]. Both sides of a listed sheet carry it, on
    // every part.
    if (scanner.multifeedStatusAt.count(scan.sheet)) last.Words[next++] = ScanStatusWord::MULTIFEED;
    const bool morePartsFollow = scan.part + 1 < scanner.parts;
    last.Words[next] = morePartsFollow ? ScanStatusWord::PART_FOLLOWS : ScanStatusWord::PAGE_END;

    // This branch returns before the short, surplus and jam settings are looked at, so those act
    // on raw transfers only. Stall and multifeed act on both kinds.
    if (params.Compression == COMPRESSED_TRANSFER) {
        const std::vector<uint8_t> packed = sheets::Compress(params, image);
        // The whole side is packed each time and cut by bytes. 1000 bytes in 3 parts go out as 0
        // to 333, 333 to 666 and 666 to 1000: each part starts where the one before ended, so
        // rounding loses nothing.
        const size_t from = packed.size() * scan.part / scanner.parts;
        const size_t to = packed.size() * (scan.part + 1) / scanner.parts;
        SendPieces(delivery, packed.data() + from, to - from, COMPRESSED_PIECE_BYTES, 0, last);
        return;
    }
    // Raw rows: this part's share of the lines, short or long where the settings say so.
    uint32_t firstLine = params.LineNum * scan.part / scanner.parts;
    // Same cut as for packed bytes: 100 lines in 3 parts give 33, 33 and 34.
    uint32_t endLine = params.LineNum * (scan.part + 1) / scanner.parts;
    // Halves the share of each part: a side of 100 lines in one part sends 50. The closing status
    // stays the same, so the driver is told the page ended after too few lines.
    if (scanner.shortAt == scan.side) endLine = firstLine + (endLine - firstLine) / 2;
    std::vector<uint8_t> withSurplus;
    if (scanner.surplusAt == scan.side && !morePartsFollow) {
        // Works on a copy, because `drawn` is the kept image and extra lines in it would spoil its
        // reuse. The vector is declared outside the block since `image` points into it until the
        // data is sent.
        withSurplus = drawn;
        withSurplus.resize(withSurplus.size() + static_cast<size_t>(SURPLUS_LINES) * params.BytesPerLine,
                           0xFF);
        image = withSurplus.data();
        endLine += SURPLUS_LINES;
    }
    const size_t row = params.BytesPerLine;
    const uint8_t* data = image + firstLine * row;
    const size_t bytes = (endLine - firstLine) * row;
    // Needs the front, so a scan of backs only does not jam. After the jam BackToCome holds back
    // the other side of this sheet.
    if (scanner.jamAt == scan.sheet && scan.front) {
        // Half the sheet comes through, then it jams.
        if (!SendPieces(delivery, data, bytes / 2 / row * row, scanner.pieceLines * row, scanner.pieceLines,
                        ScanStatusRecord{}))
            return;
        // The jam comes in a callback of its own, without data or lines; the page gets no closing
        // word.
        ScanStatusRecord jam{};
        jam.Words[0] = PAPER_JAM;
        delivery.callback(0, 0, nullptr, 0, 0, 0, &jam);
        return;
    }
    SendPieces(delivery, data, bytes, scanner.pieceLines * row, scanner.pieceLines, last);
}

unsigned __stdcall DeliveryThread(void*) {
    try {
        // Reads g_delivery without its lock. That works because StartDelivery fills in scan,
        // callback and stop before the thread starts, and they change again only after EndDelivery
        // has waited for the thread.
        Deliver(g_delivery);
    } catch (...) {
        // Nothing leaves the thread; the driver sees a scan that never completes, as with a
        // scanner that stops talking.
    }
    return 0;
}

// Call EndDelivery first, as TMStartScan does: the handles of an earlier delivery would be
// overwritten here.
int32_t StartDelivery(const Scan& scan, ScanImageCallback callback) {
    std::lock_guard guard(g_deliveryLock);
    g_delivery.scan = scan;
    g_delivery.callback = callback;
    g_delivery.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_delivery.thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, DeliveryThread, nullptr, 0, nullptr));
    if (!g_delivery.thread) {
        // Leaves thread and stop both null, so the next EndDelivery finds nothing to do.
        CloseHandle(g_delivery.stop);
        g_delivery.stop = nullptr;
        return DeviceCode::PARAM;
    }
    return DeviceCode::OK;
}

// Stops a delivery that is still running and waits for its thread.
void EndDelivery() {
    std::lock_guard guard(g_deliveryLock);
    if (!g_delivery.thread) return;
    // Signal first, then wait, and close the handles last, as the thread uses the stop event until
    // it ends. A thread that is already done makes the wait return at once.
    SetEvent(g_delivery.stop);
    WaitForSingleObject(g_delivery.thread, INFINITE);
    CloseHandle(g_delivery.thread);
    CloseHandle(g_delivery.stop);
    g_delivery.thread = g_delivery.stop = nullptr;
}
}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI TMInitializeDriver(uint32_t /*caller*/) {
    // Here and in the other entries the forced failure comes before any check or change, so the
    // scanner's state is as if the call had not been made.
    if (auto failure = Failure("TMInitializeDriver")) return *failure;
    std::lock_guard guard(g_lock);
    // Called for its effect: the settings are loaded here and not in the middle of a later call.
    TheScanner();
    g_driverInitialised = true;
    return Answer("TMInitializeDriver", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMTerminateDriver(uint32_t /*caller*/) {
    if (auto failure = Failure("TMTerminateDriver")) return *failure;
    std::lock_guard guard(g_lock);
    g_driverInitialised = false;
    return Answer("TMTerminateDriver", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMInitializeDevice(uint32_t /*caller*/, int32_t /*reserved*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMInitializeDevice")) return *failure;
    std::lock_guard guard(g_lock);
    if (!handle) return Answer("TMInitializeDevice", DeviceCode::PARAM);
    if (!TheScanner().present) return Answer("TMInitializeDevice", DeviceCode::NO_DEVICE);
    *handle = OPEN_HANDLE;
    // Opening again while open succeeds and gives the same handle; there is no count, so one
    // TMTerminateDevice closes it.
    g_deviceOpen = true;
    return Answer("TMInitializeDevice", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMTerminateDevice(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMTerminateDevice")) return *failure;
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMTerminateDevice", DeviceCode::NO_DEVICE);
    // Only the flag changes. The stack position, the job and its parameters remain for the next
    // opening.
    g_deviceOpen = false;
    return Answer("TMTerminateDevice", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetDeviceList(uint32_t /*caller*/, DeviceListRecord** list, uint32_t* count) {
    if (auto failure = Failure("TMGetDeviceList")) return *failure;
    std::lock_guard guard(g_lock);
    if (!list || !count) return Answer("TMGetDeviceList", DeviceCode::PARAM);
    *list = nullptr;
    *count = 0;
    // No scanner is not an error here: the answer is OK with a null list and a count of 0. The
    // entry needs no open device either.
    if (!TheScanner().present) return Answer("TMGetDeviceList", DeviceCode::OK);
    // The list and its one entry make one block.
    auto* record = static_cast<DeviceListRecord*>(
        maker::AllocateBlock(sizeof(DeviceListRecord) + sizeof(DeviceListEntry)));
    if (!record) return Answer("TMGetDeviceList", DeviceCode::PARAM);
    auto* entry =
        reinterpret_cast<DeviceListEntry*>(reinterpret_cast<uint8_t*>(record) + sizeof(DeviceListRecord));
    entry->VendorId = TheScanner().usbVendorId;
    entry->ProductId = TheScanner().usbProductId;
    record->FirstEntry = entry;
    *list = record;
    *count = 1;
    return Answer("TMGetDeviceList", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetDeviceAbility(uint32_t /*caller*/, DeviceHandle* handle, DeviceAbilityRecord** record) {
    if (auto failure = Failure("TMGetDeviceAbility")) return *failure;
    std::lock_guard guard(g_lock);
    if (!record) return Answer("TMGetDeviceAbility", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMGetDeviceAbility", DeviceCode::NO_DEVICE);
    *record = NewAbilityRecord(TheScanner());
    // The record is a block of the library, which the caller gives back through TMMemFree; its
    // texts go with it. A null record means that the block could not be had.
    return Answer("TMGetDeviceAbility", *record ? DeviceCode::OK : DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI TMSensorStatus(uint32_t /*caller*/, DeviceHandle* handle,
                                                     uint32_t* query, uint8_t* answer, int32_t /*reserved*/) {
    if (auto failure = Failure("TMSensorStatus")) return *failure;
    std::lock_guard guard(g_lock);
    if (!query || !answer) return Answer("TMSensorStatus", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMSensorStatus", DeviceCode::NO_DEVICE);
    if (*query == SensorQuery::MULTIFEED_CHOICE) {
        *answer = static_cast<uint8_t>(TheScanner().panelChoice);
        return Answer("TMSensorStatus", DeviceCode::OK);
    }
    if (*query != SensorQuery::PAPER_IN_FEEDER) return Answer("TMSensorStatus", NOT_SUPPORTED);
    *answer = g_job.PaperPresent(TheScanner()) ? 1 : 0;
    return Answer("TMSensorStatus", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMDeviceStatus(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMDeviceStatus")) return *failure;
    std::lock_guard guard(g_lock);
    // A scanner that was never opened cannot be reached either.
    if (!TheScanner().present || !IsOpenHandle(handle))
        return Answer("TMDeviceStatus", DeviceCode::NO_DEVICE);
    return Answer("TMDeviceStatus", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMReadNVMData(uint32_t /*caller*/, DeviceHandle* handle, NvmRecord** mirror, int32_t /*reserved1*/,
                  int32_t /*reserved2*/) {
    if (auto failure = Failure("TMReadNVMData")) return *failure;
    std::lock_guard guard(g_lock);
    // Unlike TMGetDeviceAbility, this fills a record that the caller already owns: `mirror` points
    // to the pointer to it, and both must be set.
    if (!mirror || !*mirror) return Answer("TMReadNVMData", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMReadNVMData", DeviceCode::NO_DEVICE);
    **mirror = TheScanner().nvm;
    return Answer("TMReadNVMData", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMWriteNVMData(uint32_t /*caller*/, DeviceHandle* handle, int32_t item,
                                                     int32_t bytes, const void* data, int32_t /*flag*/) {
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMWriteNVMData item=%d bytes=%d %d", item, bytes, result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMWriteNVMData")) return answer(*failure);
    std::lock_guard guard(g_lock);
    Scanner& scanner = TheScanner();
    if (!data) return answer(DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    // The lock is part of the record itself, so a whole-record write that carries NVM_WRITE_LOCKED
    // succeeds, and from then on every write through this entry is refused.
    if (scanner.nvm.WriteLock == NVM_WRITE_LOCKED) return answer(DeviceCode::PARAM);
    if (item == NVM_ITEM_WHOLE_RECORD) {
        // `bytes` is only compared here. The copy takes the size of the record, so `data` must
        // hold a complete one.
        if (bytes != NVM_ITEM_WHOLE_RECORD_COUNT) return answer(DeviceCode::PARAM);
        memcpy(&scanner.nvm, data, sizeof scanner.nvm);
        return answer(DeviceCode::OK);
    }
    if (!scanner.itemWrites) return answer(DeviceCode::PARAM);
    // When no place is found for the item, nothing is written and the answer is still OK.
    if (const NvmItemPlace* place = FindNvmItemPlace(item)) {
        // A shorter value is accepted and replaces the first bytes only: 2 bytes written to a
        // place of 4 leave the last 2 as they were. A longer one would run into the next field and
        // is refused.
        if (bytes <= 0 || bytes > place->size) return answer(DeviceCode::PARAM);
        memcpy(reinterpret_cast<uint8_t*>(&scanner.nvm) + place->offset, data, static_cast<size_t>(bytes));
    }
    return answer(DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGeneralOperation(uint32_t /*caller*/, DeviceHandle* handle, int32_t direction, int32_t item,
                       int32_t elementType, int32_t count, void* data) {
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMGeneralOperation direction=%d item=0x%X count=%d %d", direction, item,
                       count, result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMGeneralOperation")) return answer(*failure);
    std::lock_guard guard(g_lock);
    Scanner& scanner = TheScanner();
    if (!data || count <= 0) return answer(DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    // A scanner that holds a multifeed sheet lets it go when told so.
    if (item == ITEM_RELEASE_HELD_SHEET && direction == GeneralOperation::WRITE &&
        elementType == GeneralOperation::ELEMENTS_8_BIT &&
        (scanner.ability.ScannerCapability3 & Capability3::HeldMultifeedPreview)) {
        // Only the answer matters: neither the job nor the stack changes.
        return answer(DeviceCode::OK);
    }
    const bool trayItem =
        item == GeneralOperation::ITEM_TRAY_BLOCK || item == GeneralOperation::ITEM_TRAY_POSITION;
    if (!trayItem || scanner.TrayPositionList.empty() || elementType != GeneralOperation::ELEMENTS_16_BIT) {
        return answer(NOT_SUPPORTED);
    }
    if (item == GeneralOperation::ITEM_TRAY_BLOCK && direction == GeneralOperation::READ &&
        count == TRAY_BLOCK_WORDS) {
        TrayBlock block{};
        // Stops at the shorter of the two. Positions beyond the block are left out, and unused
        // places keep the 0 from the initialisation.
        for (size_t i = 0; i < std::size(block.Positions) && i < scanner.TrayPositionList.size(); ++i) {
            block.Positions[i] = scanner.TrayPositionList[i];
        }
        block.Current = scanner.currentTray;
        memcpy(data, &block, sizeof block);
        return answer(DeviceCode::OK);
    }
    // Only a position from the settings is taken. Any other, like a wrong direction or count,
    // falls through to PARAM at the end and leaves the current tray unchanged.
    if (item == GeneralOperation::ITEM_TRAY_POSITION && direction == GeneralOperation::WRITE && count == 1) {
        const uint16_t position = *static_cast<const uint16_t*>(data);
        for (uint16_t offered : scanner.TrayPositionList) {
            if (offered == position) {
                scanner.currentTray = position;
                return answer(DeviceCode::OK);
            }
        }
    }
    return answer(DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI TMMemFree(uint32_t /*caller*/, void* block) {
    if (auto failure = Failure("TMMemFree")) return *failure;
    // Needs no handle, so the driver can give blocks back after closing the device.
    return Answer("TMMemFree", maker::ReleaseBlock(block) ? DeviceCode::OK : DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetImprinterAbility(uint32_t /*caller*/, DeviceHandle* handle, ImprinterAbilityRecord** record) {
    if (auto failure = Failure("TMGetImprinterAbility")) return *failure;
    std::lock_guard guard(g_lock);
    if (!record || !*record) return Answer("TMGetImprinterAbility", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMGetImprinterAbility", DeviceCode::NO_DEVICE);
    if (!(TheScanner().ability.ScannerCapability2 & Capability2::Imprinter)) {
        return Answer("TMGetImprinterAbility", NOT_SUPPORTED);
    }
    (*record)->ExtraBlockSize = TheScanner().imprinterExtraBlockSize;
    return Answer("TMGetImprinterAbility", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMSetParameter(uint32_t /*caller*/, DeviceHandle* handle, DeviceScanParams* params) {
    if (auto failure = Failure("TMSetParameter")) return *failure;
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMSetParameter", DeviceCode::NO_DEVICE);
    // NextScan and Deliver do not check the parameters again; they rely on this test. Refused
    // parameters leave the earlier ones in force.
    if (!params || !Acceptable(*params)) return Answer("TMSetParameter", DeviceCode::PARAM);
    g_job.params = *params;
    g_job.paramsSet = true;
    return Answer("TMSetParameter", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMSetGamma(uint32_t /*caller*/, DeviceHandle* handle, const uint8_t* table, int32_t entries, int32_t bits,
               int32_t channel, int32_t /*reserved*/) {
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMSetGamma channel=%d %d", channel, result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMSetGamma")) return answer(*failure);
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    // A table must have 256 entries of 8 bits for channel 1, 2 or 3. It is checked but not kept,
    // so it has no effect on the images.
    constexpr int32_t kEntries = 256, kBits = 8, kFirstChannel = 1, kLastChannel = 3;
    if (!table || entries != kEntries || bits != kBits || channel < kFirstChannel || channel > kLastChannel)
        return answer(DeviceCode::PARAM);
    return answer(DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMStartJob(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMStartJob")) return *failure;
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMStartJob", DeviceCode::NO_DEVICE);
    g_job.Begin();
    return Answer("TMStartJob", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMStopJob(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMStopJob")) return *failure;
    // Comes before the handle check, so a running delivery ends even when the handle is then
    // refused.
    EndDelivery();
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMStopJob", DeviceCode::NO_DEVICE);
    // From here TMStartScan answers PARAM until the next TMStartJob.
    g_job.started = false;
    return Answer("TMStopJob", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMStartScan(uint32_t /*caller*/, DeviceHandle* handle, ScanImageCallback callback, int32_t /*reserved*/) {
    if (auto failure = Failure("TMStartScan")) return *failure;
    // Ends the previous delivery first, so at most one thread uses g_delivery and the kept image.
    // A driver that wants the whole side must wait for its closing status before calling again.
    EndDelivery();
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMStartScan", DeviceCode::NO_DEVICE);
    if (!callback || !g_job.started || !g_job.paramsSet) return Answer("TMStartScan", DeviceCode::PARAM);
    std::optional<Scan> scan;
    const int32_t result = g_job.NextScan(TheScanner(), scan);
    if (scan) {
        // Journalled before the thread starts, so this line precedes whatever the callback does.
        maker::Journal(LIBRARY, "TMStartScan sheet=%d side=%d part=%d %d", scan->sheet, scan->side,
                       scan->part, result);
    } else {
        Answer("TMStartScan", result);
    }
    if (result != DeviceCode::OK) return result;
    return StartDelivery(*scan, callback);
}

__declspec(dllexport) int32_t ISISAPI
    TMStopScan(uint32_t /*caller*/, DeviceHandle* handle, int32_t /*reserved*/) {
    if (auto failure = Failure("TMStopScan")) return *failure;
    EndDelivery();
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMStopScan", DeviceCode::NO_DEVICE);
    // A multifeed is answered once: the exchange puts OK back, and a second TMStopScan without a
    // scan between gets OK.
    return Answer("TMStopScan", std::exchange(g_job.stopAnswer, DeviceCode::OK));
}

__declspec(dllexport) int32_t ISISAPI
    TMSetImprinterParameter(uint32_t /*caller*/, DeviceHandle* handle, const void* record, const void* digits,
                            const void* text, const void* separators, const void* extra) {
    const Scanner& scanner = TheScanner();
    // The length comes from the settings, not from the caller, who learns it from
    // TMGetImprinterAbility.
    const uint32_t extraBytes = extra ? scanner.imprinterExtraBlockSize : 0;
    ImprinterRecordHead head{};
    // Read before any check so that the journal line shows the size the driver sent even when the
    // call is refused; without a record it shows 0.
    if (record) memcpy(&head, record, sizeof head);
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMSetImprinterParameter bytes=%u extra=%u %d",
                       static_cast<unsigned>(head.Size), static_cast<unsigned>(extraBytes), result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMSetImprinterParameter")) return answer(*failure);
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    if (!(scanner.ability.ScannerCapability2 & Capability2::Imprinter)) return answer(NOT_SUPPORTED);
    // Version and size are compared before the record is copied, since the copy below always takes
    // IMPRINTER_RECORD_BYTES.
    if (!record || !digits || !text || !separators || head.Version != IMPRINTER_RECORD_VERSION ||
        head.Size != IMPRINTER_RECORD_BYTES) {
        return answer(DeviceCode::PARAM);
    }
    VirtualImprint& imprint = g_imprint;
    // Counts accepted calls only, as every refusal has returned by now.
    ++imprint.Calls;
    memcpy(imprint.Record, record, IMPRINTER_RECORD_BYTES);
    imprint.ExtraBytes = extraBytes;
    imprint.ExtraFirstByte = extraBytes ? *static_cast<const uint8_t*>(extra) : 0;
    // The bitmaps are kept as counts of inked bytes, enough to tell an empty bitmap from a drawn
    // one without holding a copy.
    imprint.DigitInkBytes = InkedBytes(digits, IMPRINTER_DIGIT_BITMAP_BYTES);
    imprint.TextInkBytes = InkedBytes(text, IMPRINTER_TEXT_BITMAP_BYTES);
    imprint.SeparatorInkBytes = InkedBytes(separators, IMPRINTER_SEPARATOR_BITMAP_BYTES);
    return answer(DeviceCode::OK);
}
// Present in the maker's library; the driver resolves them and never calls them.
__declspec(dllexport) int32_t ISISAPI TMSetHWProcess() { return Answer("TMSetHWProcess", NOT_SUPPORTED); }
__declspec(dllexport) int32_t ISISAPI TMRequestImageInfo() {
    return Answer("TMRequestImageInfo", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMReleasePaper() { return Answer("TMReleasePaper", NOT_SUPPORTED); }

// The tests' window on the scanner itself.
__declspec(dllexport) int32_t ISISAPI
    VirtualScannerDrawSide(const DeviceScanParams* params, int32_t side, uint8_t* image, uint32_t bytes) {
    if (!params || !image || side < 1 || !Acceptable(*params) ||
        bytes < static_cast<uint64_t>(params->BytesPerLine) * params->LineNum) {
        return DeviceCode::PARAM;
    }
    // Draws straight into the caller's buffer and leaves the kept image alone, so it does not
    // disturb a delivery in progress. Fill and blank sides show as in a scan; the short, surplus
    // and jam settings do not.
    sheets::DrawSide(*params, side, TheScanner().LookOf(side), image);
    return DeviceCode::OK;
}

__declspec(dllexport) int32_t ISISAPI VirtualScannerAddSheets(int32_t sheets) {
    if (sheets < 0) return DeviceCode::PARAM;
    std::lock_guard guard(g_lock);
    // Raises the total, not what is left: with 5 sheets all fed, adding 2 makes 7, and the next
    // feed is sheet 6.
    TheScanner().sheets += sheets;
    return DeviceCode::OK;
}

__declspec(dllexport) int32_t ISISAPI VirtualScannerReadImprint(VirtualImprint* imprint) {
    if (!imprint) return DeviceCode::PARAM;
    std::lock_guard guard(g_lock);
    *imprint = g_imprint;
    return DeviceCode::OK;
}

// Works without an open device and leaves no journal line, so a look at the NVM does not show
// among the driver's calls.
__declspec(dllexport) int32_t ISISAPI VirtualScannerReadNvm(NvmRecord* record) {
    if (!record) return DeviceCode::PARAM;
    std::lock_guard guard(g_lock);
    *record = TheScanner().nvm;
    return DeviceCode::OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // At process exit nothing is given back any more; only an unload is worth a line.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // The count is of blocks the library gave out that have not come back through TMMemFree.
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
