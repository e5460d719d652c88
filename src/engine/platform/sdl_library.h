#pragma once
// The window and font libraries (SDL2, SDL2_ttf), loaded the first time the engine calls
// one of their functions instead of when the program starts. Debian's window library
// binds the display servers, sound servers and their helpers directly, about fifty
// libraries that a run without a window (headless, graph; lint until it measures a
// line) never uses, and mapping them was most of such a run's start.
//
// The engine and its tests call the functions by their own names, as the headers
// declare them: sdl_library.cpp defines each one, and its first call opens the library
// and resolves them all. When a library is missing or lacks a function, each call
// answers as the library does on failure (null, -1, false, nothing done) and
// SDL_GetError() (so TTF_GetError()) says which library is missing; nothing crashes.
// The window and the offscreen painter ask first and say so.
#include <string>

namespace engine {

// Whether the window library (SDL2) loads, opening it on the first call; when it
// does not, `why` says which library is missing and why.
bool windowLibraryLoaded(std::string* why = nullptr);

// Tests: the sonames opened instead (an empty one keeps the real), to see what a player
// with a library missing sees. False once that library has been opened.
bool replaceWindowLibrariesForTesting(const std::string& window, const std::string& font);

} // namespace engine
