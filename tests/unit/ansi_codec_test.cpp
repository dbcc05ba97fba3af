// The Windows program's settings-file text rules, run against a model of the system's
// conversion calls: the C library's tables of each code page, and the parameter rules that
// Windows documents (and that Wine does not enforce: it takes WC_NO_BEST_FIT_CHARS for UTF-8).
#include "platform/win32/ansi_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace somorea::platform::win32 {
namespace {

const std::vector<unsigned> kCodePages = {932, 936, 949, 950, 1252, kCodePageUtf8};

const char* IconvName(unsigned codePage) {
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 1252:
      return "CP1252";
    default:
      return "UTF-8";
  }
}

// One iconv conversion, strict: nothing when any input is not converted.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv table");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(std::string_view in) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 8, '\0');
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    if (iconv(cd_, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    if (iconv(cd_, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - toLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

std::string Utf16Bytes(std::u16string_view wide) {
  std::string bytes;
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::u16string Utf16Units(const std::string& bytes) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return wide;
}

// Windows' 1252 maps its five unassigned bytes to the C1 controls of the same number.
bool IsC1Of1252(unsigned c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The system's calls as Windows documents them, over the C library's tables.
class ModelCalls : public CodePageCalls {
 public:
  explicit ModelCalls(unsigned codePage) : codePage_(codePage) {}

  unsigned ansiCodePage() const override { return codePage_; }

  std::optional<std::u16string> toWide(unsigned codePage, unsigned flags,
                                       std::string_view bytes) const override {
    if (flags & ~kMbErrInvalidChars) return std::nullopt;  // ERROR_INVALID_FLAGS
    std::u16string wide;
    for (std::size_t at = 0; at < bytes.size();) {
      // The bytes up to the next unassigned one of 1252, which the table lacks.
      std::size_t end = at;
      while (end < bytes.size() &&
             !(codePage == 1252 && IsC1Of1252(static_cast<unsigned char>(bytes[end])))) {
        ++end;
      }
      if (end > at) {
        const auto run = converters(codePage).in(bytes.substr(at, end - at));
        if (!run) {
          if (flags & kMbErrInvalidChars) return std::nullopt;  // ERROR_NO_UNICODE_TRANSLATION
          wide += u'\uFFFD';
        } else {
          wide += Utf16Units(*run);
        }
      }
      if (end < bytes.size()) wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[end]));
      at = end + 1;
    }
    return wide;
  }

  std::optional<std::string> fromWide(unsigned codePage, unsigned flags, std::u16string_view wide,
                                      bool* usedDefault) const override {
    if (codePage == kCodePageUtf8) {
      // "dwFlags must be 0 or WC_ERR_INVALID_CHARS"; "lpUsedDefaultChar must be NULL".
      if ((flags & ~kWcErrInvalidChars) || usedDefault) return std::nullopt;
    } else if (flags & kWcErrInvalidChars) {
      return std::nullopt;  // only UTF-8 and GB 18030 take it
    }
    bool used = false;
    std::string bytes;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      std::size_t units = 1;
      if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
          wide[i + 1] <= 0xDFFF) {
        units = 2;
      }
      const std::u16string_view character = wide.substr(i, units);
      i += units - 1;
      if (codePage == 1252 && IsC1Of1252(character[0])) {
        bytes += static_cast<char>(character[0]);
        continue;
      }
      if (const auto out = converters(codePage).out(Utf16Bytes(character))) {
        bytes += *out;
      } else if (codePage == kCodePageUtf8) {
        if (flags & kWcErrInvalidChars) return std::nullopt;
        bytes += "\xEF\xBF\xBD";
      } else if (!(flags & kWcNoBestFitChars) && BestFit(character[0])) {
        bytes += BestFit(character[0]);  // a look-alike, as the system's best-fit tables give
      } else {
        bytes += '?';
        used = true;
      }
    }
    if (usedDefault) *usedDefault = used;
    return bytes;
  }

  bool isLeadByte(unsigned codePage, unsigned char byte) const override {
    switch (codePage) {
      case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
      case 936:
      case 949:
      case 950:
        return byte >= 0x81 && byte <= 0xFE;
      default:
        return false;
    }
  }

 private:
  struct Pair {
    Converter in;
    Converter out;
  };
  static char BestFit(char16_t c) {
    static const std::map<char16_t, char> table = {{u'ā', 'a'}, {u'ć', 'c'}, {u'é', 'e'}};
    const auto found = table.find(c);
    return found == table.end() ? '\0' : found->second;
  }
  const Pair& converters(unsigned codePage) const {
    auto& slot = converters_[codePage];
    if (!slot) {
      slot.reset(new Pair{Converter("UTF-16LE", IconvName(codePage)),
                          Converter(IconvName(codePage), "UTF-16LE")});
    }
    return *slot;
  }

  unsigned codePage_;
  mutable std::map<unsigned, std::unique_ptr<Pair>> converters_;
};

// A system that refuses every conversion out, as it does a code page or flag it cannot take.
class RefusingCalls : public ModelCalls {
 public:
  using ModelCalls::ModelCalls;
  std::optional<std::string> fromWide(unsigned, unsigned, std::u16string_view,
                                      bool*) const override {
    return std::nullopt;
  }
};

std::string Hex(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    static const char digits[] = "0123456789abcdef";
    text += digits[c >> 4];
    text += digits[c & 15];
    text += ' ';
  }
  return text;
}

