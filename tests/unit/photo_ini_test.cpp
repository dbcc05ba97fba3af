#include "app/photo_ini.h"

#include <gtest/gtest.h>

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
  for (const char* line : {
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

}  // namespace
}  // namespace somorea::photo_ini
