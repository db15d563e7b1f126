function game() {
    var log = OpenLog("result.log");
    log.write("configuration: " + GetGlobalConfiguration(2) + " " + GetGlobalConfiguration(7) + " " +
              GetGlobalConfiguration(-5));
    var codes = [CreateStringFromCode(65), CreateStringFromCode(0), CreateStringFromCode(65 + 65536)];
    log.write("strings: [" + codes.join("][") + "] " + codes[1].length);
    log.write("version: " + GetVersion() + " " + GetVersionString());
    var games = GetGameList(), names = [];
    for (var i = 0; i < games.length; ++i) names.push(games[i].name + "/" + games[i].directory + "/" + games[i].author);
    log.write("games: " + names.join(", "));
    var t = GetTime();
    log.write("time: " + (typeof t) + " " + (GetTime() >= t));
    SetFrameRate(0);
    log.write("frame rate: " + GetFrameRate());
    SetFrameRate(60);
    var start = GetTime();
    for (var f = 0; f < 30; ++f) FlipScreen();
    var elapsed = GetTime() - start;
    log.write("30 frames at " + GetFrameRate() + " fps: " + (elapsed >= 483 ? "not early" : "early, " + elapsed + " ms"));
    Exit();
}
