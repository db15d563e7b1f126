// Rewritten by the test while the game runs.
function game() {
    console.log("version 1");
    while (true) FlipScreen();
}