TEST(AnsiCodec, AFileOfAnyBytesIsWrittenBackAsItStoodInEveryCodePage) {
  std::vector<std::string> files = {"\x82\xa0",
                                    "\x80\xff",
                                    "\x81",
                                    "C:\\caf\xe9.jpg",
                                    "C:\\caf\xe9",
                                    "\xe9\"",
                                    "\xed\xb2\x80",
                                    "\xef\xa2\x80",  // a private-use character in UTF-8
                                    "1,\"C:\\\x8e\xca\x90\x5e\",600,1440,3030,2280\r\n"};
  for (int b = 0; b < 256; ++b) files.push_back(std::string(1, static_cast<char>(b)));
  // Every lead byte with every trail byte, and a long run of noise.
  for (int lead = 0x80; lead < 0x100; ++lead) {
    std::string pairs;
    for (int trail = 0; trail < 256; ++trail) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(trail);
    }
    files.push_back(pairs);
  }
  std::mt19937 random(25);
  std::string noise;
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>(random() & 0xFF);
  files.push_back(noise);

  for (unsigned codePage : kCodePages) {
    const ModelCalls calls(codePage);
    for (const std::string& file : files) {
      const std::string read = Utf8FromAnsi(calls, file);
      const auto written = AnsiFromUtf8(calls, read);
      ASSERT_TRUE(written) << codePage << ": " << Hex(file.substr(0, 16));
      ASSERT_EQ(Hex(*written), Hex(file)) << "code page " << codePage;
    }
  }
}

TEST(AnsiCodec, NoCodePageHasAStandInAsACharacter) {
  for (unsigned codePage : kCodePages) {
    const ModelCalls calls(codePage);
    const EncodeRule rule = EncodeRuleFor(codePage);
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      const std::u16string standIn(1, static_cast<char16_t>(kStandInBase + b));
      bool usedDefault = false;
      const auto out = calls.fromWide(codePage, rule.flags, standIn,
                                      rule.asksUsedDefault ? &usedDefault : nullptr);
      EXPECT_TRUE(!out || usedDefault) << codePage << " has U+" << std::hex << (kStandInBase + b);
      // Nor is one read from the file's bytes.
      const std::string asUtf8 = Utf8FromUtf16(standIn);
      EXPECT_FALSE(calls.toWide(codePage, kMbErrInvalidChars, asUtf8) == standIn) << codePage;
    }
  }
}

struct NativeText {
  unsigned codePage;
  std::string bytes;
  std::string utf8;
};

