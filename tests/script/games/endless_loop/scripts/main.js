// Runs a loop of plain script that only the end of the program stops in
// time: in an evaluated script, two evaluations deep, or in a script that an
// argument's conversion evaluates. The parameters text names the place.
function game(where) {
    var log = OpenLog("result.log");
    log.write("spinning");
    if (where === "conversion") {
        SetFrameRate({valueOf: function () { EvaluateScript("spin.js"); return 0; }});
    } else {
        EvaluateScript(where === "deep" ? "deeper.js" : "spin.js");
    }
    log.write("loop ended");
}
