// The board: 20 cells of 5 columns and 4 rows, the deal, the card faces and the help.
#pragma once

#include <array>
#include <cstdint>

namespace binora::game {

constexpr int CellCount = 20;

struct BoardState {
  std::array<std::uint8_t, CellCount + 1> PairOf{};   // cells 1..20: pair numbers 1..10
  std::array<std::uint8_t, CellCount + 1> Matched{};  // cells 1..20: 1 when found
  std::int16_t FaceOffset = 0;                        // pair p shows CardFace p + FaceOffset
};
extern BoardState board;

// Top-left corner of cell 1..20; any other cell leaves x and y as they were.
void CardPosition(std::int16_t cell, std::int16_t& x, std::int16_t& y);
// The cell whose sensitive area holds the point; valid = 0 (cell untouched) when none does.
void CardAt(std::int16_t x, std::int16_t y, std::int16_t& cell, std::uint8_t& valid);
// CardBack on all 20 cells, row by row; does not hide the pointer.
void DrawBoardFaceDown();
// CardFace face (1..50) at (x, y); does not hide the pointer.
void DrawCardFace(std::int16_t x, std::int16_t y, std::int16_t face);
// A new random layout, all faces shown, then 1.5 s with the faces still up.
void DealCards();
// Turns up the unfound pair holding the lowest unfound cell; false when all are found.
// The two cells turned up are written to firstRevealed and secondRevealed when given.
bool RevealPair(std::int16_t* firstRevealed = nullptr, std::int16_t* secondRevealed = nullptr);

}  // namespace binora::game
