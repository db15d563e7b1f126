// The full-screen error of a game run: the error text in white on black,
// shown until a key is pressed. Keys pressed before it appeared and during
// its first second are ignored, so a player cannot skip it by accident; the
// key that ends it stays queued.
#pragma once

#include <string>

class CFont;

// font may be nullptr (no text is drawn, the screen still waits).
void ShowErrorScreen(const std::string& text, CFont* font);
