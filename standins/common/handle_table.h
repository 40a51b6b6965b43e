#pragma once
// Objects of a stand-in that its callers hold by an opaque 32-bit handle (page images, opened
// modules, data streams). A handle is never given out twice, so one that was taken back stays
// unknown and a stale handle finds nothing instead of another object. Every thread of the driver
// may call in, so all of it is locked.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/critical_section.h"

template <class T>
class HandleTable {
public:
    // Handles count up from `first`, which keeps them apart from the handles of other tables
    // and from small numbers passed by mistake.
    explicit HandleTable(uint32_t first) : m_next(first) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    uint32_t Add(T value) {
        std::lock_guard guard(m_lock);
        if (m_next == NO_HANDLE) ++m_next;
        const uint32_t handle = m_next++;
        m_objects.emplace(handle, std::move(value));
        return handle;
    }

    // A copy of the object, for objects that are shared pointers or small records.
    std::optional<T> Find(uint32_t handle) {
        std::lock_guard guard(m_lock);
        const auto found = m_objects.find(handle);
        if (found == m_objects.end()) return std::nullopt;
        return found->second;
    }

    // The object, no longer in the table.
    std::optional<T> Take(uint32_t handle) {
        std::lock_guard guard(m_lock);
        const auto found = m_objects.find(handle);
        if (found == m_objects.end()) return std::nullopt;
        T value = std::move(found->second);
        m_objects.erase(found);
        return value;
    }

    // Runs `work` on the object under the table's lock and answers what it answers, or `missing`
    // when there is no such object.
    template <class Work>
    int32_t With(uint32_t handle, int32_t missing, Work&& work) {
        std::lock_guard guard(m_lock);
        const auto found = m_objects.find(handle);
        if (found == m_objects.end()) return missing;
        return work(found->second);
    }

    int32_t Count() {
        std::lock_guard guard(m_lock);
        return static_cast<int32_t>(m_objects.size());
    }

private:
    static constexpr uint32_t NO_HANDLE = 0;

    CriticalSection m_lock;
    std::map<uint32_t, T> m_objects;
    uint32_t m_next;
};
