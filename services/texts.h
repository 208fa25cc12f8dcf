// Every text the game draws, in Greek and in English, and the language it speaks. The Greek texts
// are the game's own; the English ones stand in the same places and colours, each laid out to fit
// (centred where the Greek one is centred).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/language.h"

namespace binora {

using platform::Language;

// One run of text on a screen, in code page 737 bytes (English text is plain ASCII).
struct PageText {
  std::int16_t X, Y;
  std::uint8_t Colour;
  std::string_view Text;
};

struct GameTexts {
  std::span<const PageText> Title;  // over the title page's tiles, in drawing order

  PageText MenuHeading;
  std::array<std::string_view, 6> MenuButtons;  // 1 start .. 5 exit, at x 280; [0] is no button

  // The game screen: its three buttons and the status line's labels.
  PageText GameMenu, GameExit, GameHelp, GameTime, GameScore, GameLives, GameLevel;
  PageText Pause;

  PageText ChooseDifficulty;
  std::array<std::string_view, 3> Difficulties;  // easy, normal, hard, at x 106 in their buttons

  // The level start page: "Level" before the level's number (x 160), the time before its
  // seconds (x 168) and the unit after them.
  PageText LevelWord, LevelTime, LevelSeconds, PressKey;
  std::array<PageText, 4> Level50;
  std::array<PageText, 3> LifeLost;
  std::array<PageText, 4> GameOver;

  PageText MenuQuestion, ExitQuestion, Yes, No;
  // The keys that answer a question: the first yes key is also what a click on the yes button
  // leaves as the last key.
  std::string_view YesKeys, NoKeys;

  PageText ScoreHeading, GoodScore, AskName;
  std::array<PageText, 3> ScoreWriteError;

  std::span<const PageText> Instructions, Information;
};

struct TextsState {
  Language Spoken = Language::Greek;  // chosen before the start; a reset brings back Greek
  void Reset() { *this = TextsState{}; }
};
extern TextsState texts;

// The texts of the language the game speaks now, or of the one asked for.
const GameTexts& Texts();
const GameTexts& TextsFor(Language language);

void DrawPageText(const PageText& text);
void DrawPageTexts(std::span<const PageText> texts);

// Whether a key (a command key, services/command_keys.h) answers a question yes or no.
bool IsYesKey(std::uint8_t key);
bool IsNoKey(std::uint8_t key);

}  // namespace binora
