#pragma once
// The ASPI layer's stand-in as the model's tests script it: held for the life of the object, so
// that its adapters and devices outlive every load and unload of the driver's, and cleared at
// both ends.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "aspi/aspi_standin.h"

// The INQUIRY data the model's configuration recognises its scanner by: device type 5 and the
// vendor and product texts.
inline std::vector<uint8_t> ModelInquiry() {
    static const char data[] = "\x05\x80\x02\x02\x5B\x00\x00\x10NEC     CD-ROM DRIVE:4641.05";
    return std::vector<uint8_t>(data, data + sizeof data - 1);
}

class AspiBus {
public:
    AspiBus() : m_module(LoadLibraryA(ASPI_STANDIN_LIBRARY)) { Reset(); }
    ~AspiBus() {
        Reset();
        if (m_module) FreeLibrary(m_module);
    }
    AspiBus(const AspiBus&) = delete;
    AspiBus& operator=(const AspiBus&) = delete;

    // The stand-in, not another layer, was loaded.
    bool IsLoaded() const { return Entry<AspiStandinAddAdapterProc>(ASPI_STANDIN_ADD_ADAPTER) != nullptr; }

    // Forgets the adapters, the devices and the calls.
    void Reset() const {
        if (const auto reset = Entry<StandinResetProc>(STANDIN_RESET)) reset();
    }
    void AddAdapter() const {
        const AspiStandinAdapter adapter;
        if (const auto add = Entry<AspiStandinAddAdapterProc>(ASPI_STANDIN_ADD_ADAPTER)) add(&adapter);
    }
    void AddDevice(uint8_t adapter, uint8_t target, const std::vector<uint8_t>& inquiry) const {
        AspiStandinDevice device;
        device.adapter = adapter, device.target = target;
        device.inquiryLength = static_cast<uint32_t>(std::min(inquiry.size(), sizeof device.inquiry));
        std::memcpy(device.inquiry, inquiry.data(), device.inquiryLength);
        if (const auto add = Entry<AspiStandinAddDeviceProc>(ASPI_STANDIN_ADD_DEVICE)) add(&device);
    }
    int32_t CallCount() const {
        const auto count = Entry<StandinCallCountProc>(STANDIN_CALL_COUNT);
        return count ? count() : 0;
    }
    // The calls from `first` on.
    std::vector<AspiCall> CallsFrom(int32_t first) const {
        std::vector<AspiCall> calls;
        const auto get = Entry<AspiStandinGetCallProc>(STANDIN_GET_CALL);
        AspiCall call{};
        for (int32_t i = first; get && get(i, &call) == 0; ++i) calls.push_back(call);
        return calls;
    }

private:
    template <class Proc>
    Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(
            reinterpret_cast<void*>(m_module ? GetProcAddress(m_module, name) : nullptr));
    }

    HMODULE m_module;
};
