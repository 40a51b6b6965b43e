#pragma once
// Filter groups: filters run one behind the other, each on its own thread, chained through a
// queue per member. The driver's filter manager is the top group; the filter list fills it with
// groups of its own.
//
// Threads: members are added, wired and started by the thread that builds the group (for the
// filter manager, the host's thread at a scan start); each member's thread writes its own node
// queue, which the next member's thread reads.

#include <cstddef>
#include <memory>
#include <vector>

#include "pipeline/filters/filter.h"
#include "pipeline/queues/byte_queue.h"

// One member of a group: the filter and the queue it writes, which the next member reads.
class CFilterNode {
public:
    explicit CFilterNode(std::unique_ptr<CBaseFilter> filter);
    // The filter goes first, then its queue with the messages still in it.
    virtual ~CFilterNode();
    CFilterNode(const CFilterNode&) = delete;
    CFilterNode& operator=(const CFilterNode&) = delete;

    CBaseFilter& Filter() { return *m_filter; }
    SDKMaxByteQueueC& Queue() { return *m_queue; }

private:
    std::unique_ptr<SDKMaxByteQueueC> m_queue;
    std::unique_ptr<CBaseFilter> m_filter;
};

class CFilterGrouper : public CFilter {
public:
    CFilterGrouper() = default;
    // Waits for the members (and the group's own thread) and deletes them.
    ~CFilterGrouper() override;

    // With members, starts each in order; an empty group runs a thread of its own that passes
    // every message on. The first failure is answered, after the other members started.
    int32_t Start() override;
    // Waits for each member in order (and for the group's own thread, if it ran one).
    void Wait() override;
    // The first member reads the group's input, the last one writes the group's output.
    void SetInputQueue(SDKQueueC* queue) override;
    void SetOutputQueue(SDKQueueC* queue) override;

    // Appends a member that reads the previous member's queue (the group's input for the first
    // one) and writes a queue of its own. The group owns it from now on. Answers 0.
    virtual int32_t AddFilter(std::unique_ptr<CBaseFilter> filter);
    // Waits for every member, then deletes them with their queues and what they still hold.
    virtual void RemoveAll();
    virtual size_t GetCount() const { return m_nodes.size(); }
    // What the group's last member writes: its node queue, or the group's input when empty.
    virtual SDKQueueC* GetOutputQueue();

    CBaseFilter& Member(size_t index) { return m_nodes.at(index)->Filter(); }

private:
    std::vector<std::unique_ptr<CFilterNode>> m_nodes;
};

// The driver's top group, built and destroyed with the driver object. Empty, it starts nothing.
class CFilterManager : public CFilterGrouper {
public:
    int32_t Start() override;
};
