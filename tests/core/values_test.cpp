// Rationals, value texts and measurement texts.

#include <gtest/gtest.h>

#include "value_helpers.h"

#include <climits>
#include <vector>

#include "core/choices/choice.h"
#include "core/isis.h"
#include "core/values.h"

namespace {


// Normalising constructor ------------------------------------------------------------------

TEST(RationalTest, ConstructorNormalises) {
    struct Case {
        int32_t num, den;
        Parts expected;
    };
    const Case cases[] = {
        {3, 0, {3, 1}},    // a zero denominator is 1
        {6, 4, {3, 2}},    // common divisor removed
        {4, -6, {2, -3}},  // the sign stays where it was
        {-6, 4, {-3, 2}},
        {0, 5, {0, 1}},
        {0, -5, {0, -1}},
        {1, 3000000, {0, 300000}},  // divided by 10, not reduced again
        {2000000, 4000001, {200000, 400000}},
        {INT_MIN, INT_MIN, {-1, -1}},  // no overflow with INT_MIN parts
        {INT_MIN, -1, {INT_MIN, -1}},
        {INT_MIN, 2, {INT_MIN / 2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartsOf(SDKRatC(c.num, c.den)), c.expected) << c.num << "/" << c.den;
    }
}

TEST(RationalTest, SetAndExactKeepThePartsAsGiven) {
    SDKRatC r;
    EXPECT_EQ(PartsOf(r), (Parts{0, 1}));
    r.Set(6, 4);
    EXPECT_EQ(PartsOf(r), (Parts{6, 4}));
    EXPECT_EQ(PartsOf(SDKRatC::Exact(6, 4)), (Parts{6, 4}));
    // Copying does not normalise either.
    SDKRatC copy = r;
    EXPECT_EQ(PartsOf(copy), (Parts{6, 4}));
}

// Arithmetic -------------------------------------------------------------------------------

TEST(RationalTest, ArithmeticReducesItsResults) {
    const SDKRatC half(1, 2), third(1, 3), quarter(1, 4);
    EXPECT_EQ(PartsOf(SDKRatC::Add(half, third)), (Parts{5, 6}));
    EXPECT_EQ(PartsOf(SDKRatC::Subtract(half, third)), (Parts{1, 6}));
    EXPECT_EQ(PartsOf(SDKRatC::Multiply(SDKRatC(2, 3), SDKRatC(3, 4))), (Parts{1, 2}));
    EXPECT_EQ(PartsOf(SDKRatC::Divide(half, quarter)), (Parts{2, 1}));
    // Dividing by zero gives a zero denominator, which becomes 1.
    EXPECT_EQ(PartsOf(SDKRatC::Divide(SDKRatC(3, 4), SDKRatC(0, 1))), (Parts{3, 1}));
}

TEST(RationalTest, ProductsTooLargeFor32BitsAreHalvedThenReduced) {
    // 2^32 / 40: halved twice to 2^30 / 10, then reduced.
    EXPECT_EQ(PartsOf(SDKRatC::Multiply(SDKRatC::Exact(65536, 8), SDKRatC::Exact(65536, 5))),
              (Parts{536870912, 5}));
    EXPECT_EQ(PartsOf(SDKRatC::Reduce64(int64_t{1} << 33, 6)), (Parts{1073741824, 1}));
    // The sum of two 2^62 products overflows even 64 bits; 1 + 1 is still 2.
    const SDKRatC one = SDKRatC::Exact(INT_MIN, INT_MIN);
    EXPECT_EQ(PartsOf(SDKRatC::Add(one, one)), (Parts{2, 1}));
}

TEST(RationalTest, MeasurementAdditionAddsNumeratorsOverAnEqualDenominator) {
    EXPECT_EQ(PartsOf(SDKRatC::AddSameDenominator(SDKRatC::Exact(3, 10), SDKRatC::Exact(4, 10))),
              (Parts{7, 10}));
    EXPECT_EQ(PartsOf(SDKRatC::AddSameDenominator(SDKRatC(1, 1), SDKRatC(1, 2))), (Parts{3, 2}));
    EXPECT_EQ(PartsOf(SDKRatC::AddSameDenominator(SDKRatC::Exact(INT_MAX, 1), SDKRatC::Exact(INT_MAX, 1))),
              (Parts{INT_MAX, 1}));  // 2^32 - 2 halved once
}

// Comparison ------------------------------------------------------------------------------

TEST(RationalTest, EqualityCrossMultipliesIn64Bits) {
    EXPECT_TRUE(SDKRatC(1, 2).Equals(SDKRatC::Exact(2, 4)));
    EXPECT_TRUE(SDKRatC::Exact(2, -3).Equals(SDKRatC::Exact(-2, 3)));
    EXPECT_FALSE(SDKRatC(1, 2).Equals(SDKRatC(1, 3)));
    // 65536 x 65536 wraps to 0 in 32 bits, which would make 65536 equal to 0.
    EXPECT_FALSE(SDKRatC::Exact(65536, 1).Equals(SDKRatC::Exact(0, 65536)));
}

TEST(RationalTest, CompareOrdersWithDenominatorsOfEitherSign) {
    struct Case {
        SDKRatC a, b;
        int expected;
    };
    const Case cases[] = {
        {SDKRatC(1, 3), SDKRatC(1, 2), -1},
        {SDKRatC(1, 2), SDKRatC(1, 3), 1},
        {SDKRatC(-1, 2), SDKRatC(1, 3), -1},
        {SDKRatC::Exact(1, -2), SDKRatC(1, 3), -1},
        {SDKRatC::Exact(1, -2), SDKRatC::Exact(1, -3), -1},
        {SDKRatC::Exact(2, -3), SDKRatC::Exact(-4, 6), 0},
        {SDKRatC::Exact(INT_MAX, 1), SDKRatC::Exact(INT_MIN, 1), 1},
        {SDKRatC::Exact(65536, 1), SDKRatC::Exact(0, 65536), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.expected) << PartsOf(c.a) << " vs " << PartsOf(c.b);
    }
}

TEST(RationalTest, TruncateRoundsTowardZeroAndSaturates) {
    EXPECT_EQ(SDKRatC::Exact(7, 2).Truncate(), 3);
    EXPECT_EQ(SDKRatC::Exact(-7, 2).Truncate(), -3);
    EXPECT_EQ(SDKRatC::Exact(7, -2).Truncate(), -3);
    EXPECT_EQ(SDKRatC::Exact(INT_MIN, -1).Truncate(), INT_MAX);
    EXPECT_EQ(SDKRatC::Exact(5, 0).Truncate(), 5);  // a stored zero denominator counts as 1
}

TEST(RationalTest, SearchSortedFindsOnlyValuesTheChoiceHolds) {
    const std::vector<SDKRatC> values{SDKRatC(1, 4), SDKRatC(1, 2), SDKRatC(3, 4), SDKRatC(1, 1),
                                      SDKRatC(5, 4)};
    const SDKChoiceListRatC choice(values, SDKRatC(1, 1), nullptr);
    EXPECT_TRUE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC::Exact(2, 4)));
    EXPECT_TRUE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC(1, 4)));
    EXPECT_TRUE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC(5, 4)));
    EXPECT_FALSE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC(3, 8)));
    EXPECT_FALSE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC(2, 1)));
    EXPECT_FALSE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC(0, 1)));
    EXPECT_FALSE(SDKRatC::SearchSorted(choice, 3, 2, SDKRatC(1, 1)));  // an empty span

    // 32-bit products would take 0/65536 for 65536.
    const std::vector<SDKRatC> large{SDKRatC(1, 1), SDKRatC(65536, 1), SDKRatC(131072, 1)};
    const SDKChoiceListRatC largeChoice(large, SDKRatC(1, 1), nullptr);
    EXPECT_TRUE(SDKRatC::SearchSorted(largeChoice, 0, 2, SDKRatC(65536, 1)));
    EXPECT_FALSE(SDKRatC::SearchSorted(largeChoice, 0, 2, SDKRatC::Exact(0, 65536)));
}

