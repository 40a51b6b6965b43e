/*
 * Turns the device library's error numbers into the codes and texts that reach the host. A
 * non-zero device number is looked up in one table; a number without a row is shifted into the
 * ISIS range, and its text is asked from the host's chain. ThrowPixelError then stores the text
 * and the code for the host's thread, in that order, and raises the code. ThrowPixelStatus takes a
 * code that is already an ISIS one and only traces and raises it. The pending text is shared
 * between threads, so it is read and written under a lock of its own.
 */
#include "engine/device_errors.h"

#include <cstdio>

#include "core/isis.h"
#include "engine/trace_log.h"
#include "platform/critical_section.h"
#include "settings/sdk_driver.h"

const DeviceErrorRow DeviceErrorMap[19] = {
    {0, 0, "PIX_SUCCESS"},
    {-2000, -4539, "PIX_ERR_DRIVERBUSY"},
    {-2001, -4437, "PIX_ERR_BUSY"},
    {-2003, -4410, "PIX_ERR_TIMEOUT"},
    {-2005, -4501, "PIX_ERR_PARAM"},
    {-2006, -4500, "PIX_ERR_NOMEM"},
    {-2008, -4542, "PIX_ERR_LOCKED"},
    {-2009, -4400, "PIX_ERR_NOTREADY"},
    {-2010, -4526, "PIX_ERR_CANCEL"},
    {-2013, -4426, "PIX_ERR_JAM"},
    {-2014, -4429, "PIX_ERR_COVER"},
    {-2015, -4401, "PIX_ERR_NOPAGE"},
    {-2018, -4560, "PIX_ERR_ASPI_NOTFOUND"},
    {-2019, -4405, "PIX_ERR_NODEV"},
    {-2026, -4618, "PIX_ERR_DOOR_OPEN"},
    {-2999, -4523, "PIX_ERR_UNKNOWN"},
    {-3101, -4619, "PIX_ERR_MULTIFEED"},
    {-1, -4522, "PIX_ERR_ENDZONE"},
    {-1, -4602, "PIX_ERR_NOT_AVAILABLE"},
};

const DeviceErrorRow* FindDeviceErrorByDeviceCode(int32_t deviceCode) {
    for (const DeviceErrorRow& row : DeviceErrorMap) {
        if (row.deviceCode == deviceCode) return &row;
    }
    return nullptr;
}

const DeviceErrorRow* FindDeviceErrorByIsisCode(int32_t isisCode) {
    for (const DeviceErrorRow& row : DeviceErrorMap) {
        if (row.isisCode == isisCode) return &row;
    }
    return nullptr;
}

int32_t DeviceCodeToIsisRange(int32_t deviceCode) {
    // The boundary itself takes the smaller offset: -3211 becomes -4911, while -3210 becomes
    // -5910.
    return deviceCode <= DEVICE_CODE_HIGH_RANGE_START ? deviceCode - HIGH_RANGE_OFFSET
                                                      : deviceCode - LOW_RANGE_OFFSET;
}

// Zero is success and leaves an earlier pending error in place. Device code -2013 finds
// PIX_ERR_JAM, so -4426 is both stored and raised.
void SDK_DRIVERC::ThrowPixelError(int32_t deviceCode) {
    if (deviceCode == 0) return;
    char text[PENDING_ERROR_TEXT_LENGTH + 1] = "";
    int32_t isisCode = 0;
    if (const DeviceErrorRow* row = FindDeviceErrorByDeviceCode(deviceCode)) {
        isisCode = row->isisCode;
        snprintf(text, sizeof text, "XXXXXXXXXXXX %s(%d) XXXXXXXXXXXX", row->name,
                 static_cast<int>(isisCode));
        Trace().Text("ThrowPixelError", text, "   ", 1, TraceLevel::ENVIRONMENT);
    }
    if (isisCode == 0) {
        // A number the table does not know still reaches the host as a failure of its own.
        isisCode = DeviceCodeToIsisRange(deviceCode);
        snprintf(text, sizeof text, "XXXXXXXXXXXX %s(%d) XXXXXXXXXXXX", HostErrorText(isisCode).c_str(),
                 static_cast<int>(isisCode));
        Trace().Text("ThrowPixelError", text, "   ", 1, TraceLevel::ENVIRONMENT);
    }
    // The text goes first: the host's thread reads it once it sees the code.
    SetPendingErrorText(text);
    m_iPendingError = isisCode;
    Raise(isisCode);
}

void SDK_DRIVERC::ThrowPixelStatus(int32_t code) {
    if (code == 0) return;
    char text[PENDING_ERROR_TEXT_LENGTH + 1];
    // The search goes by ISIS code, so -4602 gets the name PIX_ERR_NOT_AVAILABLE, which a search
    // by device code -1 would not reach.
    if (const DeviceErrorRow* row = FindDeviceErrorByIsisCode(code)) {
        snprintf(text, sizeof text, "############ %s(%d) ############", row->name, static_cast<int>(code));
    } else {
        snprintf(text, sizeof text, "############ PIX_ERR_XXXXX %s(%d) ############",
                 HostErrorText(code).c_str(), static_cast<int>(code));
    }
    Trace().Text("ThrowPixelStatus", text, "   ", 1, TraceLevel::ENVIRONMENT);
    Raise(code);
}

std::string SDK_DRIVERC::PendingErrorText() const {
    // The returned copy is made before the lock is released, so a later error cannot change the
    // text the caller holds.
    std::lock_guard<CriticalSection> hold(m_pendingErrorLock);
    return m_szPendingErrorText;
}

void SDK_DRIVERC::SetPendingErrorText(std::string text) {
    std::lock_guard<CriticalSection> hold(m_pendingErrorLock);
    m_szPendingErrorText = std::move(text);
}

std::string SDK_DRIVERC::HostErrorText(int32_t code) {
    char text[HOST_ERROR_TEXT_SIZE] = "";
    // The host's chain knows the texts of every module in it.
    if (const PixHandleBlock* block = HandleBlock(); block && block->pipe.entry) {
        block->pipe.entry(block->pipe.handle, PIX_DRV_GET_STRING, code, ValueOf(text));
    }
    // Ends the text inside the array whatever the chain wrote; without a chain entry the result is
    // an empty string.
    text[sizeof text - 1] = '\0';
    return text;
}
