// A white screen for a few seconds, with a line printed for the console.
function game() {
    var white = CreateColor(255, 255, 255);
    console.log("drawn in white");
    var start = GetTime();
    while (GetTime() - start < 3000) {
        Rectangle(0, 0, GetScreenWidth(), GetScreenHeight(), white);
        FlipScreen();
    }
}
