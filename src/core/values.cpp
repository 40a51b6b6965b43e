// Rational arithmetic and the text forms of long and rational values.

#include "core/values.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

#include "core/choices/choice.h"
#include "core/isis.h"

namespace {

// Denominators are kept at most this large; above it both parts lose a decimal digit.
constexpr int32_t MAX_DENOMINATOR = 1000000;
constexpr int32_t DENOMINATOR_SHRINK = 10;

constexpr bool FitsInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

constexpr int32_t Saturate(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Euclid on signed values, remainders truncating toward zero, made positive. 64 bits, so that
// INT_MIN parts neither overflow the remainder nor the negation.
int64_t CommonDivisor(int64_t a, int64_t b) {
    while (b != 0) {
        int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a < 0 ? -a : a;
}

// A value's denominator as arithmetic reads it: a stored 0 (Set keeps what it is given) counts
// as 1, as it does when a rational is built.
constexpr int64_t EffectiveDenominator(int32_t den) { return den == 0 ? 1 : den; }

// a + b over a common denominator. The two 64-bit products reach 2^62 each, so their sum can
// overflow only at that extreme; halving all three first keeps the value.
SDKRatC ReduceSum(int64_t a, int64_t b, int64_t den) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        a /= 2, b /= 2, den /= 2;
        sum = a + b;
    }
    return SDKRatC::Reduce64(sum, den);
}

}  // namespace

SDKRatC::SDKRatC(int32_t numerator, int32_t denominator) {
    if (denominator == 0) denominator = 1;
    const int64_t divisor = CommonDivisor(numerator, denominator);
    // A positive divisor of both parts leaves each within 32 bits and keeps its sign.
    num = static_cast<int32_t>(numerator / divisor);
    den = static_cast<int32_t>(denominator / divisor);
    // Not reduced again afterwards: 1/3000000 becomes 0/300000.
    while (den > MAX_DENOMINATOR) {
        num /= DENOMINATOR_SHRINK;
        den /= DENOMINATOR_SHRINK;
    }
}

SDKRatC SDKRatC::Reduce64(int64_t numerator, int64_t denominator) {
    while (!FitsInt32(numerator) || !FitsInt32(denominator)) {
        numerator /= 2;
        denominator /= 2;
    }
    return SDKRatC(static_cast<int32_t>(numerator), static_cast<int32_t>(denominator));
}

SDKRatC SDKRatC::Add(SDKRatC a, SDKRatC b) {
    return ReduceSum(int64_t{a.num} * b.den, int64_t{b.num} * a.den, int64_t{a.den} * b.den);
}

SDKRatC SDKRatC::AddSameDenominator(SDKRatC a, SDKRatC b) {
    if (a.den != b.den) return Add(a, b);
    return Reduce64(int64_t{a.num} + b.num, a.den);
}

SDKRatC SDKRatC::Subtract(SDKRatC a, SDKRatC b) {
    return ReduceSum(int64_t{a.num} * b.den, -(int64_t{b.num} * a.den), int64_t{a.den} * b.den);
}

SDKRatC SDKRatC::Multiply(SDKRatC a, SDKRatC b) {
    return Reduce64(int64_t{a.num} * b.num, int64_t{a.den} * b.den);
}

// Dividing by a zero numerator gives a zero denominator, which the constructor makes 1.
SDKRatC SDKRatC::Divide(SDKRatC a, SDKRatC b) {
    return Reduce64(int64_t{a.num} * b.den, int64_t{a.den} * b.num);
}

bool SDKRatC::Equals(SDKRatC other) const { return Compare(other) == 0; }

int SDKRatC::Compare(SDKRatC other) const {
    const int64_t myDen = EffectiveDenominator(den);
    const int64_t otherDen = EffectiveDenominator(other.den);
    const int64_t mine = num * otherDen;
    const int64_t theirs = other.num * myDen;
    const int order = (mine > theirs) - (mine < theirs);
    // Cross-multiplying by a negative denominator turns the order round.
    return (myDen < 0) != (otherDen < 0) ? -order : order;
}

