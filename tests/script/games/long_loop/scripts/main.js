// Millions of iterations run to their end; then a loop that never ends keeps
// the window responsive until the input feed closes it.
function game() {
    var log = OpenLog("result.log");
    var sum = 0;
    for (var i = 0; i < 5000000; ++i) {
        var item = {value: i};
        sum += item.value & 1;
    }
    log.write("finished: " + sum);
    for (;;) {
        var more = {value: sum};
    }
}
