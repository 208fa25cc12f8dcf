// The palette and font files: exact entries, whole glyph records, and the ways out of a missing
// or short file.
#include "services/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/screen.h"
#include "services/reset.h"
#include "services/way_out.h"
#include "tests/gfx/fake_backend.h"

namespace binora {
namespace {

namespace fs = std::filesystem;

// Runs each test in a scratch directory of its own: the data files are read from the current one.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    old_ = fs::current_path();
    // A death test's child runs the test again from its start, in the folder of the test that
    // started it, so that the folder that test removes holds what the child wrote too.
    const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    dir_ = fs::temp_directory_path() /
           ("binora-data-" + std::to_string(deathTestChild ? ::getppid() : ::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    ResetServices();
    testing::Display().ForgetCalls();
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    ResetServices();
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

 private:
  fs::path old_, dir_;
};

// Entry i is (i % 64, 0, 63 - i % 64), so entry 65 is (1, 0, 62); bytes from 768 on stay 0x55. The
// size must be at least 767: there the last write falls on the string's terminator, which is
// allowed only because its value, 63 - 255 % 64, is 0.
std::string PaletteBytes(std::size_t size) {
  std::string s(size, '\x55');
  for (int i = 0; i < 256; ++i) {
    s[3 * i] = static_cast<char>(i % 64);
    s[3 * i + 1] = 0;
    s[3 * i + 2] = static_cast<char>(63 - i % 64);
  }
  return s;
}

using PaletteTest = DataFileTest;

TEST_F(PaletteTest, LoadsEveryEntryInOrderAndReadsNoFurtherThan768Bytes) {
  for (std::size_t size : {std::size_t(768), std::size_t(1000)}) {
    SCOPED_TRACE(size);
    auto& d = testing::Display();
    d.ForgetCalls();
    // Blacking out wipes the entries of the previous round, which would otherwise satisfy the
    // checks below. The order list is cleared again before the load, so it holds only the load's
    // 256 writes.
    BlackOutPalette();
    Write("qx.pal", PaletteBytes(size));
    d.dacOrder.clear();
    LoadPalette("qx.pal");
    ASSERT_EQ(d.dacOrder.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(d.dacOrder[i], i);
      EXPECT_EQ(d.dac[i], (std::array<std::uint8_t, 3>{std::uint8_t(i % 64), 0, std::uint8_t(63 - i % 64)}));
    }
  }
}

// 0xFF and 0x40 lie above 63, the top of a 6-bit colour level, so masking or scaling on the way
// would show here.
TEST_F(PaletteTest, BytesGoToTheAdapterUnchanged) {
  std::string s(768, '\0');
  s[0] = '\xFF';
  s[1] = '\x40';
  s[2] = '\x3F';
  Write("odd.pal", s);
  LoadPalette("odd.pal");
  EXPECT_EQ(testing::Display().dac[0], (std::array<std::uint8_t, 3>{0xFF, 0x40, 0x3F}));
}

TEST_F(PaletteTest, BlackOutSetsAllEntriesToBlackInOrder) {
  // Red and blue add up to 63 in every loaded entry, so none is black before the call under test.
  Write("qx.pal", PaletteBytes(768));
  LoadPalette("qx.pal");
  auto& d = testing::Display();
  d.dacOrder.clear();
  BlackOutPalette();
  ASSERT_EQ(d.dacOrder.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(d.dacOrder[i], i);
    EXPECT_EQ(d.dac[i], (std::array<std::uint8_t, 3>{0, 0, 0}));
  }
}

TEST_F(PaletteTest, ShortFileEndsTheRunBeforeAnyEntryChanges) {
  // 767 bytes is one short of 256 entries of three, so only the last blue level is missing.
  Write("qx.pal", PaletteBytes(767));
  // The display aborts on any entry change, which would not be the exit code expected here.
  EXPECT_EXIT(
      {
        testing::Display().dacForbidden = true;
        LoadPalette("qx.pal");
      },
      ::testing::ExitedWithCode(ExitUnreadableFile), "qx\\.pal");
}

TEST_F(PaletteTest, MissingFileIsTheLoadError) {
  EXPECT_EXIT(LoadPalette("intro.pal"), ::testing::ExitedWithCode(0), "Error loading intro\\.pal file");
}

// --- Font -----------------------------------------------------------------------------------------

std::string Glyphs(int count, std::uint8_t ink) {
  std::string s;
  // The inked bytes move by one from glyph to glyph: bytes 0, 5, 10 in glyph 0, but 4, 9, 14 in
  // glyph 1. A record stored one place off therefore fails the comparison.
  for (int g = 0; g < count; ++g)
    for (int i = 0; i < GlyphBytes; ++i) s.push_back(static_cast<char>((i + g) % 5 == 0 ? ink : 0));
  return s;
}

using FontTest = DataFileTest;

TEST_F(FontTest, LoadsWholeRecordsAndLeavesTheRestBlank) {
  for (int records : {1, GlyphCount, GlyphCount + 3}) {
    SCOPED_TRACE(records);
    Write("gr.fnt", Glyphs(records, 9));
    LoadFont();
    ASSERT_TRUE(font.Table);
    const std::string expected = Glyphs(std::min(records, GlyphCount), 9);
    for (std::size_t i = 0; i < FontTableBytes; ++i)
      ASSERT_EQ((*font.Table)[i], i < expected.size() ? std::uint8_t(expected[i]) : 0) << "byte " << i;
    FreeFont();
    EXPECT_FALSE(font.Table);
  }
}

TEST_F(FontTest, InitFontClearsTheConsoleAndAnnouncesTheFont) {
  Write("gr.fnt", Glyphs(GlyphCount, 1));
  InitFont();
  EXPECT_EQ(testing::Display().console, std::vector<std::string>{"Loading Greeks..."});
  EXPECT_TRUE(font.Table);
}

TEST_F(FontTest, MissingFontIsItsOwnWayOut) {
  // The anchors make this line the whole of what the child may write to stderr.
  EXPECT_EXIT(LoadFont(), ::testing::ExitedWithCode(0), "^The file gr\\.fnt does not exist;\n$");
}

TEST_F(FontTest, PartialGlyphIsARunTimeFailure) {
  // Three whole records and three stray bytes: unlike a file that merely holds few glyphs, this
  // one ends inside a record.
  Write("gr.fnt", Glyphs(3, 1) + "abc");
  EXPECT_EXIT(LoadFont(), ::testing::ExitedWithCode(ExitUnreadableFile), "gr\\.fnt");
}

}  // namespace
}  // namespace binora
