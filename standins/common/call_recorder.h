#pragma once
// The memory of a stand-in library: the calls it received, for the tests to read back, and the
// failures the tests asked for. Every thread of the driver may call in, so all of it is locked.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "common/standin_api.h"
#include "platform/critical_section.h"

// The tests' entries of a stand-in, exported by name only; the driver's import libraries do not
// know them.
#define STANDIN_TEST_EXPORT extern "C" __declspec(dllexport)

template <class Call>
class CallRecorder {
public:
    // Past this many calls (a long scan) the rest are counted but not kept.
    static constexpr size_t KEPT_CALLS = 65536;

    void Record(const Call& call) {
        std::lock_guard guard(m_lock);
        ++m_count;
        if (m_calls.size() < KEPT_CALLS) m_calls.push_back(call);
    }

    int32_t Count() {
        std::lock_guard guard(m_lock);
        return static_cast<int32_t>(m_count);
    }

    bool Get(int32_t index, Call* call) {
        std::lock_guard guard(m_lock);
        if (call == nullptr || index < 0 || static_cast<size_t>(index) >= m_calls.size()) return false;
        *call = m_calls[static_cast<size_t>(index)];
        return true;
    }

    // The next call of `ordinal` does nothing but answer `result`.
    void FailNext(int32_t ordinal, int32_t result) {
        std::lock_guard guard(m_lock);
        m_failures[ordinal] = result;
    }

    // The answer a failure asked for, once; nothing when the call is to do its work.
    std::optional<int32_t> TakeFailure(int32_t ordinal) {
        std::lock_guard guard(m_lock);
        const auto failure = m_failures.find(ordinal);
        if (failure == m_failures.end()) return std::nullopt;
        const int32_t result = failure->second;
        m_failures.erase(failure);
        return result;
    }

    // Gives the journal's memory back too: a stand-in loaded with the driver module lives as
    // long as the process, and a long run resets it to measure what the driver holds.
    void Reset() {
        std::lock_guard guard(m_lock);
        std::vector<Call>().swap(m_calls);
        m_count = 0;
        m_failures.clear();
    }

private:
    CriticalSection m_lock;
    std::vector<Call> m_calls;
    size_t m_count = 0;
    std::map<int32_t, int32_t> m_failures;
};
