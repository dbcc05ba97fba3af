#include "app/photo_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace somorea::photo_ini {
namespace {

TEST(PhotoIni, WorkedExampleByteForByte) {
  const RecordOut cat{1, "C:\\Photos\\cat.jpg", 600, 1440, 3030, 2280};
  EXPECT_EQ(WriteRecord(cat), "1,\"C:\\Photos\\cat.jpg\",600,1440,3030,2280\r\n");
  const auto back = ReadRecord("1,\"C:\\Photos\\cat.jpg\",600,1440,3030,2280");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->showFlag, 1);
  EXPECT_EQ(back->photoPath, "C:\\Photos\\cat.jpg");
  EXPECT_EQ(back->top, 600);
  EXPECT_EQ(back->left, 1440);
  EXPECT_EQ(back->photoWidth, 3030);
  EXPECT_EQ(back->photoHeight, 2280);
}

TEST(PhotoIni, FiveRecordsInSlotOrderEvenWhenEmpty) {
  std::array<RecordOut, kRecordCount> records;
  records[2] = {0, "/p/x.gif", -450, 2257.5f, 480, 330};
  EXPECT_EQ(WriteFile(records),
            "0,\"\",0,0,0,0\r\n"
            "0,\"\",0,0,0,0\r\n"
            "0,\"/p/x.gif\",-450,2257.5,480,330\r\n"
            "0,\"\",0,0,0,0\r\n"
            "0,\"\",0,0,0,0\r\n");
}

// What goes in comes back: positions across the 16-bit range and beyond, halves to even.
TEST(PhotoIni, RoundTrips) {
  struct Case {
    float top, left;
    std::int32_t topBack, leftBack;
  };
  for (const Case c : {Case{-32768, 32767, -32768, 32767},
                       {0, -1, 0, -1},
                       {726.5f, 727.5f, 726, 728},
                       {-726.5f, 2257.5f, -726, 2258},
                       {40000, -99990, 40000, -99990},
                       {0.5f, 1.5f, 0, 2}}) {
    const RecordOut out{1, "/p/a.jpg", c.top, c.left, 3030, 2280};
    std::string line = WriteRecord(out);
    line.resize(line.size() - 2);
    const auto in = ReadRecord(line);
    ASSERT_TRUE(in) << line;
    EXPECT_EQ(in->top, c.topBack) << line;
    EXPECT_EQ(in->left, c.leftBack) << line;
  }
}

TEST(PhotoIni, PathsComeBackUnchanged) {
  for (const char* path : {"", "/home/user/My Photos/cat 1.jpg", "/写真/猫.jpg", "/a,b/c.jpg",
                           "C:\\Users\\ゆき\\Pictures\\海.gif", "/root/"}) {
    std::string line = WriteRecord({0, path, 0, 0, 30, 30});
    EXPECT_EQ(line.find(std::string("\"") + path + "\""), 2u) << path;
    line.resize(line.size() - 2);
    const auto in = ReadRecord(line);
    ASSERT_TRUE(in) << path;
    EXPECT_EQ(in->photoPath, path);
  }
}

TEST(PhotoIni, ReaderIsLenientWhereItIsSafe) {
  // Blanks before fields, an unquoted path, LF-only line ends.
  const auto in = ReadRecord(" 1, \"/p/a.jpg\" , 600 ,1440,3030,2280");
  ASSERT_TRUE(in);
  EXPECT_EQ(in->photoPath, "/p/a.jpg");
  EXPECT_EQ(in->top, 600);
  const auto bare = ReadRecord("0,/p/b.jpg,1,2,3,4");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->photoPath, "/p/b.jpg");
  const auto file = ReadFile("1,\"/a\",1,2,3,4\n0,\"/b\",5,6,7,8\n");
  EXPECT_TRUE(file[0] && file[1] && !file[2]);
  EXPECT_EQ(file[1]->photoPath, "/b");
}

TEST(PhotoIni, DamagedRecordsAreRefused) {
  using namespace std::string_literals;
  for (const std::string& line : std::vector<std::string>{
           "",                                     // empty
           "1,\"/p/a.jpg\",600,1440,3030",         // five fields
           "1,\"/p/a.jpg\",600,1440,3030,2280,9",  // seven fields
           "x,\"/p/a.jpg\",600,1440,3030,2280",    // a mark that is no number
           "256,\"/p/a.jpg\",600,1440,3030,2280",  // a mark beyond a byte
           "-1,\"/p/a.jpg\",600,1440,3030,2280",   // a negative mark
           "1,\"/p/a.jpg,600,1440,3030,2280",      // an unclosed quote
           "1,\"/p/a\"x,600,1440,3030,2280",       // text after the closing quote
           "1,\"/p/a.jpg\",6e10,1440,3030,2280",   // a position beyond 32 bits
           "1,\"/p/a.jpg\",600,1440,32768,2280",   // a size beyond 16 bits
           "1,\"/p/a.jpg\",600,1440,3030,",        // an empty size
           "1,\"/p/a.jpg\",600,,3030,2280",        // an empty position
           // a NUL in the path: no file has that name, and the part before it is another
           "1,\"/p/a\0b.jpg\",600,1440,3030,2280"s,
           "1,/p/a\0b.jpg,600,1440,3030,2280"s,
       }) {
    EXPECT_FALSE(ReadRecord(line)) << line;
  }
}

