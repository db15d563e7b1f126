// Exit in the main script ends the run: game is never called.
OpenLog("result.log").write("main script");
Exit();

function game() {
    OpenLog("result.log").write("game called");
}
