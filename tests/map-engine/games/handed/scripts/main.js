// The game the basics game hands over to from inside the map engine.
function game(parameters) {
    OpenLog("result.log").write("handed [" + parameters + "]");
}
