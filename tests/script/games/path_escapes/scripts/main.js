// The test links this game's folders images, fonts, windowstyles,
// spritesets, save and other, and a folder out, to a folder outside the
// game. No file function may read, write, remove, rename or list anything
// through them.
function game() {
    var log = OpenLog("result.log");
    function note(what, value) { log.write(what + ": " + value); }
    note("surface.save", CreateSurface(2, 2, CreateColor(1, 2, 3)).save("s.png"));
    note("font.save", GetSystemFont().save("f.rfn"));
    note("windowstyle.save", GetSystemWindowStyle().save("w.rws"));
    note("spriteset.save", CreateSpriteset(4, 4, 1, 1, 1).save("a.rss"));
    note("CreateDirectory", CreateDirectory("~/out/made"));
    note("RemoveDirectory", RemoveDirectory("~/out/empty"));
    note("RemoveFile", RemoveFile("~/out/secret.txt"));
    note("Rename out", Rename("~/out/secret.txt", "~/stolen.txt"));
    note("Rename in", Rename("~/mine.txt", "~/out/planted.txt"));
    note("GetFileList", GetFileList("~/out").length);
    note("GetDirectoryList", GetDirectoryList("out").length);
    var file = OpenFile("secret.txt");
    note("OpenFile keys", file.getNumKeys());
    file.write("planted", "1");
    file.close();
    OpenRawFile("secret.txt");
}
