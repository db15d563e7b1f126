// Hands over to the game in the folder next_game; when that one ends, this
// game starts again with its first parameters.
function game(parameters) {
    OpenLog("result.log").write("hand_over: [" + parameters + "]");
    ExecuteGame("next_game");
    OpenLog("result.log").write("not reached");
}
