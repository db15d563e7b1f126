var depth = 0;
var log;

function game() {
    log = OpenLog("result.log");
    EvaluateScript("self.js");
    log.write("not reached");
}
