// The developer console: an overlay over the game, opened and closed with the
// key left of 1 (KEY_TILDE), that shows the last lines printed and evaluates
// a typed line of JavaScript in the game's global scope, printing the
// result. It exists in developer mode only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

// Installs the console (called when developer mode starts).
void StartDeveloperConsole();

// The window's events go here first; true when the console took the event
// (the game does not see it). Without developer mode it takes nothing.
bool HandleDeveloperConsoleEvent(const SDL_Event& event);

// What evaluates a typed line: the game run that is in progress sets it
// (an empty function when none runs). true with the value's text, or false
// with the error.
using ConsoleEvaluator = std::function<bool(const std::string& line, std::string* result)>;
void SetConsoleEvaluator(ConsoleEvaluator evaluator);

bool IsDeveloperConsoleOpen();