TEST(RationalTest, SearchSortedTurnsTheRightWayForANegativeDenominator) {
    const std::vector<SDKRatC> values{SDKRatC(-1, 1), SDKRatC(-1, 2), SDKRatC(0, 1), SDKRatC(1, 2),
                                      SDKRatC(1, 1)};
    const SDKChoiceListRatC choice(values, SDKRatC(0, 1), nullptr);
    EXPECT_TRUE(SDKRatC::SearchSorted(choice, 0, 4, SDKRatC::Exact(1, -2)));
}

// Value texts ------------------------------------------------------------------------------

TEST(ValueTextTest, RationalTextIsWholeWhenItDividesElseAsStored) {
    EXPECT_EQ(FormatRationalText(SDKRatC::Exact(6, 3)), "2");
    EXPECT_EQ(FormatRationalText(SDKRatC::Exact(6, 4)), "6/4");
    EXPECT_EQ(FormatRationalText(SDKRatC(300, 1)), "300");
    EXPECT_EQ(FormatRationalText(SDKRatC(1, 3)), "1/3");
    EXPECT_EQ(FormatRationalText(SDKRatC::Exact(-6, 3)), "-2");
    EXPECT_EQ(FormatRationalText(SDKRatC::Exact(INT_MIN, -1)), "2147483648");
    EXPECT_EQ(FormatRationalText(SDKRatC::Exact(5, 0)), "5/0");
    EXPECT_EQ(FormatLongText(-42), "-42");
}

TEST(ValueTextTest, LongTextFollowsAtol) {
    EXPECT_EQ(ParseLongText("42"), 42);
    EXPECT_EQ(ParseLongText(" \t-17 dpi"), -17);
    EXPECT_EQ(ParseLongText("dpi"), 0);
    EXPECT_EQ(ParseLongText(""), 0);
    EXPECT_EQ(ParseLongText(nullptr), 0);
    EXPECT_EQ(ParseLongText("99999999999"), INT_MAX);
}

