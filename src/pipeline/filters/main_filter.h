#pragma once
// The filter thread's work as a member of the filter manager, and the invert filter of the
// filter list.

#include "pipeline/filters/filter.h"

class SDKDriverBaseC;

// Runs the driver's filter thread body between the queues the manager gives it: the driver
// records them when it adds the filter (SDKDriverBaseC::AddMainFilter).
class CMainFilter : public CFilter {
public:
    explicit CMainFilter(SDKDriverBaseC& driver) : m_driver(driver) {}
    void Run() override;

private:
    SDKDriverBaseC& m_driver;
};

// Inverts every bit of an uncompressed page's data; any other page passes untouched.
class CInvertFilter : public CFilter {
public:
    int32_t OnData(std::unique_ptr<SDKMsgC> message) override;
};
