// The game palette "qx.pal": the entries the game draws its screens with, and the card pictures' share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raster.h"

namespace datagen {

// Entries the game's code draws with, by what they are used for.
namespace role {
constexpr std::uint8_t Black = 0;             // card shadows, button frames, menu texts
constexpr std::uint8_t Text = 1;              // dialog, button and status texts
constexpr std::uint8_t LivesChanged = 2;      // the lives count after it changed
constexpr std::uint8_t CardShadow = 11;       // the card back's right-hand column
constexpr std::uint8_t HelpFrame = 24;        // frame of the in-game help button
constexpr std::uint8_t MenuLamp = 31;         // turned red by the menu while a button is lit
constexpr std::uint8_t PanelFirst = 32;       // the border tile's shades: even entries, each odd one
constexpr std::uint8_t PanelLast = 47;        //   the same shade a step darker for the shaded panels
constexpr std::uint8_t DialogFill = 63;       // dialog and caption box fill
constexpr std::uint8_t PageText = 64;         // instructions page text
constexpr std::uint8_t BarWell = 71;          // the used-up part of the time bar
constexpr std::uint8_t PageClosing = 89;      // the instructions page's last line
constexpr std::uint8_t DialogDark = 94;       // outer and inner dialog frame lines
constexpr std::uint8_t ErrorText = 95;        // the score write-error box's frame and text
constexpr std::uint8_t Frame = 102;           // board frame and button frames
constexpr std::uint8_t InfoBands = 112;       // 25 bands of the information page, 112..136
constexpr std::uint8_t HighlightFrame = 148;  // lit button frame; page titles and picked-out words
constexpr std::uint8_t TitleGold = 151;       // the game's name on the title page
constexpr std::uint8_t DialogLight = 154;     // middle dialog frame line
constexpr std::uint8_t PageBands = 176;       // 25 bands of the instructions page (high scores use 180..200)
constexpr std::uint8_t HighlightFill = 201;   // lit button fill
constexpr std::uint8_t Heading = 202;         // headings and closing lines on the pages, title-page notice
constexpr std::uint8_t BarFull = 231;         // the time still left on the bar
constexpr std::uint8_t ButtonFill = 232;      // buttons and the card back
constexpr std::uint8_t StatusField = 239;     // score, level, lives and seconds fields
constexpr std::uint8_t HelpsField = 240;      // the helps count
constexpr std::uint8_t DialogButton = 247;    // answer buttons in dialogs
constexpr std::uint8_t InfoText = 249;        // information page text
constexpr std::uint8_t FaceFill = 250;        // the card pictures' ground
constexpr std::uint8_t CardEdge = 252;        // the lit top and left edge of a card
constexpr std::uint8_t ErrorFill = 255;       // the score write-error box; high-score places
}  // namespace role

struct GamePalette {
  Palette pal{};
  std::array<bool, 256> fixed{};  // entries with a role of their own
};

// The fixed entries; the rest are left for the card pictures.
GamePalette DesignGamePalette();

// Fills the free entries with the colours of all card pictures together (median cut refined by
// k-means, deterministic) and returns the palette the pictures are then mapped through.
void ShareOutFreeEntries(GamePalette& gp, const std::vector<Image>& pictures);

// The entry nearest to a colour, among the entries `allowed` marks.
std::uint8_t NearestEntry(const Palette& pal, const std::array<bool, 256>& allowed, const Colour& c);

// A whole picture through the palette (opaque colours; alpha is ignored).
Indexed MapPicture(const Image& img, const Palette& pal, const std::array<bool, 256>& allowed);

// Median cut of a picture alone into `count` entries from `first` on, for pictures with their own palette.
void QuantiseInto(Palette& pal, int first, int count, const Image& img);

}  // namespace datagen