TEST(ValueTextTest, RationalTextKeepsItsSignAndDenominator) {
    struct Case {
        const char* text;
        Parts expected;
    };
    const Case cases[] = {
        {"3/4", {3, 4}}, {"-3/4", {-3, 4}}, {" 3/4", {3, 4}},  {"+3/4", {3, 4}},
        {"6/4", {3, 2}}, {"3 /4", {3, 1}},  {"12", {12, 1}},   {"3/0", {3, 1}},
        {"/4", {0, 1}},  {"abc", {0, 1}},   {"3/-4", {3, -4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartsOf(ParseRationalText(c.text)), c.expected) << c.text;
    }
}

TEST(ValueTextTest, MaskedFieldsReadAndWriteTheirBits) {
    EXPECT_EQ(ReadMaskedField(0x2D, 0x0C), 3);
    EXPECT_EQ(WriteMaskedField(0x2D, 0x0C, "1"), 0x25);
    EXPECT_EQ(WriteMaskedField(0x2D, 0x0C, "0"), 0x21);
    // The written number is not masked again.
    EXPECT_EQ(WriteMaskedField(0, 0x0C, "5"), 0x14);
    // Shifts are arithmetic.
    EXPECT_EQ(ReadMaskedField(INT_MIN, INT_MIN), -1);
}

// Measurement texts ------------------------------------------------------------------------

TEST(MeasurementTest, ParsesLengthsIntoInches) {
    const SDKRatC dpi300(300, 1);
    struct Case {
        const char* text;
        int32_t defaultUnit;
        Parts expected;
    };
    const Case cases[] = {
        {"1 1/2 in", UNIT_INCHES, {3, 2}},
        {"3/4", UNIT_INCHES, {3, 4}},
        {"2\"", UNIT_CENTIMETRES, {2, 1}},
        {"2.5cm", UNIT_INCHES, {125, 127}},
        {"72pt", UNIT_INCHES, {1, 1}},
        {"300 pi", UNIT_INCHES, {1, 1}},
        {"150", UNIT_PIXELS, {1, 2}},
        {"0.12345678912", UNIT_INCHES, {1929, 15625}},  // eight fraction digits count
        {"0.123456789cm", UNIT_INCHES, {3858, 79375}},  // ... and the unit after the ninth is read
        {"250000000 cm", UNIT_INCHES, {200000000, 1}},  // capped, no unit applied
        {"12", UNIT_CENTIMETRES, {600, 127}},
        {"  4 in", UNIT_CENTIMETRES, {4, 1}},
        {"5/", UNIT_INCHES, {5, 1}},
        {"3 ", UNIT_INCHES, {3, 1}},
        {"-1", UNIT_INCHES, {0, 1}},  // a minus sign stops the number
        {"", UNIT_INCHES, {0, 1}},
        {"wide", UNIT_POINTS, {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartsOf(ParseMeasurement(c.text, c.defaultUnit, dpi300)), c.expected) << c.text;
    }
    EXPECT_EQ(PartsOf(ParseMeasurement(nullptr, UNIT_INCHES, dpi300)), (Parts{0, 1}));
}

TEST(MeasurementTest, ASecondNumberWithoutSlashIsABadParameter) {
    EXPECT_EQ(RaisedBy([] { ParseMeasurement("1 3", UNIT_INCHES, SDKRatC(300, 1)); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([] { ParseMeasurement("1 3 in", UNIT_INCHES, SDKRatC(300, 1)); }), PIX_ERR_PARAM);
}

TEST(MeasurementTest, FormatsInchesCentimetresAndPoints) {
    EXPECT_EQ(FormatMeasurement(SDKRatC(3, 2), UNIT_INCHES), "1 1/2\"");
    EXPECT_EQ(FormatMeasurement(SDKRatC(1, 3), UNIT_INCHES), "1/3\"");
    EXPECT_EQ(FormatMeasurement(SDKRatC(4, 3), UNIT_INCHES), "1.33333\"");
    EXPECT_EQ(FormatMeasurement(SDKRatC(2, 1), UNIT_INCHES), "2\"");
    EXPECT_EQ(FormatMeasurement(SDKRatC(17, 8), UNIT_INCHES), "2 1/8\"");
    EXPECT_EQ(FormatMeasurement(SDKRatC(1, 1), UNIT_CENTIMETRES), "2.54cm");
    EXPECT_EQ(FormatMeasurement(SDKRatC(1, 2), UNIT_POINTS), "36pt");
}

TEST(MeasurementTest, OtherUnitsCannotBeFormatted) {
    EXPECT_EQ(RaisedBy([] { FormatMeasurement(SDKRatC(1, 1), UNIT_PIXELS); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([] { FormatMeasurement(SDKRatC(1, 1), 7); }), PIX_ERR_PARAM);
}

}  // namespace
