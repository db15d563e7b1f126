// Names as a game written on Windows gives them: ".." out of resource
// folders that do not exist, backslashes, and folders in another letter
// case. The game makes its own files first.
function game() {
    var log = OpenLog("result.log");
    function note(what, value) { log.write(what + ": " + value); }

    note("save ../top.png", CreateSurface(3, 2, CreateColor(1, 2, 3)).save("../top.png"));
    note("load ../top.png", LoadSurface("../top.png").width);
    note("image ..\\top.png", LoadImage("..\\top.png").height);

    note("make Maps", CreateDirectory("Maps"));
    note("save ../maps/a.rss", CreateSpriteset(4, 5, 1, 1, 1).save("../Maps/a.rss"));
    note("load ../maps/a.rss", LoadSpriteset("../maps/a.rss").images[0].width);
    note("load ..\\MAPS\\a.rss", LoadSpriteset("..\\MAPS\\a.rss").images[0].height);

    var save = OpenFile("k.ini");
    save.write("level", "3");
    save.close();
    var raw = OpenRawFile("../save/k.ini");
    note("raw ../save/k.ini", CreateStringFromByteArray(raw.read(raw.getSize())).replace(/\n/g, "|"));
    raw.close();
    note("raw ..\\SAVE\\k.ini", OpenRawFile("..\\SAVE\\k.ini").getSize());

    note("folders", GetDirectoryList().join(","));
    note("exact file case", LoadSurface("../TOP.png"));
}
