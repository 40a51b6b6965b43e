#pragma once
// A driver of the framework's own class with the network tags that the networking server sets,
// and a device of the test's own ("Recorder") that records every command it is handed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/isis.h"
#include "tag_fixture.h"
#include "transport/network/socket.h"
#include "transport/sdk_base.h"
#include "transport/transport_status.h"

namespace nettest {

constexpr const char* RECORDER = "Recorder";
constexpr int32_t MAX_LONG = 0x7FFFFFFF;

// What the recorder was handed for one command.
struct HandedCommand {
    std::vector<uint8_t> command;  // the stated length's bytes
    int32_t commandLength;
    int32_t dataLength;
    uint32_t direction;
    std::vector<uint8_t> data;  // what a command that does not read was given
};

enum class LockFailure { None, Isis, Exception, OutOfMemory };

class NetworkDriver : public SDKBaseC {
public:
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return nullptr; }
    void PublishTagIds() {
        for (SDKTagEntry& row : m_tagTable) row.wTagID = row.tag->GetID();
    }

    void Open(const char* name) override {
        m_bRecorder = name && std::string(name) == RECORDER;
        if (!m_bRecorder) return SDKBaseC::Open(name);
        RestoreStateFlag(false);
    }

    int32_t ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length, uint32_t flags) override {
        if (!m_bRecorder || IsConnected()) return SDKBaseC::ExecCommand(cdb, cdbLength, data, length, flags);
        HandedCommand handed{{}, cdbLength, length, flags, {}};
        if (cdbLength > 0 && cdbLength <= 16) handed.command.assign(cdb, cdb + cdbLength);
        auto* bytes = static_cast<uint8_t*>(data);
        if ((flags & CommandDirection::Mask) == CommandDirection::In) {
            for (int32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(3 * i + 1);
        } else if (bytes && length > 0) {
            handed.data.assign(bytes, bytes + length);
        }
        handed_.push_back(std::move(handed));
        StoreCommandStatus(failCommands ? RequestStatus::Aborted : RequestStatus::Complete);
        CheckError(0, CommandStatusRequest());
        return 0;
    }

    // As the model's driver class does, when asked: a failed command does not raise.
    void CheckError(int32_t code, int32_t request) override {
        if (!silentErrors) SDKBaseC::CheckError(code, request);
    }

    void DoLock() override {
        switch (lockFailure) {
            case LockFailure::Isis:
                Raise(PIX_ERR_BUSY);
            case LockFailure::Exception:
                throw std::runtime_error("lock");
            case LockFailure::OutOfMemory:
                throw std::bad_alloc();
            case LockFailure::None:
                break;
        }
        SDKBaseC::DoLock();
    }

    const std::vector<HandedCommand>& Handed() const { return handed_; }
    void ForgetHanded() { handed_.clear(); }

    bool failCommands = false;
    bool silentErrors = false;
    LockFailure lockFailure = LockFailure::None;

private:
    bool m_bRecorder = false;
    std::vector<HandedCommand> handed_;
};

// A free text tag with an ISIS id.
class IdTextTag : public tagtest::TestTag<SDKCheckedAsciiTagC> {
public:
    IdTextTag(SDKDriverBaseC* driver, const char* name, uint16_t id) : TestTag(driver, name, id, {}) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceAnyAsciiC>(this, "", 1);
    }
};

// The driver with the tags a networking server sets, initialised and published.
struct ServedDriver {
    ServedDriver() {
        for (SDKTagBaseC* tag : std::initializer_list<SDKTagBaseC*>{&connectionInfo, &socketHandle, &socketTimeout,
                                                                    &yieldProc, &yieldParam, &disableNetworking}) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
        driver.PublishTagIds();
    }

    NetworkDriver driver;
    IdTextTag connectionInfo{&driver, "NetworkConnectionInfo", 5748};
    tagtest::RangeTag socketHandle{&driver, "NetworkSocketHandle", 0, MAX_LONG, 1, 0, {}, 5790};
    tagtest::RangeTag socketTimeout{&driver, "NetworkSocketTimeout", 0, 1000, 1, 0, {}, 5791};
    tagtest::RangeTag yieldProc{&driver, "NetworkYieldProc", 0, MAX_LONG, 1, 0, {}, 5824};
    tagtest::RangeTag yieldParam{&driver, "NetworkYieldProcParam", 0, MAX_LONG, 1, 0, {}, 5825};
    tagtest::RangeTag disableNetworking{&driver, "NetworkDisableNetworking", 0, 1, 1, 0, {}, 5834};
};

}  // namespace nettest
