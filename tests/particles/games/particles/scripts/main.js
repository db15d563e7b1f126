// A particle effect in a real game run: a parent at the centre of the screen
// with one adopted swarm of white sparks, updated, drawn and flipped for a
// few frames. The test reads result.log afterwards.
function lit(surface) {
    var inside = 0, outside = 0;
    for (var y = 0; y < surface.height; ++y)
        for (var x = 0; x < surface.width; ++x) {
            if (surface.getPixel(x, y).red == 0) continue;
            if (Math.abs(x - 80) <= 40 && Math.abs(y - 60) <= 40) ++inside; else ++outside;
        }
    return "inside " + (inside > 0) + " outside " + outside;
}

function game(parameters) {
    var fire = CreateParticleSystemParent();
    if (parameters == "cycle") fire.adopt(fire);
    var log = OpenLog("result.log");
    var black = CreateColor(0, 0, 0);
    var spark = CreateSurface(2, 2, CreateColor(255, 255, 255)).createImage();
    fire.body.x = 80;
    fire.body.y = 60;

    var sparks = CreateParticleSystemChild(50), births = 0, deaths = 0;
    sparks.swarm.renderer.texture = spark;
    sparks.initializer.setAgingParams({min: 0.1, max: 0.2});
    sparks.initializer.setPosParams({shape: PS_SHAPE_ELLIPSE, angle: {min: 0, max: 6.28}, a: {min: 0, max: 10},
                                     b: {min: 0, max: 10}});
    sparks.initializer.setVelParams({mode: PS_ORIENTATION_IMPLICIT, a: {min: 0.5, max: 1}, b: {min: 0.5, max: 1}});
    sparks.callback.on_birth = function(parent) { if (parent === fire) ++births; };
    sparks.callback.on_death = function(parent) { ++deaths; };
    fire.adopt(sparks);
    sparks.swarm.resize(-1);
    log.write("sparks: " + sparks.swarm.size() + " at " + sparks.body.x + "," + sparks.body.y + " births " + births);

    for (var frame = 0; frame < 20; ++frame) {
        Rectangle(0, 0, 160, 120, black);
        fire.update();
        fire.render();
        if (frame == 19) log.write("drawn: " + lit(GrabSurface(0, 0, 160, 120)));
        FlipScreen();
    }
    sparks.kill();
    for (var update = 0; update < 15 && births < 2; ++update) fire.update();
    log.write("revived: births " + births + " deaths " + deaths + " dead " + sparks.isDead() + " size " +
              fire.descendants.size() + " same " + (fire.descendants.get(sparks.id) === sparks));
    Exit();
}
