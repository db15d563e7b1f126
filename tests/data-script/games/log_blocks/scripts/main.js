// Writes three nested blocks to logs/blocks.log and checks that each line
// reaches the disk at once; every run appends.
function game() {
    var log = OpenLog("blocks.log");
    log.write("start");
    log.beginBlock("outer");
    log.beginBlock("middle");
    log.beginBlock("inner");
    log.write("deep");
    // Each line is on the disk as soon as it is written.
    OpenRawFile("probe", true).close();
    var written = CreateStringFromByteArray(OpenRawFile("../logs/blocks.log").read(100000));
    log.write("on disk: " + (written.lastIndexOf(" --       deep") > written.lastIndexOf("Log opened")));
    log.endBlock();
    log.endBlock();
    log.endBlock();
    log.endBlock();
    log.write("end");
    Exit();
}
