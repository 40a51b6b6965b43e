/*
 * Wraps a driver's single entry procedure in typed calls. The module object loads the library and
 * finds the entry; an instance copies that pointer, gets its handle in Load, and passes its tag
 * and choice calls through Send. The module must outlive its instances, because Unload still calls
 * into the library.
 */
#include "isis_host.h"

#include <vector>

namespace isishost {
namespace {

constexpr uint16_t PIXMAIN_ORDINAL = 1;

// Tag 256 with index 2 gives 0x00020100. The index is widened to unsigned first, so shifting one
// of 0x8000 or more does not overflow a signed int.
int32_t TagParam(uint16_t tag, uint16_t index) { return static_cast<int32_t>(tag | (static_cast<uint32_t>(index) << 16)); }

}  // namespace

DriverModule::DriverModule(const std::string& path) {
    // The altered search order, which looks for the module's imports in its own folder, needs
    // a path with backslashes.
    std::string windowsPath = path;
    for (char& c : windowsPath) {
        if (c == '/') c = '\\';
    }
    m_module = LoadLibraryExA(windowsPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module) {
        m_loadError = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    m_entry = reinterpret_cast<PixEntryProc>(
        reinterpret_cast<void*>(GetProcAddress(m_module, MAKEINTRESOURCEA(PIXMAIN_ORDINAL))));
    // The library stays loaded here although IsLoaded() answers false; the destructor still frees
    // it.
    if (!m_entry) m_loadError = path + " has no entry at ordinal 1";
}

DriverModule::~DriverModule() {
    if (m_module) FreeLibrary(m_module);
}

int32_t DriverInstance::Load(const ChainEntry* pipe) {
    if (!m_entry) return PIX_ERR_NODEV;
    // The driver gets a local copy, so the caller's pipe record is not changed by the handle it
    // returns. The handle is taken whatever the result, so callers must check both.
    ChainEntry record = pipe ? *pipe : ChainEntry{};
    const int32_t result = m_entry(nullptr, PIX_DRV_NDRIVER, 0, ValueOf(&record));
    m_handle = record.handle;
    return result;
}

int32_t DriverInstance::Unload() {
    if (!m_handle) return 0;
    const int32_t result = m_entry(m_handle, PIX_DRV_EDRIVER, 0, 0);
    // Cleared whatever the driver answered, so a second call, or the destructor after an explicit
    // one, sends nothing.
    m_handle = nullptr;
    return result;
}

int32_t DriverInstance::Send(uint32_t message, int32_t lParam1, int32_t lParam2) {
    if (!m_entry) return PIX_ERR_NODEV;
    return m_entry(m_handle, message, lParam1, lParam2);
}

int32_t DriverInstance::GetLong(uint16_t tag, uint16_t index, int32_t& value) {
    return Send(PIX_TAG_GET_LONG, TagParam(tag, index), ValueOf(&value));
}

int32_t DriverInstance::SetLong(uint16_t tag, uint16_t index, int32_t value) {
    return Send(PIX_TAG_SET_LONG, TagParam(tag, index), value);
}

int32_t DriverInstance::GetRational(uint16_t tag, uint16_t index, Rational& value) {
    return Send(PIX_TAG_GET_RATIONAL, TagParam(tag, index), ValueOf(&value));
}

// The driver receives the address of this by-value parameter, which is valid only until the call
// returns; SetLong passes its value directly.
int32_t DriverInstance::SetRational(uint16_t tag, uint16_t index, Rational value) {
    return Send(PIX_TAG_SET_RATIONAL, TagParam(tag, index), ValueOf(&value));
}

int32_t DriverInstance::GetAscii(uint16_t tag, std::string& text, uint16_t bufferSize) {
    std::vector<char> buffer(bufferSize + 1u, '\0');
    // Here the index half carries the buffer size. The extra zeroed byte ends the text even if the
    // driver fills all 512 bytes of a 512-byte request.
    const int32_t result = Send(PIX_TAG_GET_ASCII, TagParam(tag, bufferSize), ValueOf(buffer.data()));
    text = buffer.data();
    return result;
}

int32_t DriverInstance::SetAscii(uint16_t tag, const char* text) {
    return Send(PIX_TAG_SET_ASCII, TagParam(tag, 0), ValueOf(text));
}

int32_t DriverInstance::GetChoiceCount(uint16_t tag, uint16_t& count) {
    return Send(PIX_CHOICE_GET_COUNT, TagParam(tag, 0), ValueOf(&count));
}

int32_t DriverInstance::GetChoiceLong(uint16_t tag, uint16_t index, int32_t& value) {
    return Send(PIX_CHOICE_GET_LONG, TagParam(tag, index), ValueOf(&value));
}

int32_t DriverInstance::GetChoiceFlags(uint16_t tag, uint32_t& flags) {
    return Send(PIX_CHOICE_GET_FLAGS, TagParam(tag, 0), ValueOf(&flags));
}

int32_t DriverInstance::GetChoiceAscii(uint16_t tag, uint16_t index, std::string& text) {
    uint16_t length = 0;
    // The length is asked first to size the buffer: 5 characters get 6 bytes. If this fails, text
    // keeps its old content.
    if (const int32_t result = Send(PIX_CHOICE_GET_ASCII_LEN, TagParam(tag, index), ValueOf(&length)); result < 0) {
        return result;
    }
    std::vector<char> buffer(length + 1u, '\0');
    const int32_t result = Send(PIX_CHOICE_GET_ASCII, TagParam(tag, index), ValueOf(buffer.data()));
    text = buffer.data();
    return result;
}

}  // namespace isishost
