// Saves that have to survive the end of the program: a raw file still open
// when the window is closed, and saves repeated until the engine is killed.
// The parameters text names the case; what the game sees goes to
// logs/result.log.
var log;

function say(text) { log.write(text); }

function text(array) { return "[" + CreateStringFromByteArray(array) + "]"; }

// A picture whose PNG does not compress away.
function NoiseSurface(seed) {
    var surface = CreateSurface(128, 128, CreateColor(0, 0, 0));
    for (var y = 0; y < 128; ++y) {
        for (var x = 0; x < 128; ++x) {
            seed = (Math.imul(seed, 1103515245) + 12345) | 0;
            surface.setPixel(x, y, CreateColor(seed & 255, (seed >>> 8) & 255, (seed >>> 16) & 255));
        }
    }
    return surface;
}

function Sprites(name) {
    var spriteset = CreateSpriteset(32, 32, 16, 2, 2);
    spriteset.directions[0].name = name;
    return spriteset;
}

// Two versions of a raw file, a PNG and a spriteset.
var versions;

function MakeVersions() {
    versions = [];
    for (var v = 0; v < 2; ++v) {
        var letter = v == 0 ? "a" : "b";
        versions.push({
            bytes: CreateByteArrayFromString(letter.repeat(65536)),
            surface: NoiseSurface(v + 1),
            spriteset: Sprites(letter),
        });
    }
}

function SaveAll(v, name) {
    var raw = OpenRawFile(name + ".bin", true);
    for (var i = 0; i < 8; ++i) raw.write(versions[v].bytes);
    raw.close();
    versions[v].surface.save(name + ".png");
    versions[v].spriteset.save(name + ".rss");
}

var cases = {
    open_at_exit: function () {
        say("listed: " + GetFileList("other").sort().join(","));
        var file = OpenRawFile("journal.txt", true);
        file.write(CreateByteArrayFromString("first part, "));
        file.setPosition(0);
        say("read back: " + text(file.read(5)) + " size " + file.getSize());
        file.setPosition(file.getSize());
        file.write(CreateByteArrayFromString("second part"));
        say("on disk meanwhile: " + text(OpenRawFile("journal.txt").read(100)));
        say("listed while open: " + GetFileList("other").sort().join(","));
        say("waiting for the window to close");
        while (true) FlipScreen();
    },
    // The first pass leaves its file open and restarts the game: ending the
    // run finalizes the raw file object, which commits the file.
    restart_with_file_open: function () {
        var done = OpenFile("passes.sav");
        var pass = done.read("passes", 0) + 1;
        done.write("passes", pass);
        done.close();
        if (pass == 1) {
            OpenRawFile("pass.txt", true).write(CreateByteArrayFromString("written by the first pass"));
            say("first pass");
            RestartGame();
        } else {
            say("second pass reads: " + text(OpenRawFile("pass.txt").read(100)));
        }
    },
    // The reference copies first, then the same files again and again until
    // the engine is killed.
    saving_loop: function () {
        CreateDirectory("images");
        CreateDirectory("spritesets");
        MakeVersions();
        SaveAll(0, "version0");
        SaveAll(1, "version1");
        SaveAll(0, "loop");
        say("saving");
        for (var v = 1; ; v ^= 1) SaveAll(v, "loop");
    },
    // Run under a file size limit of 1 MiB: the write fails as on a full
    // disk, which stops the script with its message.
    past_size_limit: function () {
        var raw = OpenRawFile("big.bin", true);
        say("writing");
        raw.write(CreateByteArray(3000000));
        say("written");
    },
    save_once: function () {
        MakeVersions();
        SaveAll(1, "loop");
        say("listed: " + GetFileList("other").sort().join(",") + " " + GetFileList("images").sort().join(","));
    },
};

function game(which) {
    log = OpenLog("result.log");
    cases[which]();
    Exit();
}
