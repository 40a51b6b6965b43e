#pragma once
// The framework's value types: long, rational and text, the entry of text choice lists,
// their text forms and the measurement texts of lengths.

#include <cstdint>
#include <string>

class SDKChoiceBaseC;

// A long tag's value: one signed 32-bit integer.
struct SDKLongC {
    int32_t value = 0;
};

// A rational: numerator and denominator, signed 32-bit each. Built from two numbers it is
// normalised; `Exact` keeps both parts as given. Comparisons use 64-bit cross products.
class SDKRatC {
public:
    int32_t num = 0;
    int32_t den = 1;

    constexpr SDKRatC() = default;
    // Normalises: a zero denominator becomes 1, the common divisor is removed, and a
    // denominator above 1000000 is brought down by dividing both parts by 10.
    SDKRatC(int32_t numerator, int32_t denominator);

    static constexpr SDKRatC Exact(int32_t numerator, int32_t denominator) {
        SDKRatC r;
        r.num = numerator;
        r.den = denominator;
        return r;
    }
    void Set(int32_t numerator, int32_t denominator) { num = numerator, den = denominator; }

    static SDKRatC Add(SDKRatC a, SDKRatC b);
    // The measurement parser's addition: equal denominators add their numerators directly.
    static SDKRatC AddSameDenominator(SDKRatC a, SDKRatC b);
    static SDKRatC Subtract(SDKRatC a, SDKRatC b);
    static SDKRatC Multiply(SDKRatC a, SDKRatC b);
    static SDKRatC Divide(SDKRatC a, SDKRatC b);
    // Halves both parts until they fit 32 bits, then normalises.
    static SDKRatC Reduce64(int64_t numerator, int64_t denominator);
    // True when the ascending choice holds `value` between the two indexes (binary search).
    static bool SearchSorted(const SDKChoiceBaseC& choice, int32_t first, int32_t last, SDKRatC value);

    // a.num x b.den = a.den x b.num, in 64 bits.
    bool Equals(SDKRatC other) const;
    // -1, 0 or 1 as this value is below, equal to or above `other` (denominators of either sign).
    int Compare(SDKRatC other) const;
    // The integer part, truncating towards zero; saturates where 32 bits cannot hold it.
    int32_t Truncate() const;
};

// A text tag's value: one owned text (empty stands for no text).
struct SDKAsciiC {
    std::string text;
};

// One entry of a text choice list or value list. `data` is carried uninterpreted.
struct SDKAsciiChoiceItemC {
    std::string text;
    int32_t value = 0;
    uint32_t data = 0;

    SDKAsciiChoiceItemC() = default;
    explicit SDKAsciiChoiceItemC(std::string itemText) : text(std::move(itemText)) {}
    SDKAsciiChoiceItemC(std::string itemText, int32_t itemValue, uint32_t itemData)
        : text(std::move(itemText)), value(itemValue), data(itemData) {}
};

// Value text forms -----------------------------------------------------------------------

// "%ld".
std::string FormatLongText(int32_t value);
// "%ld" of num / den when the numerator is an exact multiple, else "%ld/%ld" as stored.
std::string FormatRationalText(SDKRatC value);
// C atol rules: leading white space, optional sign, digits; anything else reads as 0.
int32_t ParseLongText(const char* text);
// A signed number, optionally followed directly by "/" and a denominator; normalised.
SDKRatC ParseRationalText(const char* text);

// The fraction a/b packed into one word as page images and views keep it: b in the high 16
// bits, a in the low 16, each part at most 0x7FFF. Parts that do not fit are reduced by their
// common divisor, and failing that scaled so that the larger one is 0x7FFF.
uint32_t PackRational(uint32_t a, uint32_t b);

// A field of a long value selected by a bit mask (mask 0 never reaches these).
int32_t ReadMaskedField(int32_t value, int32_t mask);
int32_t WriteMaskedField(int32_t value, int32_t mask, const char* text);

// Measurement texts ----------------------------------------------------------------------

enum MeasurementUnit : int32_t {
    UNIT_PIXELS = 0,
    UNIT_INCHES = 1,
    UNIT_CENTIMETRES = 2,
    UNIT_POINTS = 3,
};

// A length in the user's unit ("1 1/2 in", "2.5cm", "72pt", "300 pi") as inches. `resolution`
// (pixels per inch) converts pixels. Raises PIX_ERR_PARAM for a second number without "/".
SDKRatC ParseMeasurement(const char* text, int32_t defaultUnit, SDKRatC resolution);
// Inches as a text in the unit (inches, centimetres or points); other units raise PIX_ERR_PARAM.
std::string FormatMeasurement(SDKRatC inches, int32_t unit);
