// Maps whose names, tilesets and music lead through a symbolic link out of
// the game folder; the test chooses the case by the parameters text and
// reads result.log. A map that loads notes "entered" and the music it got.
var log;

function entered() {
    log.write("entered, music type " + GetMapMusicType());
    ExitMapEngine();
}

var cases = {
    "save": function () {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP,
            "log.write('inside: ' + GetMapEngine().save('copy.rmp'));" +
            "log.write('outside: ' + GetMapEngine().save('../link/written.rmp'));" +
            "ExitMapEngine();");
        MapEngine("plain.rmp", 60);
    },
    "tileset": function () { MapEngine("linked_tileset.rmp", 60); },
    "playlist": function () { MapEngine("linked_playlist.rmp", 60); },
    "playlist entry": function () { MapEngine("linked_entry.rmp", 60); },
    "plain playlist": function () { MapEngine("plain_playlist.rmp", 60); },
};

function game(parameters) {
    log = OpenLog("result.log");
    SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "entered()");
    cases[parameters]();
    log.write("returned");
}
