// The driver of the Citrix tests: the framework's driver class with its whole transport chain,
// a tag 5923 that allows "Citrix", and probes that open a device, run a read command on it and
// close it. Its simulated device "None" answers a read with known bytes, so that what a served
// instance reads reaches the instance in the session recognisably.
//
// A probe hands the tests the address of the client end's procedure table, with which they play
// the client engine; neither module exports it.

#include <windows.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "test_tags.h"
#include "transport/network/citrix_channel.h"
#include "transport/sdk_base.h"
#include "transport/transport_status.h"

namespace {

constexpr int32_t READ_COMMAND_LENGTH = 10;

// A text probe: writing a name opens that device.
class DeviceOpenTag : public TextTag {
public:
    explicit DeviceOpenTag(SDKDriverBaseC* driver)
        : TextTag(driver, "DeviceOpen", test_tags::DEVICE_OPEN, "") {}
    bool IsPersistent() override { return false; }
    void UserSetAscii(const char* name) override {
        TextTag::UserSetAscii(name);
        Driver()->Open(name ? name : "");
    }
};

class CitrixTestDriver : public SDKBaseC {
public:
    ConfigRow* GetConfigTable() override { return m_config.data(); }
    bool IsInDialog() override { return false; }

    // The simulated device reads known bytes; everything else is the transport chain's.
    int32_t ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                        uint32_t flags) override {
        if (!IsConnected() && m_bSimulatedDevice &&
            (flags & CommandDirection::Mask) == CommandDirection::In && cdb && data) {
            auto* bytes = static_cast<uint8_t*>(data);
            for (int32_t i = 0; i < length; ++i) {
                bytes[i] = static_cast<uint8_t>(cdb[0] + test_tags::DEVICE_READ_STEP * i);
            }
            return 0;
        }
        return SDKBaseC::ExecCommand(cdb, cdbLength, data, length, flags);
    }

    // The tags a started driver must have, and the scanner choice.
    ListTag samplesPerPixel{this, "SamplesPerPixel", test_tags::SAMPLES_PER_PIXEL, {1, 3}, 1};
    ListTag bitsPerSample{this, "BitsPerSample", test_tags::BITS_PER_SAMPLE, {1, 8}, 1};
    ListTag photoMetric{this, "PhotoMetric", test_tags::PHOTOMETRIC, {0, 1, 2}, 0};
    RationalListTag xResolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 200};
    RationalListTag yResolution{this, "YResolution", test_tags::YRESOLUTION, {100, 200, 300}, 200};
    RangeTag xPosition{this, "XPosition", test_tags::XPOSITION, 0, 1000, 1, 0};
    RangeTag yPosition{this, "YPosition", test_tags::YPOSITION, 0, 1000, 1, 0};
    RangeTag imageWidth{this, "ImageWidth", test_tags::IMAGE_WIDTH, 1, 1700, 1, 1700};
    RangeTag imageLength{this, "ImageLength", test_tags::IMAGE_LENGTH, 1, 2200, 1, 2200};
    RangeTag contrast{this, "Contrast", test_tags::CONTRAST, 0, 255, 1, 128};
    ListTag compression{this, "Compression", test_tags::COMPRESSION, {1}, 1};
    TextListTag pageSize{this, "PageSize", test_tags::PAGE_SIZE, {"Letter"}, "Letter"};
    RangeTag window{this, "Window", test_tags::WINDOW, -1, 1, 1, 0};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128};
    ListTag mode{this, "Mode", 0, {0x101, 0x108}, 0x101};
    ListTag units{this, "Units", 0, {0, 1}, 1};
    RangeTag xPositionInch{this, "XPositionInch", 0, 0, 8, 1, 0};
    RangeTag yPositionInch{this, "YPositionInch", 0, 0, 11, 1, 0};
    RangeTag imageWidthInch{this, "ImageWidthInch", 0, 1, 8, 1, 8};
    RangeTag imageLengthInch{this, "ImageLengthInch", 0, 1, 11, 1, 11};
    ListTag brightnessAuto{this, "BrightnessAuto", 0, {0, 1}, 0};
    RangeTag brightnessManual{this, "BrightnessManual", 0, 0, 255, 1, 128};
    ListTag contrastAuto{this, "ContrastAuto", 0, {0, 1}, 0};
    RangeTag contrastManual{this, "ContrastManual", 0, 0, 255, 1, 128};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, test_tags::MODEL};
    ScannerChoiceTag config1{this};

    // What the network device reads by id.
    ListTag citrixPermission{this, "CitrixPermission", test_tags::CITRIX_PERMISSION, {0, 1}, 1};
    TextTag connectionInfo{this, "NetworkConnectionInfo", test_tags::NETWORK_CONNECTION_INFO, ""};

    DeviceOpenTag deviceOpen{this};
    ProbeTag deviceCommand{this, "DeviceCommand", test_tags::DEVICE_COMMAND, [this] { return m_lastSum; },
                           [this](int32_t bytes) { RunReadCommand(bytes); }};
    ProbeTag citrixProcedures{this, "CitrixProcedures", test_tags::CITRIX_PROCEDURES,
                              [] { return ValueOf(&CitrixClientProcedures()); }};
    ProbeTag deviceClose{this, "DeviceClose", test_tags::DEVICE_CLOSE, [] { return 0; },
                         [this](int32_t) { Close(); }};

private:
    void RunReadCommand(int32_t bytes) {
        if (bytes < 0) Raise(PIX_ERR_PARAM);
        std::vector<uint8_t> data(static_cast<size_t>(bytes));
        const std::array<uint8_t, READ_COMMAND_LENGTH> cdb = {test_tags::DEVICE_READ_OPCODE};
        ExecCommand(cdb.data(), READ_COMMAND_LENGTH, data.data(), bytes, CommandDirection::In);
        m_lastSum = std::accumulate(data.begin(), data.end(), 0);
    }

    std::array<ConfigRow, 2> m_config = {{ConfigSectionRow(150), ConfigEndRow()}};
    int32_t m_lastSum = -1;
};

}  // namespace

SDKDriverBaseC* NewCitrixTestDriver() { return new CitrixTestDriver; }
