// Shows the keys the game receives, and a value the console can read.
var answer = 41;
function game() {
    console.log("ready");
    var start = GetTime();
    while (GetTime() - start < 4000) {
        while (AreKeysLeft()) console.log("key " + GetKey());
        FlipScreen();
    }
    console.log("answer " + answer);
}
