// The player's person walked by fed keys: "slide" walks north-west into a
// wall and along it; "talk" talks to a person twice and then walks into it
// ("padtalk": with the pad's A button as the talk button); "walk" stands
// in the open for a pad to walk.
var log, frames = 0;

function game(parameters) {
    log = OpenLog("result.log");
    CreatePerson("hero", "walker.rss", false);
    AttachInput("hero");
    AttachCamera("hero");
    if (parameters == "slide") {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "SetPersonXYFloat('hero', 80, 60)");
    } else if (parameters == "walk") {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "SetPersonXYFloat('hero', 80, 100)");
    } else {
        if (parameters == "padtalk") SetTalkActivationButton(0);
        CreatePerson("npc", "walker.rss", false);
        SetPersonScript("npc", SCRIPT_ON_ACTIVATE_TALK, "log.write('talk ' + GetCurrentPerson())");
        SetPersonScript("npc", SCRIPT_ON_ACTIVATE_TOUCH, "log.write('touch ' + GetCurrentPerson())");
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP,
            "SetPersonXYFloat('hero', 40, 100); SetPersonDirection('hero', 'east'); SetPersonXYFloat('npc', 56, 100)");
    }
    SetUpdateScript("if (++frames > 900) { log.write('timeout'); ExitMapEngine(); }");
    MapEngine("walk.rmp", 60);
    log.write("at " + GetPersonX("hero") + "," + GetPersonY("hero") + " facing " + GetPersonDirection("hero"));
}
