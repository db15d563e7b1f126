// Every run writes two entries and restarts; the input feed ends the program.
OpenLog("result.log").write("main script");

function game() {
    OpenLog("result.log").write("game");
    RestartGame();
    OpenLog("result.log").write("not reached");
}
