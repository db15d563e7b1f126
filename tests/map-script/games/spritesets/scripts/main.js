// Spritesets through the real driver: hero.rss is written by the test before
// the run; clone.rss and made.rss are read back by it afterwards.
function describe(s) {
    var directions = [];
    for (var d = 0; d < s.directions.length; ++d) {
        var frames = [];
        for (var f = 0; f < s.directions[d].frames.length; ++f)
            frames.push(s.directions[d].frames[f].index + "/" + s.directions[d].frames[f].delay);
        directions.push(s.directions[d].name + ":" + frames.join(","));
    }
    var b = s.base;
    return "[" + s.filename + "] " + s.images.length + " images of " + s.images[0].width + "x" + s.images[0].height +
           ", base " + [b.x1, b.y1, b.x2, b.y2].join(",") + ", " + directions.join(" ");
}

function game(parameters) {
    if (parameters == "zero width") CreateSpriteset(0, 16, 1, 1, 1);
    if (parameters == "bad index") {
        var broken = CreateSpriteset(16, 16, 1, 1, 1);
        broken.directions[0].frames[0].index = 1;
        broken.save("broken.rss");
    }
    var log = OpenLog("result.log");
    var made = CreateSpriteset(16, 16, 1, 1, 1);
    log.write("created: " + describe(made));

    var a = LoadSpriteset("hero.rss"), b = LoadSpriteset("hero.rss");
    log.write("loaded: " + describe(a));
    a.directions[0].frames[0].index = 1;
    log.write("second object: " + describe(b));

    // The clone's pixels come back from the driver's images.
    a.images[0] = b.images[1];
    a.directions[1].name = "down";
    var c = a.clone();
    log.write("clone: " + describe(c) + ", own images " + (c.images[0].spriteset === c));
    log.write("saved: " + c.save("clone.rss") + " " + made.save("made.rss") + " " + made.save("no/folder.rss"));
    Exit();
}
