// Palette files, the font file and text drawing: exact entries, glyph cells and the ways out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/reset.h"
#include "gfx/screen.h"
#include "services/data_files.h"
#include "services/reset.h"
#include "services/way_out.h"
#include "tests/gfx/fake_backend.h"

namespace binora {
namespace {

namespace fs = std::filesystem;

// Runs each test in a scratch directory of its own: the data files are read from the current one.
class DataFileTest : public ::testing::Test {
 protected:
  // The process number and test name keep tests that run at the same time out of each other's
  // files. In the "threadsafe" style a death test's child starts the program anew and comes
  // through here itself, with its own number and so its own directory.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("binora-gfx-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    ResetServices();
    testing::Display().ForgetCalls();
  }
  void TearDown() override {
    // Step out of the directory before it is removed, so that the process is not left in one that
    // no longer exists.
    fs::current_path(old_);
    fs::remove_all(dir_);
    ResetServices();
  }
  // The stream is a temporary, so the file is closed, with all its bytes written, when the
  // statement ends. Binary mode keeps every byte as given.
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

 private:
  fs::path old_, dir_;
};

// Entry 70 is 6, 0, 57. Bytes from 768 on stay 0x55, which no entry uses. The size must be at
// least 767: at 767 the last write falls on the string's own terminator, and it is harmless only
// because the value there is 63 - 63 = 0.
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
    // Wipes what the round before loaded, so the second size cannot pass on old entries.
    BlackOutPalette();
    Write("qx.pal", PaletteBytes(size));
    // Blacking out records its own 256 entry changes, which must not count as the load's.
    d.dacOrder.clear();
    LoadPalette("qx.pal");
    ASSERT_EQ(d.dacOrder.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(d.dacOrder[i], i);
      EXPECT_EQ(d.dac[i], (std::array<std::uint8_t, 3>{std::uint8_t(i % 64), 0, std::uint8_t(63 - i % 64)}));
    }
  }
}

// 0xFF and 0x40 are above 63, the highest value in PaletteBytes, so masking or scaling on the way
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
  // One byte short: only the last component of entry 255 is missing, so a loader that set entries
  // as it read them would have changed many before noticing.
  Write("qx.pal", PaletteBytes(767));
  // The display aborts on any entry change, which would not be the exit code expected here.
  EXPECT_EXIT(
      {
        testing::Display().dacForbidden = true;
        LoadPalette("qx.pal");
      },
      ::testing::ExitedWithCode(ExitUnreadableFile), "qx\\.pal");
}

// A missing file ends the run with code 0 and a message, where a short one gives
// ExitUnreadableFile.
TEST_F(PaletteTest, MissingFileIsTheLoadError) {
  EXPECT_EXIT(LoadPalette("intro.pal"), ::testing::ExitedWithCode(0), "Error loading intro\\.pal file");
}

// --- Font -----------------------------------------------------------------------------------------

std::string Glyphs(int count, std::uint8_t ink) {
  // The ink shifts by one byte from glyph to glyph (bytes 0, 5, 10 in the first, 4, 9, 14 in the
  // second), so a record loaded one place off does not match.
  std::string s;
  for (int g = 0; g < count; ++g)
    for (int i = 0; i < GlyphBytes; ++i) s.push_back(static_cast<char>((i + g) % 5 == 0 ? ink : 0));
  return s;
}

using FontTest = DataFileTest;

TEST_F(FontTest, LoadsWholeRecordsAndLeavesTheRestBlank) {
  // One record leaves most of the table to be blank, GlyphCount fills it exactly, and three more
  // must be ignored; hence the std::min below.
  for (int records : {1, GlyphCount, GlyphCount + 3}) {
    SCOPED_TRACE(records);
    Write("gr.fnt", Glyphs(records, 9));
    LoadFont();
    ASSERT_TRUE(font.table);
    const std::string expected = Glyphs(std::min(records, GlyphCount), 9);
    for (std::size_t i = 0; i < FontTableBytes; ++i)
      ASSERT_EQ((*font.table)[i], i < expected.size() ? std::uint8_t(expected[i]) : 0) << "byte " << i;
    FreeFont();
    EXPECT_FALSE(font.table);
  }
}

TEST_F(FontTest, InitFontClearsTheConsoleAndAnnouncesTheFont) {
  Write("gr.fnt", Glyphs(GlyphCount, 1));
  InitFont();
  // The whole console is compared, so any other line left on it fails the test.
  EXPECT_EQ(testing::Display().console, std::vector<std::string>{"Loading Greeks..."});
  EXPECT_TRUE(font.table);
}

