// Measurement texts: lengths as the user writes them ("1 1/2 in", "2.5cm", "72pt", "300 pi"),
// read into inches, and inches written back in the user's unit.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/isis.h"
#include "core/values.h"

namespace {

// The largest length a text can give; a larger number is taken as this many inches.
constexpr int32_t MAX_MEASUREMENT = 200000000;
constexpr int MAX_FRACTION_DIGITS = 8;
constexpr int32_t DECIMAL_BASE = 10;
constexpr double CENTIMETRES_PER_INCH = 2.54;
constexpr double POINTS_PER_INCH = 72;
const SDKRatC INCHES_PER_CENTIMETRE(100, 254);
const SDKRatC INCHES_PER_POINT(1, 72);
constexpr char INCH_SIGN = '"';
constexpr size_t MEASUREMENT_TEXT_SIZE = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Walks a measurement text from left to right.
class MeasurementReader {
public:
    explicit MeasurementReader(const char* text) : m_next(text != nullptr ? text : "") {}

    char Peek() const { return *m_next; }
    void Skip() { ++m_next; }
    void SkipBlanks() {
        while (IsBlank(*m_next)) ++m_next;
    }
    bool Accept(const char* word) {
        const size_t length = std::strlen(word);
        if (std::strncmp(m_next, word, length) != 0) return false;
        m_next += length;
        return true;
    }
    // The whole part of a length; none when it grows past the largest length.
    std::optional<int32_t> ReadWholeNumber() {
        int64_t value = 0;
        while (IsDigit(*m_next)) {
            value = value * DECIMAL_BASE + (*m_next++ - '0');
            if (value > MAX_MEASUREMENT) return std::nullopt;
        }
        return static_cast<int32_t>(value);
    }
    // Decimal digits as a number; past 32 bits it stays at the largest 32-bit value.
    int32_t ReadNumber() {
        int64_t value = 0;
        while (IsDigit(*m_next)) {
            value = std::min<int64_t>(value * DECIMAL_BASE + (*m_next++ - '0'), INT32_MAX);
        }
        return static_cast<int32_t>(value);
    }
    // The digits after a decimal point as a fraction. Only the first eight count, but all are
    // read, so that the unit after them is still seen.
    SDKRatC ReadFraction() {
        int32_t digits = 0;
        int32_t scale = 1;
        for (int count = 0; IsDigit(*m_next); ++count, ++m_next) {
            if (count < MAX_FRACTION_DIGITS) {
                digits = digits * DECIMAL_BASE + (*m_next - '0');
                scale *= DECIMAL_BASE;
            }
        }
        return SDKRatC(digits, scale);
    }

private:
    const char* m_next;
};

// The number after the whole part: a decimal fraction, a fraction, or a blank and a fraction.
SDKRatC ReadQuantity(MeasurementReader& reader, int32_t whole) {
    const SDKRatC wholePart(whole, 1);
    if (reader.Peek() == '.') {
        reader.Skip();
        return SDKRatC::AddSameDenominator(wholePart, reader.ReadFraction());
    }
    if (reader.Peek() == '/') {
        reader.Skip();
        return SDKRatC(whole, reader.ReadNumber());
    }
    if (IsBlank(reader.Peek())) {
        reader.SkipBlanks();
        if (!IsDigit(reader.Peek())) return wholePart;
        const int32_t numerator = reader.ReadNumber();
        if (reader.Peek() != '/') Raise(PIX_ERR_PARAM);  // "1 3": a second number must be a fraction
        reader.Skip();
        return SDKRatC::AddSameDenominator(wholePart, SDKRatC(numerator, reader.ReadNumber()));
    }
    return wholePart;
}

int32_t ReadUnit(MeasurementReader& reader, int32_t defaultUnit) {
    reader.SkipBlanks();
    if (reader.Peek() == INCH_SIGN || reader.Accept("in")) return UNIT_INCHES;
    if (reader.Accept("cm")) return UNIT_CENTIMETRES;
    if (reader.Accept("pt")) return UNIT_POINTS;
    if (reader.Accept("pi")) return UNIT_PIXELS;
    return defaultUnit;
}

SDKRatC ToInches(SDKRatC length, int32_t unit, SDKRatC resolution) {
    switch (unit) {
        case UNIT_PIXELS:
            return SDKRatC::Divide(length, resolution);
        case UNIT_CENTIMETRES:
            return SDKRatC::Multiply(length, INCHES_PER_CENTIMETRE);
        case UNIT_POINTS:
            return SDKRatC::Multiply(length, INCHES_PER_POINT);
        default:
            return length;
    }
}

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

double ToDouble(SDKRatC value) { return static_cast<double>(value.num) / value.den; }

// Whole inches, a fraction, or both when the fraction is in halves, quarters, eighths ...;
// other fractions as a decimal.
std::string FormatInches(SDKRatC inches) {
    char text[MEASUREMENT_TEXT_SIZE];
    const int32_t whole = inches.Truncate();
    const SDKRatC fraction = SDKRatC::Subtract(inches, SDKRatC(whole, 1));
    if (fraction.num == 0) {
        std::snprintf(text, sizeof text, "%ld%c", long{whole}, INCH_SIGN);
    } else if (whole == 0) {
        std::snprintf(text, sizeof text, "%ld/%ld%c", long{fraction.num}, long{fraction.den}, INCH_SIGN);
    } else if (IsPowerOfTwo(fraction.den)) {
        std::snprintf(text, sizeof text, "%ld %ld/%ld%c", long{whole}, long{fraction.num}, long{fraction.den},
                      INCH_SIGN);
    } else {
        std::snprintf(text, sizeof text, "%g%c", ToDouble(inches), INCH_SIGN);
    }
    return text;
}

}  // namespace

SDKRatC ParseMeasurement(const char* text, int32_t defaultUnit, SDKRatC resolution) {
    MeasurementReader reader(text);
    reader.SkipBlanks();
    // A leading sign is not part of a length: "-1" stops at the minus and reads as 0.
    const std::optional<int32_t> whole = reader.ReadWholeNumber();
    // A length this large is taken as it stands, without a unit.
    if (!whole) return SDKRatC(MAX_MEASUREMENT, 1);
    const SDKRatC length = ReadQuantity(reader, *whole);
    return ToInches(length, ReadUnit(reader, defaultUnit), resolution);
}

std::string FormatMeasurement(SDKRatC inches, int32_t unit) {
    char text[MEASUREMENT_TEXT_SIZE];
    switch (unit) {
        case UNIT_INCHES:
            return FormatInches(inches);
        case UNIT_CENTIMETRES:
            std::snprintf(text, sizeof text, "%gcm", ToDouble(inches) * CENTIMETRES_PER_INCH);
            return text;
        case UNIT_POINTS:
            std::snprintf(text, sizeof text, "%gpt", ToDouble(inches) * POINTS_PER_INCH);
            return text;
        default:
            // Pixel lengths are shown through the pixel tags, which know their resolution.
            Raise(PIX_ERR_PARAM);
    }
}
