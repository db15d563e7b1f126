// The hero is not part of the map; the map's own person reports each time it
// is made. The test rewrites the map file after the first report.
var made = 0;
function game() {
    CreatePerson("hero", "walker.rss", false);
    AttachCamera("hero");
    SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "console.log('entered'); SetPersonX('hero', 50); SetPersonY('hero', 40); SetPersonValue('hero', 'mood', 'kept');");
    MapEngine("room.rmp", 60);
}
