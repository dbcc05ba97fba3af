/*
 * Pins down how numbers are rounded, range-checked, written as text and read back. The two readers
 * differ on purpose: ParseNumberField refuses a text that is not wholly a number, while
 * NumericValue takes what number it finds at the start and falls back to 0.
 */
#include "app/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace somorea {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    double out;
  };
  // The result for -0.4 may be negative zero, since that compares equal to 0.
  for (const Case c : {Case{726.5, 726},
                       {727.5, 728},
                       {2.5, 2},
                       {3.5, 4},
                       {-2.5, -2},
                       {-3.5, -4},
                       {0.5, 0},
                       {1.5, 2},
                       {2.4999, 2},
                       {2.5001, 3},
                       {-0.4, 0},
                       {-32768.5, -32768}}) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
}

// Rounding comes before the range check, so a value slightly outside can still fit: -0.5 becomes 0
// and is a valid byte, while 255.5 becomes 256 and is refused. Infinity and NaN give nullopt.
TEST(ToInteger, RangesOfTheFields) {
  EXPECT_EQ(ToInteger16(32767.4), 32767);
  EXPECT_EQ(ToInteger16(32767.5), std::nullopt);  // rounds to 32768
  EXPECT_EQ(ToInteger16(-32768.5), -32768);       // rounds to the even -32768
  EXPECT_EQ(ToInteger16(-32769), std::nullopt);
  EXPECT_EQ(ToByte(255.5), std::nullopt);
  EXPECT_EQ(ToByte(254.5), 254);
  EXPECT_EQ(ToByte(-0.5), 0);
  EXPECT_EQ(ToByte(-1), std::nullopt);
  EXPECT_EQ(ToInteger32(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(ToInteger32(std::nan("")), std::nullopt);
  EXPECT_EQ(ToInteger32(40000), 40000);
}

TEST(FormatSingle, TextForms) {
  struct Case {
    float in;
    const char* out;
  };
  // At most seven significant digits are kept, so 1234.5678 becomes 1234.568. A whole number of
  // seven digits is still written plainly; 12345678 needs eight and switches to the exponent form.
  for (const Case c : {Case{1440, "1440"},
                       {-450, "-450"},
                       {0, "0"},
                       {-0.0f, "0"},
                       {2257.5f, "2257.5"},
                       {32767, "32767"},
                       {-32768, "-32768"},
                       {0.5f, "0.5"},
                       {1234567, "1234567"},
                       {12345678, "1.234568E+07"},
                       {1.1f, "1.1"},
                       {123456.7f, "123456.7"},
                       {1234.5678f, "1234.568"},
                       {144000, "144000"}}) {
    EXPECT_EQ(FormatSingle(c.in), c.out) << c.in;
  }
}

TEST(ParseNumberField, AcceptsNumbersOnly) {
  EXPECT_EQ(ParseNumberField("600"), 600);
  EXPECT_EQ(ParseNumberField("  -450"), -450);
  EXPECT_EQ(ParseNumberField("2257.5"), 2257.5);
  EXPECT_EQ(ParseNumberField("1.234568E+07"), 12345680);
  EXPECT_EQ(ParseNumberField("+5"), 5);
  EXPECT_EQ(ParseNumberField("12 "), 12);
  // Blanks around a number are accepted, but blanks alone, trailing text, hex, quotes and a value
  // too large for a double are not.
  for (const char* bad :
       {"", " ", "abc", "12abc", "1,2", "--1", "+-1", "\"1\"", "1e999", "nan", "inf", "0x10"}) {
    EXPECT_EQ(ParseNumberField(bad), std::nullopt) << bad;
  }
}

TEST(NumericValue, ReadsTheLeadingNumber) {
  struct Case {
    const char* in;
    double out;
  };
  // Blanks are skipped even between digits, so "1 2" reads as 12. D works as an exponent mark like
  // e, and an exponent without digits is dropped: "7e" is 7.
  for (const Case c : {Case{"1", 1},
                       {"5", 5},
                       {" 3", 3},
                       {"\t2", 2},
                       {"3abc", 3},
                       {"abc", 0},
                       {"", 0},
                       {"2.5", 2.5},
                       {"-1", -1},
                       {"1 2", 12},
                       {"4\n", 4},
                       {"1e2", 100},
                       {"1D1", 10},
                       {"7e", 7},
                       {".5", 0.5},
                       {"+3", 3},
                       {"-", 0},
                       {"256", 256}}) {
    EXPECT_EQ(NumericValue(c.in), c.out) << c.in;
  }
  // Overflow gives infinity here, where ParseNumberField gives nullopt, so callers must
  // range-check the result.
  EXPECT_TRUE(std::isinf(NumericValue("1e999")));
}

}  // namespace
}  // namespace somorea
