// What the backend asks of the page (web/library.js): the page's side of the browser backend.
#pragma once

#include <cstdint>

extern "C" {
// The next queued input event, or 0 when there is none. Its numbers go to values[0..3] and the
// text of a key press to text (UTF-8, at most textSize bytes with the final 0).
int binora_page_next_event(double* values, char* text, int textSize);
// Shows a 320 x 200 picture of red, green, blue, alpha bytes, with the pointer drawn in it at
// (x, y) when pointer is not 0. Only the rectangle x0..x1, y0..y1 differs from the picture shown
// before (none when x1 < x0).
void binora_page_present(const std::uint8_t* rgba, int pointer, int x, int y, int x0, int y0, int x1, int y1);
// The text screen: shown in text mode; its lines, each ended by a line feed.
void binora_page_text_mode(int on);
void binora_page_text(const char* lines);
// The game reads typed text (a name) or no longer: the page brings up its text field or puts it away.
void binora_page_text_input(int on);
// The program has ended: the page offers to play again.
void binora_page_ended();
// Gives the browser its turn for ms milliseconds, or less when the page's input comes meanwhile
// (suspended by Asyncify, resumed from one timer or from the input's handler).
void binora_page_sleep(double ms);
// The page's clock, performance.now().
double binora_page_now_ms();
// The test mode's virtual clock: the moment (ms) up to which the game may run, or -1 when the
// page runs on its own clock; and the time of day it starts at (hundredths).
double binora_page_virtual_limit_ms();
int binora_page_virtual_clock_start();
// The page learns how far the game has come at each of its waits: its clock, its ticks, whether
// it now waits for the virtual clock to move on, and whether its clock stands (a hidden tab).
void binora_page_report(double nowMs, double ticks, int waiting, int paused);
}