TEST(PhotoIni, ShortOrBrokenFilesKeepWhatIsSound) {
  const auto records = ReadFile(
      "1,\"/a\",1,2,3,4\r\n"
      "garbage\r\n"
      "0,\"/c\",5,6,7,8");  // no line end after the last record
  EXPECT_TRUE(records[0]);
  EXPECT_FALSE(records[1]);
  ASSERT_TRUE(records[2]);
  EXPECT_EQ(records[2]->photoPath, "/c");
  EXPECT_FALSE(records[3]);
  EXPECT_FALSE(records[4]);
  const auto empty = ReadFile("");
  for (const auto& r : empty) EXPECT_FALSE(r);
  // Random bytes, NULs and a very long line.
  const std::string junk("\0\xff\xfe,\",\r\r\n\n", 11);
  for (const auto& r : ReadFile(junk)) EXPECT_FALSE(r);
  const auto longLine = ReadFile("1,\"" + std::string(100000, 'a') + "\",1,2,3,4\r\n");
  ASSERT_TRUE(longLine[0]);
  EXPECT_EQ(longLine[0]->photoPath.size(), 100000u);
}

TEST(PhotoIni, OnlyPathsThatComeBackAsTheyAreFit) {
  struct Case {
    std::string path;
    bool fits;
  };
  for (const Case& c : {Case{"/home/user/My Photos/猫, 1.jpg", true},
                        {"", true},
                        {"C:\\写真\\a'b.gif", true},
                        {"/p/a\"b.jpg", false},
                        {"/p/a\nb.jpg", false},
                        {"/p/a\rb.jpg", false},
                        {std::string("/p/a\0b.jpg", 10), false},
                        {"\"", false}}) {
    EXPECT_EQ(PathFits(c.path), c.fits) << c.path;
  }
}

// Records an older program wrote with a bad path, or a damaged line, never push the records
// after them out of their slots.
TEST(PhotoIni, ADamagedRecordNeverSpillsIntoTheNext) {
  const std::string two = "0,\"/b.jpg\",5,6,7,8\r\n";
  const std::string rest = "0,\"/c.jpg\",0,0,0,0\r\n0,\"\",0,0,0,0\r\n0,\"/e.jpg\",1,1,1,1\r\n";
  struct Case {
    const char* why;
    std::string first;                // slot 1's record as it stands in the file, line end included
    std::optional<std::string> path;  // what slot 1 reads as
  };
  for (const Case& c : {
           Case{"a line feed in the path", "1,\"/a\nb.jpg\",1,2,3,4\r\n", "/a\nb.jpg"},
           {"CR LF in the path", "1,\"/a\r\nb.jpg\",1,2,3,4\r\n", "/a\r\nb.jpg"},
           {"two line feeds", "1,\"/a\n\nb\n.jpg\",1,2,3,4\n", "/a\n\nb\n.jpg"},
           {"a CR in the path", "1,\"/a\rb.jpg\",1,2,3,4\r\n", "/a\rb.jpg"},
           {"a quote in the path", "1,\"/a\"b.jpg\",1,2,3,4\r\n", std::nullopt},
           {"an unclosed quote", "1,\"/a.jpg,1,2,3,4\r\n", std::nullopt},
           {"a cut-off record", "1,\"/a\r\n", std::nullopt},
           {"an unquoted line after an open quote", "1,\"/a\r\n0,/x.jpg,1,2,3,4\r\n", std::nullopt},
       }) {
    const auto records = ReadStoredFile(c.first + two + rest);
    ASSERT_EQ(records[0].record.has_value(), c.path.has_value()) << c.why;
    if (c.path) {
      EXPECT_EQ(records[0].record->photoPath, *c.path) << c.why;
      std::string text = c.first;  // the record as it stood, without its own line end
      text.pop_back();
      if (text.back() == '\r') text.pop_back();
      EXPECT_EQ(records[0].text, text) << c.why;
    }
    // A cut-off record with an unquoted record after it leaves that one in the next slot.
    const bool shifted = std::string(c.why) == "an unquoted line after an open quote";
    ASSERT_TRUE(records[1].record) << c.why;
    EXPECT_EQ(records[1].record->photoPath, shifted ? "/x.jpg" : "/b.jpg") << c.why;
    if (shifted) continue;
    ASSERT_TRUE(records[2].record && records[4].record) << c.why;
    EXPECT_EQ(records[2].record->photoPath, "/c.jpg") << c.why;
    EXPECT_EQ(records[4].record->photoPath, "/e.jpg") << c.why;
  }
}

TEST(PhotoIni, AByteOrderMarkCostsNoSlot) {
  const auto records = ReadStoredFile(
      "\xEF\xBB\xBF"
      "1,\"/a.jpg\",1,2,3,4\r\n0,\"/b\",5,6,7,8\r\n");
  ASSERT_TRUE(records[0].record);
  EXPECT_EQ(records[0].record->photoPath, "/a.jpg");
  EXPECT_EQ(records[0].text, "1,\"/a.jpg\",1,2,3,4");
  ASSERT_TRUE(records[1].record);
  // Only at the very start: elsewhere it is part of what stands there.
  EXPECT_FALSE(
      ReadFile("1,\"/a\",1,2,3,4\r\n\xEF\xBB\xBF"
               "0,\"/b\",5,6,7,8\r\n")[1]);
}

TEST(PhotoIni, DamagedLinesAreKeptAsTheyStand) {
  const auto records = ReadStoredFile("garbage, \"x\r\n\r\n300,\"/a\",1,2,3,4");
  EXPECT_FALSE(records[0].record);
  EXPECT_EQ(records[0].text, "garbage, \"x");
  EXPECT_EQ(records[1].text, "");
  EXPECT_EQ(records[2].text, "300,\"/a\",1,2,3,4");
  EXPECT_FALSE(records[2].record);
  EXPECT_EQ(records[3].text, "");
}

}  // namespace
}  // namespace somorea::photo_ini
