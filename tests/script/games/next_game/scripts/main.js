function game(parameters) {
    OpenLog("result.log").write("next_game: [" + parameters + "]");
}