int32_t SDKRatC::Truncate() const { return Saturate(num / EffectiveDenominator(den)); }

bool SDKRatC::SearchSorted(const SDKChoiceBaseC& choice, int32_t first, int32_t last, SDKRatC value) {
    int64_t low = first;
    int64_t high = last;
    while (low <= high) {
        const int32_t middle = static_cast<int32_t>((low + high) / 2);
        const int order = choice.GetRational(middle).Compare(value);
        if (order == 0) return true;
        if (order > 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return false;
}

// Value text forms ---------------------------------------------------------------------------

std::string FormatLongText(int32_t value) { return std::to_string(value); }

std::string FormatRationalText(SDKRatC value) {
    // In 64 bits: INT_MIN / -1 is a whole number too.
    if (value.den != 0 && int64_t{value.num} % value.den == 0) {
        return std::to_string(int64_t{value.num} / value.den);
    }
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

int32_t ParseLongText(const char* text) {
    if (text == nullptr) return 0;
    // long is 32 bits here; strtol saturates where atol's result would be undefined.
    return std::strtol(text, nullptr, 10);
}

SDKRatC ParseRationalText(const char* text) {
    if (text == nullptr) return SDKRatC();
    char* end = nullptr;
    const int32_t numerator = std::strtol(text, &end, 10);
    // Only a number written directly before the slash has a denominator: "3 /4" is 3.
    const bool hasDigits = end != text;
    if (!hasDigits || *end != '/') return SDKRatC(numerator, 1);
    return SDKRatC(numerator, ParseLongText(end + 1));
}

// Packed fractions ----------------------------------------------------------------------

namespace {

constexpr uint32_t PACKED_PART_MAX = 0x7FFF;
constexpr int PACKED_HIGH_SHIFT = 16;

constexpr uint32_t Packed(uint32_t a, uint32_t b) { return (b << PACKED_HIGH_SHIFT) | a; }

uint32_t UnsignedCommonDivisor(uint32_t a, uint32_t b) {
    while (b != 0) {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// number x numerator / denominator, rounded half away from zero, as Windows' MulDiv does for
// positive values.
uint32_t ScaledRounded(uint32_t number, uint32_t numerator, uint32_t denominator) {
    const uint64_t product = static_cast<uint64_t>(number) * numerator;
    return static_cast<uint32_t>((product + denominator / 2) / denominator);
}

}  // namespace

uint32_t PackRational(uint32_t a, uint32_t b) {
    if (a == 0 || b == 0) return Packed(std::min(a, PACKED_PART_MAX), std::min(b, PACKED_PART_MAX));
    if (a <= PACKED_PART_MAX && b <= PACKED_PART_MAX) return Packed(a, b);
    const uint32_t divisor = UnsignedCommonDivisor(a, b);
    a /= divisor;
    b /= divisor;
    if (a <= PACKED_PART_MAX && b <= PACKED_PART_MAX) return Packed(a, b);
    if (b < a) return Packed(PACKED_PART_MAX, ScaledRounded(PACKED_PART_MAX, b, a));
    const uint32_t low = ScaledRounded(PACKED_PART_MAX, a, b);
    return Packed(low > 0 ? low - 1 : low, PACKED_PART_MAX);
}

int32_t ReadMaskedField(int32_t value, int32_t mask) {
    if (mask == 0) return value;
    int32_t field = value & mask;
    while ((mask & 1) == 0) {
        mask >>= 1;
        field >>= 1;
    }
    return field;
}

int32_t WriteMaskedField(int32_t value, int32_t mask, const char* text) {
    if (mask == 0) return ParseLongText(text);
    const uint32_t shift = std::countr_zero(static_cast<uint32_t>(mask));
    // The shifted number is not masked again: a number too large for the field spills over.
    const uint32_t field = static_cast<uint32_t>(ParseLongText(text)) << shift;
    return static_cast<int32_t>((static_cast<uint32_t>(value) & ~static_cast<uint32_t>(mask)) | field);
}
