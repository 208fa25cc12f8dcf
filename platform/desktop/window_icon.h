// The window's icon, from the icons that ship with the game.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::desktop {

// Reads a PNG as a 32-bit RGBA surface, or null when it cannot be read.
SDL_Surface* LoadIconSurface(const std::string& path);

// Gives the window the game's icon: the first of the icons beside the program (the build tree)
// or in the installed icon theme that reads. Without one the window keeps the system's.
void SetGameIcon(SDL_Window* window);

}  // namespace platform::desktop
