#pragma once
// What the framework's unit tests share: rationals compared part by part, and the code a call
// raises.

#include <cstdint>
#include <ostream>

#include "core/isis.h"
#include "core/values.h"

// A rational's two parts as stored, so that 6/4 and 3/2 compare unequal.
struct Parts {
    int32_t num;
    int32_t den;
    bool operator==(const Parts&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Parts& p) { return out << p.num << "/" << p.den; }
inline Parts PartsOf(SDKRatC r) { return {r.num, r.den}; }

// The ISIS code that `f` raises; 0 when it raises nothing.
template <class F>
IsisError RaisedBy(F&& f) {
    try {
        f();
    } catch (IsisError code) {
        return code;
    }
    return 0;
}