TEST(AnsiCodec, TextOfTheCodePageComesInAsItsCharactersAndGoesOutAsTheSameBytes) {
  const std::vector<NativeText> cases = {
      {932, "\x8e\xca\x90\x5e\x5c\x94\x4c\x2e\x6a\x70\x67", "写真\\猫.jpg"},
      {936, "\xd5\xd5\xc6\xac\x5c\xc3\xa8\x2e\x6a\x70\x67", "照片\\猫.jpg"},
      {949, "\xbb\xe7\xc1\xf8\x5c\xb0\xed\xbe\xe7\xc0\xcc\x2e\x6a\x70\x67", "사진\\고양이.jpg"},
      {950, "\xb7\xd3\xa4\xf9\x5c\xbf\xdf\x2e\x6a\x70\x67", "照片\\貓.jpg"},
      {1252, "\x63\x61\x66\xe9\x5c\x70\x68\x6f\x74\x6f\x2e\x6a\x70\x67", "café\\photo.jpg"},
      // Windows set to UTF-8 for its ANSI code page: every character, one outside the BMP
      // whose second half lies among the stand-ins' units.
      {kCodePageUtf8, "写真 café 🐈 \xf0\x90\x82\x80", "写真 café 🐈 \xf0\x90\x82\x80"},
  };
  for (const NativeText& c : cases) {
    const ModelCalls calls(c.codePage);
    EXPECT_EQ(Utf8FromAnsi(calls, c.bytes), c.utf8) << c.codePage;
    const auto out = AnsiFromUtf8(calls, c.utf8);
    ASSERT_TRUE(out) << c.codePage;
    EXPECT_EQ(Hex(*out), Hex(c.bytes)) << c.codePage;
    EXPECT_TRUE(FitsAnsi(calls, c.utf8)) << c.codePage;
  }
}

TEST(AnsiCodec, ALayoutIsWrittenWhenTheAnsiCodePageIsUtf8) {
  // The flags the system takes for other code pages would make every call fail here.
  const ModelCalls calls(kCodePageUtf8);
  const std::string layout = "1,\"C:\\写真\\猫.jpg\",600,1440,3030,2280\r\n0,\"\",0,0,0,0\r\n";
  EXPECT_EQ(AnsiFromUtf8(calls, layout), layout);
}

TEST(AnsiCodec, AConversionTheSystemRefusesIsNothingNeverAnEmptyText) {
  for (unsigned codePage : kCodePages) {
    const RefusingCalls calls(codePage);
    EXPECT_EQ(AnsiFromUtf8(calls, "1,\"C:\\a.jpg\",0,0,0,0\r\n"), std::nullopt) << codePage;
    EXPECT_EQ(AnsiFromUtf8(calls, "x\xed\xb2\x80"), std::nullopt) << codePage;
    EXPECT_FALSE(FitsAnsi(calls, "a.jpg")) << codePage;
  }
}

struct Fit {
  unsigned codePage;
  std::string text;
  bool fits;
};

TEST(AnsiCodec, ATextFitsTheCodePageOnlyWithEveryCharacterAsItself) {
  const std::vector<Fit> cases = {
      {1252, "café", true},
      {1252, "写真", false},
      {1252, "ā", false},  // no look-alike
      {932, "写真", true},
      {932, "café", false},
      {932, "ｶﾒﾗ", true},
      {936, "照片", true},
      {936, "사진", false},
      {949, "사진", true},
      {950, "貓", true},
      {950, "猫", false},
      {kCodePageUtf8, "사진 ā 🐈", true},
      {kCodePageUtf8, "\xff", false},  // malformed: it would go out as U+FFFD
  };
  for (const Fit& c : cases) {
    EXPECT_EQ(FitsAnsi(ModelCalls(c.codePage), c.text), c.fits) << c.codePage << " " << c.text;
  }
  // A stand-in, read from a file of another code page, would be written as its byte alone.
  for (unsigned codePage : kCodePages) {
    EXPECT_FALSE(FitsAnsi(ModelCalls(codePage), "caf\xed\xb3\xa9.jpg")) << codePage;
  }
}

}  // namespace
}  // namespace somorea::platform::win32
