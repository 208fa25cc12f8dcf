// The board: where the cards sit, which card a point hits, the random deal and the help.
#include "game/board.h"

#include "gfx/screen.h"
#include "platform/platform.h"
#include "services/images.h"
#include "services/input.h"

namespace binora {

BoardState board;

namespace {

// Sensitive ranges, inclusive at both ends. They are one pixel off the drawn cards in places
// (x = 49 answers for column 1, rows 180 and 181 for row 3), and that is how the board plays.
struct Range {
  std::int16_t From, To;
};
constexpr Range RowRanges[4] = {{0, 43}, {45, 89}, {91, 135}, {137, 181}};
constexpr Range ColumnRanges[5] = {{0, 47}, {49, 97}, {99, 147}, {149, 197}, {199, 247}};

template <std::size_t N>
int RangeIndex(const Range (&ranges)[N], std::int16_t v) {
  for (std::size_t i = 0; i < N; ++i)
    if (v >= ranges[i].From && v <= ranges[i].To) return static_cast<int>(i);
  return -1;
}

bool Holds(const std::uint8_t (&list)[11], std::uint8_t v) {
  for (int k = 1; k <= 10; ++k)
    if (list[k] == v) return true;
  return false;
}

}  // namespace

void CardPosition(std::int16_t cell, std::int16_t& x, std::int16_t& y) {
  if (cell < 1 || cell > CellCount) return;
  x = static_cast<std::int16_t>(50 * ((cell - 1) % 5));
  y = static_cast<std::int16_t>(45 * ((cell - 1) / 5));
}

void CardAt(std::int16_t x, std::int16_t y, std::int16_t& cell, std::uint8_t& valid) {
  valid = 0;
  int row = RangeIndex(RowRanges, y);
  if (row < 0) return;
  int column = RangeIndex(ColumnRanges, x);
  if (column < 0) return;
  cell = static_cast<std::int16_t>(5 * row + column + 1);
  valid = 1;
}

void DrawBoardFaceDown() {
  std::int16_t x = 0, y = 0;
  for (std::int16_t n = 1; n <= CellCount; ++n) {
    CardPosition(n, x, y);
    PutBlock(x, y, images.CardBack.data());
  }
}

void DrawCardFace(std::int16_t x, std::int16_t y, std::int16_t face) {
  PutBlock(x, y, images.CardFace[face].data());
}

void DealCards() {
  // Entry 0 is unused; an empty entry holds 0, which no draw is allowed to return.
  std::uint8_t chosen[11] = {}, first[11] = {}, second[11] = {};
  platform::Randomize();
  for (int k = 1; k <= 10; ++k) {
    std::uint8_t p, q, r;
    do p = static_cast<std::uint8_t>(platform::Random(11));
    while (p == 0 || Holds(chosen, p));
    chosen[k] = p;
    do q = static_cast<std::uint8_t>(platform::Random(21));
    while (q == 0 || Holds(second, q) || Holds(first, q));
    first[k] = q;
    do r = static_cast<std::uint8_t>(platform::Random(21));
    while (r == 0 || Holds(first, r) || Holds(second, r));
    second[k] = r;
    board.PairOf[r] = p;
    board.PairOf[q] = p;
  }

  std::int16_t x = 0, y = 0;
  for (std::int16_t cell = 1; cell <= CellCount; ++cell) {
    for (std::int16_t j = 1; j <= 10; ++j) {
      if (board.PairOf[cell] != j) continue;
      CardPosition(cell, x, y);
      DrawCardFace(x, y, static_cast<std::int16_t>(j + board.FaceOffset));
    }
  }
  WaitMs(1500);  // the player's one look at the whole board
}

bool RevealPair(std::int16_t* firstRevealed, std::int16_t* secondRevealed) {
  for (std::int16_t i = 1; i <= CellCount; ++i) {
    if (board.Matched[i] == 1) continue;
    for (std::int16_t j = 1; j <= CellCount; ++j) {
      if (j == i || board.PairOf[j] != board.PairOf[i]) continue;
      std::int16_t x = 0, y = 0;
      CardPosition(i, x, y);
      DrawCardFace(x, y, static_cast<std::int16_t>(board.PairOf[i] + board.FaceOffset));
      CardPosition(j, x, y);
      DrawCardFace(x, y, static_cast<std::int16_t>(board.PairOf[j] + board.FaceOffset));
      board.Matched[i] = 1;
      board.Matched[j] = 1;
      if (firstRevealed) *firstRevealed = i;
      if (secondRevealed) *secondRevealed = j;
      return true;
    }
  }
  return false;
}

}  // namespace binora
