// The SCSI level's life with the ASPI layer: loading it and reading its adapters, choosing a
// device, walking the bus, recognising the model by its INQUIRY data, and judging a command.
// The commands themselves are in scsi_commands.cpp.

#include "transport/scsi.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/scoped.h"
#include "transport/command_record.h"
#include "transport/transport_status.h"

namespace {

constexpr uint32_t INITIAL_TIMEOUT_MS = 5000;
constexpr uint8_t DEFAULT_SENSE_LENGTH = 14;
constexpr SHORT KEY_DOWN = static_cast<SHORT>(0x8000);

// The stored address packs adapter, target and LUN into one word.
constexpr uint32_t ADAPTER_SHIFT = 16;
constexpr uint32_t TARGET_SHIFT = 8;
constexpr uint32_t BYTE_MASK = 0xFF;

// No limit on the data of one command.
constexpr uint32_t UNLIMITED_TRANSFER = 0xFFFFFFFF;
// Alignment masks above this are not believed; with none reported, INQUIRY data are aligned to 16.
constexpr uint32_t LARGEST_ALIGNMENT_MASK = 256;
constexpr uint16_t FALLBACK_ALIGNMENT = 16;
// An adapter's transfer limit counts pages of this size, one fewer than it reports.
constexpr uint32_t TRANSFER_PAGE_SIZE = 4096;
// Adapters whose page count does not limit a transfer.
constexpr const char* UNLIMITED_ADAPTERS[] = {"adpu160m", "kf650"};
// File version 4.5 and later is the new layer, whose adapters report their transfer limit.
constexpr uint32_t NEW_ASPI_MAJOR = 4;
constexpr uint32_t NEW_ASPI_MINOR = 5;
constexpr uint32_t VERSION_SHIFT = 16;
constexpr uint32_t VERSION_PART_MASK = 0xFFFF;

// The walk visits LUNs 0 to 7 of targets 0 to 15.
constexpr uint8_t LUNS_PER_TARGET = 8;
constexpr uint8_t TARGETS_PER_ADAPTER = 16;
// What enumeration reads of each device, and what it shows of it: vendor, product and revision.
constexpr int32_t PROBE_INQUIRY_LENGTH = 36;
constexpr size_t DESCRIBED_INQUIRY_OFFSET = 8;
constexpr size_t DESCRIBED_INQUIRY_BYTES = 28;
// Inquiry fills the area with this before reading, so that untouched bytes can be told.
constexpr uint8_t UNREAD_INQUIRY_BYTE = 0xFF;
// INQUIRY's allocation length is one byte.
constexpr size_t LONGEST_INQUIRY = 255;

// Characters of the mask and the pattern.
constexpr char MASK_COMPARED = '1';
constexpr size_t HEX_DIGITS_PER_BYTE = 2;

// A SCSI name gives its LUN after this.
constexpr char LUN_SEPARATOR = ':';
// The longest SCSI name the walk builds: "SCSI 255-255:255".
constexpr size_t SCSI_NAME_BUFFER = 32;
// An enumerated device's description begins with its INQUIRY byte 0 in three digits.
constexpr size_t DEVICE_TYPE_DIGITS = 3;

uint32_t LittleEndianWord(const uint8_t* bytes) { return static_cast<uint32_t>(bytes[0] | bytes[1] << 8); }
uint32_t LittleEndianDword(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

template <class Proc>
Proc EntryOf(HMODULE library, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The path of a loaded module; the bare name when it cannot be read.
std::string ModulePath(HMODULE module, const char* name) {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    return length == 0 || length >= sizeof path ? std::string(name) : std::string(path, length);
}

}  // namespace

bool IsSimulatedDeviceRequested() {
    return (GetAsyncKeyState(VK_SHIFT) & KEY_DOWN) != 0 && (GetAsyncKeyState(VK_CONTROL) & KEY_DOWN) != 0;
}

SDKScsiC::SDKScsiC() : m_dwMaximumTransfer(UNLIMITED_TRANSFER) {}

SDKScsiC::~SDKScsiC() { SDKScsiC::Terminate(); }

// Loading ---------------------------------------------------------------------------------

void SDKScsiC::Initialize(uint32_t flags) {
    m_bProbe = false;
    Terminate();
    m_dwInitFlags = flags;
    m_dwAspiTimeout = 0;
    SDKScsiC::SetTimeout(INITIAL_TIMEOUT_MS);
    m_ucSenseLength = DEFAULT_SENSE_LENGTH;

    LoadAspi();
    if (IsAspiLoaded()) {
        ReadAspiVersion();
        ReadAdapters();
    }
    m_completion.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_completion) Raise(PIX_ERR_NOMEM);
}

void SDKScsiC::LoadAspi() {
    m_bAspiMissing = false;
    m_bAspiEntryMissing = false;
    m_bNewAspi = false;
    m_dwAspiVersion = 0;
    m_ucAdapterCount = 0;
    m_library.reset(LoadLibraryA(AspiEntry::LIBRARY));
    if (!m_library) {
        m_bAspiMissing = true;
        return;
    }
    m_sendCommand = EntryOf<SendAspi32CommandProc>(m_library.get(), AspiEntry::SEND_COMMAND);
    m_supportInfo = EntryOf<GetAspi32SupportInfoProc>(m_library.get(), AspiEntry::SUPPORT_INFO);
    if (!m_sendCommand || !m_supportInfo) {
        UnloadAspi(true);
        return;
    }
    // The buffer entries are optional: without them there are no ASPI buffers.
    m_getBuffer = EntryOf<GetAspi32BufferProc>(m_library.get(), AspiEntry::GET_BUFFER);
    m_freeBuffer = EntryOf<FreeAspi32BufferProc>(m_library.get(), AspiEntry::FREE_BUFFER);

    const uint32_t support = m_supportInfo();
    if (((support >> ASPI_SUPPORT_STATUS_SHIFT) & ASPI_SUPPORT_BYTE_MASK) == AspiStatus::Complete) {
        const uint32_t count = support & ASPI_SUPPORT_BYTE_MASK;
        if (count > SCSI_MAX_ADAPTERS) {
            SDKPrintMask(LogMask::IO_CMD, "ASPI reports %u host adapters; using the first %u", count,
                         static_cast<unsigned>(SCSI_MAX_ADAPTERS));
        }
        m_ucAdapterCount = static_cast<uint8_t>(std::min<uint32_t>(count, SCSI_MAX_ADAPTERS));
    } else if (!IsSimulatedDeviceRequested()) {
        // No adapter answers; with Shift and Control held the layer stays, so that the
        // simulated device can still be chosen.
        UnloadAspi(true);
    }
}

void SDKScsiC::UnloadAspi(bool entryMissing) {
    ReleaseLibrary();
    m_bAspiMissing = true;
    if (entryMissing) m_bAspiEntryMissing = true;
}

void SDKScsiC::ReleaseLibrary() {
    m_sendCommand = nullptr;
    m_supportInfo = nullptr;
    m_getBuffer = nullptr;
    m_freeBuffer = nullptr;
    m_library.reset();
    m_ucAdapterCount = 0;
    m_adapterUsable.fill(false);
}

void SDKScsiC::ReadAspiVersion() {
    // The version of the copy that was loaded, wherever the search found it.
    const std::string path = ModulePath(m_library.get(), AspiEntry::LIBRARY);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return;
    std::vector<uint8_t> info(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return;
    }
    m_dwAspiVersion = fixed->dwFileVersionMS;
    const uint32_t major = m_dwAspiVersion >> VERSION_SHIFT;
    const uint32_t minor = m_dwAspiVersion & VERSION_PART_MASK;
    m_bNewAspi = major > NEW_ASPI_MAJOR || (major == NEW_ASPI_MAJOR && minor >= NEW_ASPI_MINOR);
}

void SDKScsiC::ReadAdapters() {
    m_adapterUsable.fill(false);
    for (uint8_t adapter = 0; adapter < m_ucAdapterCount; ++adapter) {
        m_adapterUsable[adapter] = true;
        const AspiHostAdapterInquiry answer = InquireAdapter(adapter);
        if (answer.status != AspiStatus::Complete) break;
        if (answer.adapterScsiId == ASPI_ADAPTER_UNUSABLE_ID) {
            m_adapterUsable[adapter] = false;
            continue;
        }
        SDKPrintMask(LogMask::IO_CMD, "Alignment: HA_Unique[0] = 0x%x, HA_Unique[1] = 0x%x\n",
                     answer.unique[0], answer.unique[1]);
        TakeAlignment(answer);
    }
    if (m_wBufferAlignment <= 1) m_wBufferAlignment = FALLBACK_ALIGNMENT;
}

AspiHostAdapterInquiry SDKScsiC::InquireAdapter(uint8_t adapter) {
    AspiHostAdapterInquiry inquiry{};
    inquiry.command = AspiCommand::HostAdapterInquiry;
    inquiry.status = ASPI_INQUIRY_STATUS_PRESET;
    inquiry.adapter = adapter;
    inquiry.flags = ASPI_INQUIRY_FLAGS;
    m_sendCommand(&inquiry);
    return inquiry;
}

void SDKScsiC::TakeAlignment(const AspiHostAdapterInquiry& answer) {
    const uint32_t mask = LittleEndianWord(&answer.unique[ASPI_UNIQUE_ALIGNMENT_OFFSET]);
    if (mask != 0 && mask + 1 > m_wBufferAlignment && mask <= LARGEST_ALIGNMENT_MASK) {
        m_wBufferAlignment = static_cast<uint16_t>(mask + 1);
    }
}

void SDKScsiC::Terminate() {
    m_completion.reset();
    if (m_aspiBuffer.bufferPointer != 0 && m_freeBuffer) m_freeBuffer(&m_aspiBuffer);
    m_aspiBuffer = {};
    m_dwAspiBufferSize = 0;
    ReleaseLibrary();
}

void SDKScsiC::RescanBus() {
    if (!IsAspiLoaded()) return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ScopeExit restore([previous] { SetCursor(previous); });
    for (uint8_t adapter = 0; adapter < m_ucAdapterCount; ++adapter) {
        if (!m_adapterUsable[adapter]) continue;
        AspiRescanRequest rescan{};
        rescan.command = AspiCommand::RescanBus;
        rescan.adapter = adapter;
        m_sendCommand(&rescan);
    }
}

// Choosing a device -------------------------------------------------------------------------

void SDKScsiC::Open(const char* deviceName) {
    const char* name = deviceName ? deviceName : "";
    SDKPrintMask(LogMask::IO_CMD, "KVD: Open got [%s]", name);
    if (IsSimulatedDeviceName(name)) {
        m_bSimulatedDevice = true;
        return;
    }
    m_bSimulatedDevice = false;
    m_address = ScsiAddress{};
    SDKPrintMask(LogMask::IO_CMD, "KVD: setting m_ucLun to zero");
    const std::optional<ScsiAddress> address = ParseScsiDeviceName(name);
    if (!address) Raise(PIX_ERR_PARAM);
    m_address = *address;
    if (std::strchr(name, LUN_SEPARATOR))
        SDKPrintMask(LogMask::IO_CMD, "KVD: got m_ucLun of %d", m_address.lun);
    m_lInquiryLength = 0;
    // Without the layer the name is kept; the first command finds out that nothing answers.
    if (!IsAspiLoaded()) return;
    ReadAdapterLimits();
}

void SDKScsiC::ReadAdapterLimits() {
    const AspiHostAdapterInquiry answer = InquireAdapter(m_address.adapter);
    m_dwMaximumTransfer = UNLIMITED_TRANSFER;
    TakeAlignment(answer);

    char identifier[ASPI_ADAPTER_IDENTIFIER_SIZE + 1] = "";
    std::memcpy(identifier, answer.identifier, ASPI_ADAPTER_IDENTIFIER_SIZE);
    SDKPrintMask(LogMask::IO_CMD, "Host Adapter ID is '%s'", identifier);
    std::string lowerCase(identifier);
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (!m_bNewAspi) return;
    for (const char* unlimited : UNLIMITED_ADAPTERS) {
        if (lowerCase == unlimited) return;
    }
    const uint32_t pages = LittleEndianDword(&answer.unique[ASPI_UNIQUE_PAGES_OFFSET]);
    const uint32_t limit = (pages - 1) * TRANSFER_PAGE_SIZE;
    if (limit != 0 && limit < m_dwMaximumTransfer) m_dwMaximumTransfer = limit;
}

int32_t SDKScsiC::SetTimeout(int32_t milliseconds) {
    const uint32_t previous = m_dwTimeout;
    m_dwTimeout = static_cast<uint32_t>(milliseconds);
    return static_cast<int32_t>(previous);
}

void SDKScsiC::StoreId() {
    m_dwStoredAddress = (static_cast<uint32_t>(m_address.adapter) << ADAPTER_SHIFT) |
                        (static_cast<uint32_t>(m_address.target) << TARGET_SHIFT) | m_address.lun;
    SDKPrintMask(LogMask::IO_CMD, "Storing SCSI ID %d-%d.%d (0x%06x)", m_address.adapter, m_address.target,
                 m_address.lun, static_cast<unsigned>(m_dwStoredAddress));
}

void SDKScsiC::RestoreId() {
    m_address.adapter = static_cast<uint8_t>((m_dwStoredAddress >> ADAPTER_SHIFT) & BYTE_MASK);
    m_address.target = static_cast<uint8_t>((m_dwStoredAddress >> TARGET_SHIFT) & BYTE_MASK);
    m_address.lun = static_cast<uint8_t>(m_dwStoredAddress & BYTE_MASK);
    SDKPrintMask(LogMask::IO_CMD, "Restoring SCSI ID to %d-%d.%d", m_address.adapter, m_address.target,
                 m_address.lun);
}

// Walking the bus ---------------------------------------------------------------------------

void SDKScsiC::IterateBegin() {
    StoreId();
    m_address.adapter = 0;
    m_address.target = 0;
    SDKPrintMask(LogMask::IO_CMD, "KVD: setting m_ucLun to zero in IterateBegin");
    m_address.lun = 0;
    // One step back, so that the first step lands on address 0.
    if (EnumeratesLuns()) {
        --m_address.lun;
    } else {
        --m_address.target;
    }
    m_lInquiryLength = 0;
    m_bFirstEnumerationCall = true;
    m_bWalkEnded = false;
    m_bSimulatedDevice = true;
}

bool SDKScsiC::IterateNext(std::string& name, std::string& description) {
    if (m_bFirstEnumerationCall) {
        m_bFirstEnumerationCall = false;
        if (IsSimulatedDeviceRequested()) {
            SDKPrintMask(LogMask::IO_CMD, "KVD: IterateNext returns true here");
            name = DeviceNameScheme::None;
            description = DeviceNameScheme::SimulatedDescription;
            return true;
        }
    }
    // Past the simulated entry: whatever the walk gives now is a real device.
    m_bSimulatedDevice = false;
    if (m_bWalkEnded) return false;
    if (m_ucAdapterCount == 0 || !IsAspiLoaded()) {
        // The walk's starting step must not stay the address of the open device.
        m_bWalkEnded = true;
        RestoreId();
        return false;
    }
    while (StepCursor()) {
        char text[SCSI_NAME_BUFFER];
        if (m_address.adapter == 0) {
            if (EnumeratesLuns()) {
                std::snprintf(text, sizeof text, "SCSI %d:%d", m_address.target, m_address.lun);
            } else {
                std::snprintf(text, sizeof text, "SCSI %d", m_address.target);
            }
        } else if (EnumeratesLuns()) {
            std::snprintf(text, sizeof text, "SCSI %d-%d:%d", m_address.adapter, m_address.target,
                          m_address.lun);
        } else {
            std::snprintf(text, sizeof text, "SCSI %d-%d", m_address.adapter, m_address.target);
        }
        m_enumerationName = text;
        if (!Probe(PROBE_INQUIRY_LENGTH)) {
            const uint8_t* data = InquiryArea();
            if (std::all_of(data, data + PROBE_INQUIRY_LENGTH,
                            [](uint8_t b) { return b == UNREAD_INQUIRY_BYTE; })) {
                SDKPrintMask(LogMask::IO_CMD, "KVD: IterateNext inquiry failed");
                continue;
            }
            SDKPrintMask(LogMask::IO_CMD,
                         "KVD: we caught an error at inquiry (probably an overrun) but the data had been "
                         "modified so we'll go ahead and test against it");
        }
        const uint8_t* data = InquiryArea();
        char described[DEVICE_TYPE_DIGITS + DESCRIBED_INQUIRY_BYTES + 1] = "";
        std::snprintf(described, sizeof described, "%03d", data[0]);
        std::memcpy(described + DEVICE_TYPE_DIGITS, data + DESCRIBED_INQUIRY_OFFSET, DESCRIBED_INQUIRY_BYTES);
        described[sizeof described - 1] = '\0';
        m_enumerationDescription = described;
        name = m_enumerationName;
        description = m_enumerationDescription;
        return true;
    }
    m_bWalkEnded = true;
    return false;
}

bool SDKScsiC::StepCursor() {
    if (EnumeratesLuns()) {
        ++m_address.lun;
        if (m_address.lun < LUNS_PER_TARGET) return true;
        m_address.lun = 0;
    }
    ++m_address.target;
    if (m_address.target < TARGETS_PER_ADAPTER) return true;
    m_address.target = 0;
    do {
        ++m_address.adapter;
    } while (m_address.adapter < m_ucAdapterCount && !m_adapterUsable[m_address.adapter]);
    if (m_address.adapter < m_ucAdapterCount) return true;
    SDKPrintMask(LogMask::IO_CMD, "KVD: no more adapters.");
    RestoreId();
    return false;
}

// Recognising the model -----------------------------------------------------------------------

bool SDKScsiC::Match(const char* pattern, const char* mask, int32_t length) {
    SDKPrintMask(LogMask::IO_CMD, "KVD: Match called");
    if (m_bSimulatedDevice) return true;
    if (m_bAspiMissing) return false;
    if (!CompareInquiry(pattern, mask, length)) return false;
    if (length <= m_lInquiryLength) return true;
    if (!Probe(length)) return false;
    return CompareInquiry(pattern, mask, length);
}

bool SDKScsiC::CompareInquiry(const char* pattern, const char* mask, int32_t length) const {
    const char* hex = pattern ? pattern : "";
    const size_t hexLength = std::strlen(hex);
    const char* compared = mask ? mask : "";
    const uint8_t* data = InquiryArea();
    for (int32_t i = 0; i < m_lInquiryLength && i < length && compared[i] != '\0'; ++i) {
        if (compared[i] != MASK_COMPARED) continue;
        // A byte the pattern has no digits for differs; nothing past the pattern's end is read.
        const size_t at = static_cast<size_t>(i) * HEX_DIGITS_PER_BYTE;
        if (at + HEX_DIGITS_PER_BYTE > hexLength) return false;
        char digits[HEX_DIGITS_PER_BYTE + 1];
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        if (hex[at] != digits[0] || hex[at + 1] != digits[1]) return false;
    }
    return true;
}

bool SDKScsiC::Probe(int32_t length) {
    ScopedValue<bool> probing(m_bProbe, true);
    try {
        Inquiry(length);
    } catch (IsisError) {
        return false;
    }
    return true;
}

void SDKScsiC::Inquiry(int32_t length) {
    m_lInquiryLength = 0;
    SDKPrintMask(LogMask::IO_CMD, "About to run Inquiry on %d-%d.%d", m_address.adapter, m_address.target,
                 m_address.lun);
    // The area holds what one allocation length can ask for after its aligned start, no more.
    if (length < 0 || static_cast<size_t>(length) > InquiryCapacity()) Raise(PIX_ERR_PARAM);
    InquiryData record;
    std::memset(InquiryArea(), UNREAD_INQUIRY_BYTE, std::min<size_t>(record.GetSize(), InquiryCapacity()));
    InquiryCDB command;
    command.SetByte(InquiryCDB::ucAllocationLength, static_cast<uint32_t>(length));
    ExecRead(command, InquiryArea(), length);
    m_lInquiryLength = length;
}

std::string SDKScsiC::InquiryBytes() const {
    const char* data = reinterpret_cast<const char*>(InquiryArea());
    return std::string(data, static_cast<size_t>(std::max<int32_t>(m_lInquiryLength, 0)));
}

uint8_t* SDKScsiC::InquiryArea() { return const_cast<uint8_t*>(std::as_const(*this).InquiryArea()); }

const uint8_t* SDKScsiC::InquiryArea() const {
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_inquiryArea.data());
    const uintptr_t alignment = m_wBufferAlignment ? m_wBufferAlignment : 1;
    return m_inquiryArea.data() + (alignment - start % alignment) % alignment;
}

size_t SDKScsiC::InquiryCapacity() const {
    const size_t used = static_cast<size_t>(InquiryArea() - m_inquiryArea.data());
    return std::min(m_inquiryArea.size() - used, LONGEST_INQUIRY);
}

// Judging a command ---------------------------------------------------------------------------

void SDKScsiC::CheckError(int32_t code, int32_t request) {
    if (code != 0) Raise(code);
    const AspiExecRequest* block = PointerOf<const AspiExecRequest>(request);
    if (!block) return;
    if (const IsisError error = AspiRequestError(*block)) Raise(error);
}

IsisError SDKScsiC::LastRequestError() const {
    if (!m_bCommandRan || m_bSimulatedDevice) return 0;
    return AspiRequestError(m_request);
}
