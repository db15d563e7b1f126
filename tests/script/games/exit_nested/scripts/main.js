var log;

function game() {
    log = OpenLog("result.log");
    log.write("before");
    EvaluateScript("inner.js");
    log.write("after inner");
}
