var log;
function game(parameters) {
    log = OpenLog("result.log");
    SetDefaultMapScript(SCRIPT_ON_ENTER_MAP,
        "log.write('entered ' + GetCurrentMap() + ' layers ' + GetNumLayers() + ' tiles ' + GetNumTiles()); ExitMapEngine();");
    MapEngine("smoke.rmp", 60);
    log.write("returned " + IsMapEngineRunning());
}
