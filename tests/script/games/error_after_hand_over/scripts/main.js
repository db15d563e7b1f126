// Runs failing_game, whose error screen must end before this game runs again.
function game() {
    OpenLog("result.log").write("started");
    ExecuteGame("failing_game");
}
