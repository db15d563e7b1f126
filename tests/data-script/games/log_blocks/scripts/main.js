// Writes three nested blocks to logs/blocks.log; every run appends.
function game() {
    var log = OpenLog("blocks.log");
    log.write("start");
    log.beginBlock("outer");
    log.beginBlock("middle");
    log.beginBlock("inner");
    log.write("deep");
    log.endBlock();
    log.endBlock();
    log.endBlock();
    log.endBlock();
    log.write("end");
    Exit();
}
