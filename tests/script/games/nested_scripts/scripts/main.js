var count = 0;

function game() {
    var log = OpenLog("result.log");
    RequireScript("counter.js");
    RequireScript("counter.js");
    log.write("require twice: " + count);

    count = 0;
    EvaluateScript("counter.js");
    EvaluateScript("counter.js");
    log.write("evaluate twice: " + count);

    count = 0;
    EvaluateScript("other_counter.js");
    RequireScript("other_counter.js");
    log.write("evaluate then require: " + count);

    log.write("values: " + EvaluateScript("value.js") + " " + RequireScript("value.js"));
    Exit();
}
