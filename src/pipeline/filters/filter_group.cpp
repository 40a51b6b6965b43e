/*
 * Runs a chain of filters in which each member after the first reads what the member before it
 * writes. AddFilter does the wiring, and Start, Wait and RemoveAll then walk the members in chain
 * order. A failed Start stops none of the members that did start, so Wait or RemoveAll still has
 * to follow it.
 */
#include "pipeline/filters/filter_group.h"

namespace {

// Node queues hold back no writer: a member waits for its own input only.
constexpr uint32_t NODE_QUEUE_BYTE_LIMIT = 0xFFFFFFFF;

}  // namespace

CFilterNode::CFilterNode(std::unique_ptr<CBaseFilter> filter)
    : m_queue(std::make_unique<SDKMaxByteQueueC>()), m_filter(std::move(filter)) {
    m_queue->SetMaxBytes(NODE_QUEUE_BYTE_LIMIT);
}

CFilterNode::~CFilterNode() {
    m_filter.reset();
    m_queue.reset();
}

CFilterGrouper::~CFilterGrouper() {
    RemoveAll();
    CBaseFilter::Wait();
}

int32_t CFilterGrouper::Start() {
    if (m_nodes.empty()) return CBaseFilter::Start();
    int32_t result = 0;
    for (const auto& node : m_nodes) {
        const int32_t started = node->Filter().Start();
        // Keeps the first non-zero answer: 0, -5, -7 from three members gives -5.
        if (result == 0) result = started;
    }
    return result;
}

void CFilterGrouper::Wait() {
    for (const auto& node : m_nodes) node->Filter().Wait();
    CBaseFilter::Wait();
}

void CFilterGrouper::SetInputQueue(SDKQueueC* queue) {
    CFilter::SetInputQueue(queue);
    if (!m_nodes.empty()) m_nodes.front()->Filter().SetInputQueue(queue);
}

void CFilterGrouper::SetOutputQueue(SDKQueueC* queue) {
    CFilter::SetOutputQueue(queue);
    if (!m_nodes.empty()) m_nodes.back()->Filter().SetOutputQueue(queue);
}

int32_t CFilterGrouper::AddFilter(std::unique_ptr<CBaseFilter> filter) {
    SDKQueueC* input = m_nodes.empty() ? InputQueue() : &m_nodes.back()->Queue();
    auto node = std::make_unique<CFilterNode>(std::move(filter));
    node->Filter().SetInputQueue(input);
    node->Filter().SetOutputQueue(&node->Queue());
    // The neighbours hold plain pointers to this node's queue. They stay valid when the vector
    // grows, because only the owning pointers move, not the nodes.
    m_nodes.push_back(std::move(node));
    return 0;
}

void CFilterGrouper::RemoveAll() {
    for (const auto& node : m_nodes) node->Filter().Wait();
    m_nodes.clear();
}

SDKQueueC* CFilterGrouper::GetOutputQueue() {
    return m_nodes.empty() ? InputQueue() : &m_nodes.back()->Queue();
}

int32_t CFilterManager::Start() {
    if (GetCount() == 0) return 0;
    return CFilterGrouper::Start();
}
