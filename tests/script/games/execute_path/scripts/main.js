// ExecuteGame takes the name of a folder under games/ only: "../startup"
// names the engine's startup folder, which holds a game.gdf of its own.
function game() {
    OpenLog("result.log").write("before");
    ExecuteGame("../startup");
    OpenLog("result.log").write("not reached");
}
