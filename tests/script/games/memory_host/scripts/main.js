// Hands over to memory_bomb once; when its error screen has ended on a key,
// this game runs again, says so and ends the program.
function game() {
    var log = OpenLog("result.log");
    var file = OpenFile("runs.ini");
    var runs = file.read("runs", 0);
    file.write("runs", runs + 1);
    file.close();
    if (runs > 0) {
        log.write("back");
        Exit();
    }
    log.write("started");
    ExecuteGame("memory_bomb");
}
