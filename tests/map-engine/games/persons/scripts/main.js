// The player's person walked by fed keys: "slide" walks north-west into a
// wall and along it; "talk" talks to a person twice and then walks into it
// ("padtalk": with the pad's A button as the talk button); "walk" stands
// in the open for a pad to walk. "destroy" destroys persons from inside the
// map and logs what their OnDestroy scripts see of the camera, the input and
// the followers.
var log, frames = 0;

function attachments(what) {
    var camera = IsCameraAttached() ? GetCameraPerson() : "none";
    var input = IsInputAttached() ? GetInputPerson() : "none";
    var leader = DoesPersonExist("f") ? GetPersonData("f").leader : "gone";
    log.write(what + ": camera " + camera + ", input " + input + ", f follows '" + leader + "'");
}

function destroyInMap() {
    CreatePerson("f", "walker.rss", false);
    FollowPerson("f", "hero", 2);
    CreatePerson("other", "walker.rss", false);
    SetPersonScript("hero", SCRIPT_ON_DESTROY, "attachments('hero OnDestroy')");
    attachments("before");
    DestroyPerson("hero");
    attachments("after");
    // The camera on a person after the one that goes stays on it.
    AttachCamera("other");
    AttachInput("other");
    SetPersonScript("f", SCRIPT_ON_DESTROY, "attachments('f OnDestroy')");
    DestroyPerson("f");
    attachments("after f");
    ExitMapEngine();
}

function game(parameters) {
    log = OpenLog("result.log");
    CreatePerson("hero", "walker.rss", false);
    AttachInput("hero");
    AttachCamera("hero");
    if (parameters == "destroy") {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "destroyInMap()");
        MapEngine("walk.rmp", 60);
        return;
    }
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
