#pragma once
// A small ISIS host: loads a driver module, makes an instance through PixMain and sends it
// messages, as a capture program would.

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/isis.h"

namespace isishost {

struct Rational {
    int32_t num;
    int32_t den;
};

// One loaded driver module. Several instances of one module may be made from it.
class DriverModule {
public:
    // Loads the module; its own folder is searched for the libraries it imports.
    explicit DriverModule(const std::string& path);
    ~DriverModule();
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;

    bool IsLoaded() const { return m_entry != nullptr; }
    PixEntryProc Entry() const { return m_entry; }
    HMODULE Module() const { return m_module; }
    // The error text of the module's Windows load, when it failed.
    const std::string& LoadError() const { return m_loadError; }

private:
    HMODULE m_module = nullptr;
    PixEntryProc m_entry = nullptr;
    std::string m_loadError;
};

// One instance of a driver: PIX_DRV_NDRIVER in Load, PIX_DRV_EDRIVER in Unload or at the end.
class DriverInstance {
public:
    explicit DriverInstance(const DriverModule& module) : m_entry(module.Entry()) {}
    ~DriverInstance() { Unload(); }
    DriverInstance(const DriverInstance&) = delete;
    DriverInstance& operator=(const DriverInstance&) = delete;

    // `pipe` is the host's pipe that the instance sends its messages to; may be null.
    int32_t Load(const ChainEntry* pipe = nullptr);
    int32_t Start() { return Send(PIX_DRV_SDRIVER, 0, 0); }
    int32_t Unload();
    int32_t Send(uint32_t message, int32_t lParam1, int32_t lParam2);
    PixHandleBlock* Block() const { return static_cast<PixHandleBlock*>(m_handle); }
    bool IsLoaded() const { return m_handle != nullptr; }

    // Tag and choice messages: lParam1 is the tag id and, in its high half, the index.
    int32_t GetLong(uint16_t tag, uint16_t index, int32_t& value);
    int32_t SetLong(uint16_t tag, uint16_t index, int32_t value);
    int32_t GetRational(uint16_t tag, uint16_t index, Rational& value);
    int32_t SetRational(uint16_t tag, uint16_t index, Rational value);
    int32_t GetAscii(uint16_t tag, std::string& text, uint16_t bufferSize = 512);
    int32_t SetAscii(uint16_t tag, const char* text);
    int32_t GetChoiceCount(uint16_t tag, uint16_t& count);
    int32_t GetChoiceLong(uint16_t tag, uint16_t index, int32_t& value);
    int32_t GetChoiceFlags(uint16_t tag, uint32_t& flags);
    int32_t GetChoiceAscii(uint16_t tag, uint16_t index, std::string& text);

private:
    PixEntryProc m_entry;
    void* m_handle = nullptr;
};

}  // namespace isishost
