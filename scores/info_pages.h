// The instructions and information pages of the main menu.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace binora {

// One run of text on a page, in code page 737 bytes.
struct PageText {
  std::int16_t x, y;
  std::uint8_t colour;
  std::string_view text;
};

// The pages' texts in drawing order (rows top to bottom, pieces of a row left to right).
std::span<const PageText> InstructionTexts();
std::span<const PageText> InformationTexts();

// Both draw bands over all 200 rows, then their texts, and wait for a click or a key, which stays
// queued. The pointer is the caller's to hide and show; the caller redraws its screen afterwards.
void ShowInstructions();
void ShowInformation();

}  // namespace binora
