function game(parameters) {
    var log = OpenLog("result.log");
    log.write("[" + parameters + "] " + typeof parameters + " " + arguments.length);
    Exit();
}
