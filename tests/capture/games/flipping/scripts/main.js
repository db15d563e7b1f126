// Fills the screen with one colour and flips frames for three seconds, so
// that a screenshot request fed meanwhile is served by the frame flip.
function game() {
  var color = CreateColor(0, 128, 255);
  var start = GetTime();
  while (GetTime() - start < 3000) {
    Rectangle(0, 0, GetScreenWidth(), GetScreenHeight(), color);
    FlipScreen();
  }
}
