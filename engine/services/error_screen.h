// The full-screen error of a game run: the error text in white on black,
// shown until a key is pressed. Keys pressed before it appeared and during
// its first second are ignored, so a player cannot skip it by accident; the
// key that ends it stays queued. Where nobody can press a key (an unattended
// run whose fed input is used up, no display and no fed input) it ends after
// that first second; in developer mode it also ends when the game's files
// change (the game then restarts).
#pragma once

#include <string>

class CFont;

// font may be nullptr (no text is drawn, the screen still waits).
void ShowErrorScreen(const std::string& text, CFont* font);

// As much of an error text as the screen can show: at most one byte for each
// pixel of the screen, since every line is at least a pixel high and every
// character that shows at least a pixel wide. A huge text (a script's own
// message) then costs the screen no more than it can draw.
std::string ErrorScreenText(const std::string& text);