TEST_F(FontTest, MissingFontIsItsOwnWayOut) {
  // The anchors make this the entire error output, not just a part of it.
  EXPECT_EXIT(LoadFont(), ::testing::ExitedWithCode(0), "^The file gr\\.fnt does not exist;\n$");
}

TEST_F(FontTest, PartialGlyphIsARunTimeFailure) {
  // Three whole records and then three stray bytes: the file is refused, though its whole records
  // could be used.
  Write("gr.fnt", Glyphs(3, 1) + "abc");
  EXPECT_EXIT(LoadFont(), ::testing::ExitedWithCode(ExitUnreadableFile), "gr\\.fnt");
}

// --- Text -----------------------------------------------------------------------------------------

constexpr std::uint8_t Paper = 0x55;

// A font where code 219 is solid, code 233 (the last) is an L with a dot, and the rest blank.
void MakeFont() {
  font.table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  font.table->fill(0);
  // Glyphs are stored from FirstGlyphCode on, so a code's place is its distance from that.
  std::fill_n(font.table->begin() + (219 - FirstGlyphCode) * GlyphBytes, GlyphBytes, 1);
  // The shape is lopsided on purpose: drawn upside down or mirrored left to right, it would put
  // ink in other pixels.
  auto* last = font.table->data() + (233 - FirstGlyphCode) * GlyphBytes;
  for (int r = 0; r < 8; ++r) last[r * 8 + 0] = 1;  // left column
  for (int c = 0; c < 8; ++c) last[7 * 8 + c] = 1;  // bottom row
  last[1 * 8 + 6] = 1;                              // row 1, column 6
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics();
    MakeFont();
    screen.bytes.fill(Paper);
  }
  void TearDown() override { ResetGraphics(); }
  // Counts over the whole buffer, the part below the screen included. Ink equal to Paper would go
  // unseen, so the tests draw in colour 4.
  static int ChangedCount() {
    return int(std::count_if(screen.bytes.begin(), screen.bytes.end(), [](auto b) { return b != Paper; }));
  }
};

TEST_F(TextTest, OnlyInkIsDrawnAndBlankCellsChangeNothing) {
  DrawText(10, 10, 4, "");
  DrawText(10, 10, 4, " ");
  // 0x1F is just below the space and 0xEA is 234, one past the last glyph, so both ends of the
  // range are tried.
  DrawText(10, 10, 4, "\x1F\xEA");  // codes without a glyph
  EXPECT_EQ(ChangedCount(), 0);
}

TEST_F(TextTest, GlyphsAreDrawnUprightInTheirCells) {
  // A code without a glyph still takes its cell, so the glyph lands at x + 8.
  DrawText(20, 30, 4, "\xEA\xE9");
  const auto* glyph = font.table->data() + 201 * GlyphBytes;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(GetPixel(28 + c, 30 + r), glyph[r * 8 + c] ? 4 : Paper) << "row " << r << " column " << c;
  // 8 for the left column, 7 more for the bottom row and 1 for the dot. The exact count also shows
  // that the first cell stayed empty.
  EXPECT_EQ(ChangedCount(), 16);
}

TEST_F(TextTest, FortyCellsSpanTheRowExactly) {
  // 40 cells of 8 pixels make 320, so the last cell ends at column 319 and nothing may spill into
  // the next row.
  DrawText(0, 0, 4, std::string(40, '\xDB'));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(GetPixel(x, y), 4) << x << "," << y;
  EXPECT_EQ(ChangedCount(), 320 * 8);
}

TEST_F(TextTest, CellPastTheRightEdgeContinuesOneRowLower) {
  // The last cell starts at 265 + 48 = 313 and covers 313 to 320. Column 320 of row 50 has the
  // same offset as column 0 of row 51.
  DrawText(265, 50, 4, std::string(7, '\xDB'));  // columns 265 to 320
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(GetPixel(319, 50 + r), 4);
    EXPECT_EQ(GetPixel(0, 51 + r), 4) << "column 320 of row " << 50 + r;
    EXPECT_EQ(GetPixel(1, 51 + r), Paper);
  }
  // No pixel is lost or drawn twice: 7 cells of 64 pixels, 448 in all.
  EXPECT_EQ(ChangedCount(), 56 * 8);
}

}  // namespace
}  // namespace binora
