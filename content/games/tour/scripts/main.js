// The drawing tour: one screen per family of drawing calls. Each screen is
// an entry of SCREENS with a title, the calls it shows (listed at the foot
// of the screen) and a draw function that gets the free area of the screen
// and a frame counter for the moving parts. An optional prepare function
// runs once, the first time the screen is shown, for work that need not be
// repeated every frame (building surfaces and images).
//
// Keys: Right, Down, Enter or Space show the next screen; Left, Up or
// Backspace the one before; Escape leaves. Next on the last screen leaves
// too.

var WHITE = CreateColor(255, 255, 255);
var BLACK = CreateColor(0, 0, 0);
var GREY = CreateColor(150, 160, 196);
var PALE = CreateColor(208, 214, 236);
var YELLOW = CreateColor(255, 224, 96);
var RED = CreateColor(224, 64, 64);
var GREEN = CreateColor(80, 200, 96);
var BLUE = CreateColor(72, 112, 232);
var ORANGE = CreateColor(240, 150, 48);
var PURPLE = CreateColor(168, 88, 216);
var CYAN = CreateColor(64, 208, 220);
var BACKDROP_TOP = CreateColor(24, 28, 56);
var BACKDROP_BOTTOM = CreateColor(6, 6, 14);

var font = GetSystemFont();
var style = GetSystemWindowStyle();
var LINE = font.getHeight();

// --- Small helpers shared by every screen ---------------------------------

function label(x, y, text, color) {
  font.setColorMask(color || PALE);
  font.drawText(x, y, text);
}

// A label centred under a shape whose centre is x.
function caption(x, y, text) {
  label(x - Math.floor(font.getStringWidth(text) / 2), y, text, GREY);
}

// Evenly spaced column centres across the area.
function columns(area, count) {
  var centres = [];
  for (var i = 0; i < count; ++i) centres.push(area.x + Math.floor((i + 0.5) * area.w / count));
  return centres;
}

// A number with at most two decimals, for labels.
function short(number) {
  return String(Math.round(number * 100) / 100);
}

// A picture of a gem on a transparent surface: used wherever a screen needs
// something to blit, rotate or filter.
function makeGem(size) {
  var gem = CreateSurface(size, size, CreateColor(0, 0, 0, 0));
  var r = Math.floor(size / 2) - 1;
  gem.gradientCircle(r + 1, r + 1, r, CreateColor(255, 250, 210), CreateColor(40, 120, 210), 1);
  gem.outlinedCircle(r + 1, r + 1, r, CreateColor(20, 40, 90), 1);
  gem.filledCircle(Math.floor(size / 3), Math.floor(size / 3), Math.max(1, Math.floor(size / 10)), WHITE);
  return gem;
}

// A checker board, so that transparency and blending are easy to see.
function checkerSurface(w, h, cell) {
  var surface = CreateSurface(w, h, CreateColor(90, 90, 110));
  for (var y = 0; y < h; y += cell)
    for (var x = (y / cell) % 2 * cell; x < w; x += 2 * cell)
      surface.rectangle(x, y, cell, cell, CreateColor(170, 170, 190));
  return surface;
}

// --- The screens ------------------------------------------------------------

var SCREENS = [
  {
    title: "Points and lines",
    calls: ["Point", "PointSeries", "Line", "GradientLine", "LineSeries"],
    draw: function (a, t) {
      var c = columns(a, 4);
      // A field of points placed by a simple generator that repeats each frame.
      var seed = 7;
      for (var i = 0; i < 120; ++i) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        var px = a.x + seed % Math.floor(a.w / 4 - 8);
        var py = a.y + 4 + Math.floor(seed / 65536) % (a.h / 2 - 24);
        Point(px, py, (i + t / 8) % 5 < 1 ? YELLOW : WHITE);
      }
      caption(c[0], a.y + a.h / 2 - 14, "Point");
      // A sine wave as one series of points.
      var wave = [];
      for (var x = 0; x < a.w / 4 - 16; ++x)
        wave.push({ x: c[1] - a.w / 8 + 8 + x, y: a.y + a.h / 4 + Math.round(Math.sin((x + t) / 9) * 30) });
      PointSeries(wave, CYAN);
      caption(c[1], a.y + a.h / 2 - 14, "PointSeries");
      // A fan of lines, and a gradient line.
      for (var k = 0; k < 12; ++k) {
        var angle = k * Math.PI / 22 + 0.2;
        Line(c[2] - 40, a.y + a.h / 2 - 24, c[2] - 40 + Math.round(Math.cos(angle) * 90),
             a.y + a.h / 2 - 24 - Math.round(Math.sin(angle) * 90), k % 2 ? ORANGE : WHITE);
      }
      caption(c[2], a.y + a.h / 2 - 14, "Line");
      GradientLine(c[3] - 40, a.y + 10, c[3] + 40, a.y + a.h / 2 - 30, RED, BLUE);
      GradientLine(c[3] - 40, a.y + a.h / 2 - 30, c[3] + 40, a.y + 10, YELLOW, GREEN);
      caption(c[3], a.y + a.h / 2 - 14, "GradientLine");
      // One set of points drawn as the three kinds of line series.
      /** @type {[number, string][]} */
      var kinds = [[LINE_MULTIPLE, "LINE_MULTIPLE"], [LINE_STRIP, "LINE_STRIP"], [LINE_LOOP, "LINE_LOOP"]];
      var lc = columns(a, 3);
      for (var j = 0; j < 3; ++j) {
        var top = a.y + a.h / 2 + 8;
        var points = [{ x: lc[j] - 50, y: top + 50 }, { x: lc[j] - 25, y: top }, { x: lc[j], y: top + 50 },
                      { x: lc[j] + 25, y: top }, { x: lc[j] + 50, y: top + 50 }, { x: lc[j], y: top + 70 }];
        LineSeries(points, [GREEN, YELLOW, PURPLE][j], kinds[j][0]);
        caption(lc[j], top + 78, "LineSeries " + kinds[j][1]);
      }
    }
  },
  {
    title: "Bezier curves",
    calls: ["BezierCurve (start, control, end)", "BezierCurve (start, control, end, second control)"],
    draw: function (a, t) {
      var c = columns(a, 2);
      var sway = Math.round(Math.sin(t / 30) * 60);
      var top = a.y + 20, bottom = a.y + a.h - 40;
      // Quadratic: three points after colour and step.
      var q = [c[0] - 90, bottom, c[0] + sway, top, c[0] + 90, bottom];
      BezierCurve(YELLOW, 0.002, q[0], q[1], q[2], q[3], q[4], q[5]);
      // Cubic: a fourth point makes it one; it is the second control point,
      // the end point stays third.
      var k = [c[1] - 90, bottom, c[1] - 60 + sway, top, c[1] + 90, bottom, c[1] + 60 - sway, top];
      BezierCurve(CYAN, 0.002, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
      // The control points joined in the order of the curve.
      var polygons = [[0, 1, 2], [0, 1, 3, 2]];
      var pts = [q, k];
      for (var i = 0; i < 2; ++i) {
        var series = [];
        for (var n = 0; n < polygons[i].length; ++n) {
          var at = polygons[i][n] * 2;
          series.push({ x: pts[i][at], y: pts[i][at + 1] });
          FilledCircle(pts[i][at], pts[i][at + 1], 3, RED);
        }
        LineSeries(series, GREY, LINE_STRIP);
      }
      caption(c[0], a.y + a.h - 24, "BezierCurve(color, step, x1..y3)");
      caption(c[1], a.y + a.h - 24, "BezierCurve(color, step, x1..y4)");
    }
  },
  {
    title: "Triangles and polygons",
    calls: ["Triangle", "GradientTriangle", "Polygon", "PolygonCollision"],
    draw: function (a, t) {
      var c = columns(a, 3);
      var mid = a.y + 70;
      Triangle(c[0] - 50, mid + 40, c[0], mid - 50, c[0] + 50, mid + 40, ORANGE);
      caption(c[0], mid + 48, "Triangle");
      GradientTriangle(c[1] - 50, mid + 40, c[1], mid - 50, c[1] + 50, mid + 40, RED, GREEN, BLUE);
      caption(c[1], mid + 48, "GradientTriangle");
      // A five-pointed star as one polygon.
      var star = [];
      for (var i = 0; i < 10; ++i) {
        var r = i % 2 ? 20 : 50;
        var angle = i * Math.PI / 5 - Math.PI / 2 + t / 90;
        star.push({ x: c[2] + Math.round(Math.cos(angle) * r), y: mid + Math.round(Math.sin(angle) * r) });
      }
      Polygon(star, YELLOW);
      caption(c[2], mid + 48, "Polygon");
      // A triangle sliding over a square; PolygonCollision tells whether a
      // corner of one lies inside the other.
      var square = [{ x: 0, y: 0 }, { x: 60, y: 0 }, { x: 60, y: 60 }, { x: 0, y: 60 }];
      var tri = [{ x: 0, y: 0 }, { x: 40, y: 50 }, { x: -40, y: 50 }];
      var sx = a.x + a.w / 2 - 30, sy = a.y + a.h - 90;
      var tx = sx + 30 + Math.round(Math.sin(t / 40) * 110), ty = sy - 10;
      var hit = PolygonCollision(square, tri, sx, sy, tx, ty);
      Polygon(square, hit ? RED : BLUE, 0, sx, sy);
      Polygon(tri, CreateColor(255, 255, 255, 160), 0, tx, ty);
      label(a.x + 8, sy + 20, "PolygonCollision: " + hit, hit ? YELLOW : PALE);
    }
  },
  {
    title: "Rectangles",
    calls: ["Rectangle", "OutlinedRectangle", "GradientRectangle"],
    draw: function (a, t) {
      var c = columns(a, 3);
      var top = a.y + 16;
      Rectangle(c[0] - 50, top, 100, 70, GREEN);
      Rectangle(c[0] - 30, top + 30, 100, 70, CreateColor(240, 80, 80, 128));
      caption(c[0], top + 110, "Rectangle");
      caption(c[0], top + 110 + LINE, "opaque, then alpha 128");
      OutlinedRectangle(c[1] - 50, top, 100, 100, WHITE);
      OutlinedRectangle(c[1] - 36, top + 14, 72, 72, ORANGE, 4);
      OutlinedRectangle(c[1] - 16, top + 34, 32, 32, CYAN, 16);
      caption(c[1], top + 110, "OutlinedRectangle");
      caption(c[1], top + 110 + LINE, "size 1, 4 and 16");
      GradientRectangle(c[2] - 50, top, 100, 100, RED, YELLOW, BLUE, GREEN);
      caption(c[2], top + 110, "GradientRectangle");
      // A bar that grows and shrinks.
      var w = Math.round((Math.sin(t / 25) + 1) / 2 * (a.w - 40));
      OutlinedRectangle(a.x + 20, a.y + a.h - 40, a.w - 40, 16, GREY);
      GradientRectangle(a.x + 21, a.y + a.h - 39, Math.max(0, w - 2), 14, BLUE, CYAN, CYAN, BLUE);
    }
  },
  {
    title: "Circles and ellipses",
    calls: ["OutlinedCircle", "FilledCircle", "GradientCircle", "OutlinedEllipse", "FilledEllipse"],
    draw: function (a, t) {
      var c = columns(a, 3);
      var row1 = a.y + 50, row2 = a.y + 170;
      OutlinedCircle(c[0] - 22, row1, 34, WHITE);
      OutlinedCircle(c[0] + 22, row1, 34, YELLOW, 1);
      caption(c[0], row1 + 44, "OutlinedCircle (antialias 0, 1)");
      FilledCircle(c[1] - 22, row1, 34, GREEN);
      FilledCircle(c[1] + 22, row1, 34, CreateColor(72, 112, 232, 180), 1);
      caption(c[1], row1 + 44, "FilledCircle");
      GradientCircle(c[2], row1, 40, WHITE, PURPLE, 1);
      caption(c[2], row1 + 44, "GradientCircle");
      // The ellipses breathe by up to STRETCH pixels; each caption sits below
      // the lowest its ellipse ever reaches.
      var STRETCH = 30;
      var stretch = Math.round(Math.sin(t / 30) * STRETCH);
      OutlinedEllipse(a.x + a.w / 3, row2, 70 + stretch, 40 - stretch / 2, CYAN);
      caption(a.x + a.w / 3, row2 + 40 + STRETCH / 2 + 3, "OutlinedEllipse");
      FilledEllipse(a.x + 2 * a.w / 3 + 20, row2, 40 - stretch / 2, 50 + stretch / 2, ORANGE);
      caption(a.x + 2 * a.w / 3 + 20, row2 + 50 + STRETCH / 2 + 3, "FilledEllipse");
    }
  },
  {
    title: "Rectangles with a round hole",
    calls: ["OutlinedComplex", "FilledComplex", "GradientComplex"],
    draw: function (a, t) {
      var c = columns(a, 3);
      var top = a.y + 30, size = 110;
      OutlinedComplex(c[0] - size / 2, top, size, size, c[0], top + size / 2, 40, BLUE, 1);
      caption(c[0], top + size + 8, "OutlinedComplex");
      // A turning sector, like a radar screen.
      var angle = (t / 40) % (2 * Math.PI);
      FilledComplex(c[1] - size / 2, top, size, size, c[1], top + size / 2, 45, angle, 0.5, 1,
                    CreateColor(20, 60, 30), GREEN);
      caption(c[1], top + size + 8, "FilledComplex");
      GradientComplex(c[2] - size / 2, top, size, size, c[2], top + size / 2, 45, angle, 1.2, 0,
                      CreateColor(60, 20, 40), YELLOW, RED);
      caption(c[2], top + size + 8, "GradientComplex");
      label(a.x + 8, top + size + 30, "sector angle " + short(angle) + " rad; the third leaves the rest of the circle empty");
    }
  },
  {
    title: "Clipping and colour masks",
    calls: ["SetClippingRectangle", "GetClippingRectangle", "ApplyColorMask"],
    draw: function (a, t) {
      var full = GetClippingRectangle();
      // A window onto a pattern: only what lies inside the clipping
      // rectangle is drawn.
      var cx = a.x + 20 + Math.round((Math.sin(t / 35) + 1) / 2 * (a.w / 2 - 140));
      SetClippingRectangle(cx, a.y + 20, 120, 90);
      for (var i = 0; i < 14; ++i) FilledCircle(a.x + 20 + i * 18, a.y + 65, 14, i % 2 ? ORANGE : CYAN);
      var clip = GetClippingRectangle();
      SetClippingRectangle(full.x, full.y, full.width, full.height);
      OutlinedRectangle(clip.x - 1, clip.y - 1, clip.width + 2, clip.height + 2, GREY);
      label(a.x + 8, a.y + 120, "clip: x " + clip.x + ", y " + clip.y + ", " + clip.width + " x " + clip.height);
      // ApplyColorMask covers the whole clipping rectangle: here a panel.
      var px = a.x + a.w / 2 + 20, py = a.y + 20;
      GradientRectangle(px, py, a.w / 2 - 40, 90, RED, YELLOW, GREEN, BLUE);
      SetClippingRectangle(px, py, (a.w / 2 - 40) / 2, 90);
      ApplyColorMask(CreateColor(0, 0, 0, 160));
      SetClippingRectangle(full.x, full.y, full.width, full.height);
      label(px, py + 100, "left half clipped, then");
      label(px, py + 100 + LINE, "ApplyColorMask(black, alpha 160)");
      label(a.x + 8, a.y + 150, "restored: " + GetClippingRectangle().width + " x " + GetClippingRectangle().height);
    }
  },
  {
    title: "Colours",
    calls: ["CreateColor", "BlendColors", "BlendColorsWeighted", "color.toJSON"],
    draw: function (a, t) {
      var left = [RED, YELLOW, GREEN, CYAN];
      var right = [BLUE, PURPLE, WHITE, BLACK];
      var y = a.y + 8;
      for (var i = 0; i < 4; ++i) {
        var mixed = BlendColors(left[i], right[i]);
        Rectangle(a.x + 10, y, 40, 24, left[i]);
        Rectangle(a.x + 56, y, 40, 24, mixed);
        Rectangle(a.x + 102, y, 40, 24, right[i]);
        label(a.x + 150, y + 6, mixed.toJSON());
        y += 30;
      }
      caption(a.x + 76, y, "BlendColors(a, b)");
      // A weighted blend sliding from one colour to the other.
      var w = (Math.sin(t / 30) + 1) / 2;
      var steps = 16;
      for (var s = 0; s < steps; ++s) {
        var c = BlendColorsWeighted(ORANGE, BLUE, steps - 1 - s, s);
        Rectangle(a.x + 10 + s * 24, y + 24, 22, 22, c);
      }
      var live = BlendColorsWeighted(ORANGE, BLUE, 1 - w, w);
      Rectangle(a.x + 10, y + 54, 60, 22, live);
      label(a.x + 80, y + 58, "BlendColorsWeighted(orange, blue, " + short(1 - w) + ", " + short(w) + ")");
      label(a.x + 10, y + 84, "channels: red " + live.red + ", green " + live.green + ", blue " + live.blue +
            ", alpha " + live.alpha);
    }
  },
  {
    title: "Blend modes of surfaces",
    calls: ["CreateSurface", "surface.setBlendMode", "surface.gradientRectangle", "surface.rectangle", "surface.blit"],
    prepare: function (a) {
      var names = ["BLEND", "REPLACE", "RGB_ONLY", "ALPHA_ONLY", "ADD", "SUBTRACT", "MULTIPLY", "AVERAGE", "INVERT"];
      var modes = [BLEND, REPLACE, RGB_ONLY, ALPHA_ONLY, ADD, SUBTRACT, MULTIPLY, AVERAGE, INVERT];
      this.tiles = [];
      this.board = checkerSurface(96, 52, 8);
      for (var i = 0; i < modes.length; ++i) {
        var s = CreateSurface(96, 52, CreateColor(0, 0, 0, 0));
        s.gradientRectangle(0, 0, 96, 52, RED, GREEN, BLUE, CreateColor(240, 240, 240));
        s.setBlendMode(modes[i]);
        s.rectangle(16, 12, 64, 28, CreateColor(255, 200, 40, 160));
        s.setBlendMode(BLEND);
        this.tiles.push({ surface: s, name: names[i] });
      }
    },
    draw: function (a, t) {
      label(a.x + 8, a.y, "Each surface got a gradient, then a yellow rectangle of alpha 160 in its mode:");
      for (var i = 0; i < this.tiles.length; ++i) {
        var x = a.x + 16 + (i % 3) * (a.w - 32) / 3;
        var y = a.y + 20 + Math.floor(i / 3) * 78;
        this.board.blit(x, y);
        this.tiles[i].surface.blit(x, y);
        label(x, y + 56, this.tiles[i].name);
      }
    }
  },
  {
    title: "Images and their blits",
    calls: ["surface.createImage", "image.blit", "image.blitMask", "ADD", "SUBTRACT", "MULTIPLY"],
    prepare: function (a) {
      this.gem = makeGem(56).createImage();
      this.board = checkerSurface(a.w, 90, 10).createImage();
    },
    draw: function (a, t) {
      var c = columns(a, 4);
      this.board.blit(a.x, a.y + 10);
      var y = a.y + 27;
      this.gem.blit(c[0] - 28, y);
      caption(c[0], y + 80, "blit");
      this.gem.blit(c[1] - 28, y, ADD);
      caption(c[1], y + 80, "blit ADD");
      this.gem.blit(c[2] - 28, y, SUBTRACT);
      caption(c[2], y + 80, "blit SUBTRACT");
      this.gem.blit(c[3] - 28, y, MULTIPLY);
      caption(c[3], y + 80, "blit MULTIPLY");
      // Masks tint the picture; the mask's alpha fades it.
      var tints = [RED, GREEN, CreateColor(255, 255, 255, Math.round((Math.sin(t / 20) + 1) * 127)), ORANGE];
      var maskModes = [MULTIPLY, MULTIPLY, MULTIPLY, ADD];
      var names = ["blitMask red", "blitMask green", "blitMask alpha", "blitMask ADD"];
      for (var i = 0; i < 4; ++i) {
        this.gem.blitMask(c[i] - 28, y + 110, tints[i], BLEND, maskModes[i]);
        caption(c[i], y + 170, names[i]);
      }
    }
  },
  {
    title: "Turning, zooming and shaping images",
    calls: ["image.rotateBlit", "image.zoomBlit", "image.transformBlit", "image.rotateBlitMask"],
    prepare: function (a) {
      var picture = makeGem(64);
      picture.drawText(font, 18, 24, "T");
      this.image = picture.createImage();
    },
    draw: function (a, t) {
      var c = columns(a, 4);
      var y = a.y + 40;
      this.image.rotateBlit(c[0] - 32, y, t / 40);
      caption(c[0], y + 96, "rotateBlit");
      var factor = 0.6 + (Math.sin(t / 25) + 1) / 2;
      this.image.zoomBlit(c[1] - Math.floor(32 * factor), y + 32 - Math.floor(32 * factor), factor);
      caption(c[1], y + 96, "zoomBlit x" + short(factor));
      var wob = Math.round(Math.sin(t / 20) * 16);
      this.image.transformBlit(c[2] - 30 + wob, y, c[2] + 34, y + wob, c[2] + 30 - wob, y + 64,
                               c[2] - 34, y + 64 - wob);
      caption(c[2], y + 96, "transformBlit");
      this.image.rotateBlitMask(c[3] - 32, y, -t / 30, CreateColor(255, 160, 160));
      caption(c[3], y + 96, "rotateBlitMask");
    }
  },
  {
    title: "Changing surfaces",
    calls: ["surface.clone", "surface.rotate", "surface.rescale", "surface.resize", "surface.flipHorizontally",
            "surface.flipVertically", "surface.cloneSection", "surface.zoomBlitSurface", "surface.rotateBlitSurface"],
    prepare: function (a) {
      var base = makeGem(48);
      base.rectangle(0, 40, 24, 8, RED);
      font.setColorMask(YELLOW);
      base.drawZoomedText(font, 32, 0, 2, "F");
      this.results = [
        ["original", base],
        ["rotate(0.5, true)", base.clone().rotate(0.5, true)],
        ["rescale(72, 36)", base.clone().rescale(72, 36)],
        ["resize(64, 40)", base.clone().resize(64, 40)]
      ];
      var flippedH = base.clone();
      flippedH.flipHorizontally();
      var flippedV = base.clone();
      flippedV.flipVertically();
      this.results.push(["flipHorizontally", flippedH], ["flipVertically", flippedV],
                        ["cloneSection", base.cloneSection(0, 24, 48, 24)]);
      this.base = base;
    },
    draw: function (a, t) {
      for (var i = 0; i < this.results.length; ++i) {
        var x = a.x + 12 + (i % 4) * (a.w / 4);
        var y = a.y + 8 + Math.floor(i / 4) * 100;
        this.results[i][1].blit(x, y);
        label(x, y + 76, this.results[i][0], GREY);
      }
      // Surfaces drawn onto a surface, turned and zoomed, then shown.
      var canvas = CreateSurface(a.w / 4 - 12, 80, CreateColor(30, 34, 60));
      canvas.zoomBlitSurface(this.base, 4, 4, 0.75);
      canvas.rotateBlitSurface(this.base, 50, 10, t / 30);
      var x3 = a.x + 12 + 3 * (a.w / 4), y3 = a.y + 108;
      canvas.blit(x3, y3 - 8);
      label(x3, y3 + 76, "zoomBlitSurface,", GREY);
      label(x3, y3 + 76 + LINE, "rotateBlitSurface", GREY);
    }
  },
  {
    title: "Pixels and colour effects",
    calls: ["surface.setPixel", "surface.getPixel", "surface.floodFill", "surface.replaceColor",
            "surface.findColor", "surface.setAlpha", "surface.applyColorFX", "surface.applyColorFX4",
            "surface.applyLookup", "CreateColorMatrix"],
    prepare: function (a) {
      var picture = CreateSurface(80, 60, CreateColor(0, 0, 0, 0));
      picture.gradientRectangle(0, 0, 80, 60, RED, YELLOW, BLUE, GREEN);
      picture.filledCircle(40, 30, 18, WHITE);
      picture.outlinedRectangle(4, 4, 72, 52, BLACK, 2);
      var grey = CreateColorMatrix(0, 77, 150, 29, 0, 77, 150, 29, 0, 77, 150, 29);
      var sepia = CreateColorMatrix(0, 100, 196, 48, 0, 89, 175, 43, 0, 69, 136, 33);
      var identity = CreateColorMatrix(0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255);
      var quarter = CreateColorMatrix(0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256);
      var fx = picture.clone();
      fx.applyColorFX(0, 0, 40, 60, grey);
      fx.applyColorFX(40, 0, 40, 60, sepia);
      var fx4 = picture.clone();
      fx4.applyColorFX4(0, 0, 80, 60, quarter, grey, sepia, CreateColorMatrix(0, 0, 0, 256, 0, 0, 256, 0, 0, 256, 0, 0));
      var inverted = [], none = [];
      for (var i = 0; i < 256; ++i) inverted.push(255 - i);
      var looked = picture.clone();
      looked.applyLookup(0, 0, 80, 60, inverted, inverted, inverted, none);
      var filled = picture.clone();
      filled.floodFill(40, 30, ORANGE);
      var replaced = picture.clone();
      replaced.replaceColor(WHITE, PURPLE);
      var faded = picture.clone();
      faded.setAlpha(96);
      var dotted = picture.clone();
      for (var d = 0; d < 80; d += 4) dotted.setPixel(d, 30 + Math.round(Math.sin(d / 6) * 8), BLACK);
      this.identity = identity;
      this.results = [["original", picture], ["applyColorFX", fx], ["applyColorFX4", fx4],
                      ["applyLookup", looked], ["floodFill", filled], ["replaceColor", replaced],
                      ["setAlpha(96)", faded], ["setPixel", dotted]];
      this.probe = picture;
      this.board = checkerSurface(80, 60, 10).createImage();
    },
    draw: function (a, t) {
      for (var i = 0; i < this.results.length; ++i) {
        var x = a.x + 14 + (i % 4) * (a.w / 4);
        var y = a.y + 4 + Math.floor(i / 4) * 80;
        this.board.blit(x, y);
        this.results[i][1].blit(x, y);
        label(x, y + 62, this.results[i][0], GREY);
      }
      var px = Math.floor((t / 2) % 80);
      var pixel = this.probe.getPixel(px, 10);
      var found = this.probe.findColor(WHITE);
      label(a.x + 8, a.y + 164, "getPixel(" + px + ", 10) = " + pixel.toJSON());
      label(a.x + 8, a.y + 164 + LINE, "findColor(white) = " + (found ? found.x + ", " + found.y : "null") +
            " (the last match in reading order)");
    }
  },
  {
    title: "Fonts",
    calls: ["GetSystemFont", "font.drawText", "font.drawZoomedText", "font.setColorMask", "font.getColorMask",
            "font.getStringWidth", "font.getHeight", "font.drawTextBox", "font.wordWrapString", "font.getStringHeight"],
    draw: function (a, t) {
      var text = "The quick brown fox jumps over the lazy dog.";
      font.setColorMask(WHITE);
      font.drawText(a.x + 8, a.y + 4, text);
      var width = font.getStringWidth(text);
      OutlinedRectangle(a.x + 7, a.y + 3, width + 2, font.getHeight() + 2, GREY);
      label(a.x + 16 + width, a.y + 4, width + " x " + font.getHeight() + " px", GREY);
      var hue = [RED, ORANGE, YELLOW, GREEN, CYAN, BLUE, PURPLE];
      var x = a.x + 8;
      for (var i = 0; i < hue.length; ++i) {
        font.setColorMask(hue[(i + Math.floor(t / 10)) % hue.length]);
        font.drawText(x, a.y + 24, "colour");
        x += font.getStringWidth("colour ");
      }
      label(a.x + 8, a.y + 24 + LINE, "getColorMask: " + font.getColorMask().toJSON(), GREY);
      font.setColorMask(YELLOW);
      font.drawZoomedText(a.x + 8, a.y + 44 + LINE, 2, "Zoomed x2");
      font.drawZoomedText(a.x + 220, a.y + 40 + LINE, 3, "x3");
      // A box that wraps at word boundaries; its width breathes.
      var boxW = 140 + Math.round((Math.sin(t / 40) + 1) * 50);
      var story = "Text in a box is wrapped at spaces and breaks only a word that is wider than the box.";
      var boxY = a.y + 96 + LINE;
      OutlinedRectangle(a.x + 7, boxY - 1, boxW + 2, 4 * LINE + 2, GREY);
      font.setColorMask(PALE);
      font.drawTextBox(a.x + 8, boxY, boxW, 4 * LINE, 0, story);
      label(a.x + 260, boxY, "getStringHeight: " + font.getStringHeight(story, boxW), GREY);
      label(a.x + 260, boxY + LINE, "wordWrapString(text, 150):", GREY);
      var lines = font.wordWrapString(story, 150);
      for (var n = 0; n < lines.length; ++n)
        label(a.x + 260, boxY + (n + 2) * LINE, (n + 1) + ": " + lines[n]);
    }
  },
  {
    title: "Window styles",
    calls: ["GetSystemWindowStyle", "windowstyle.drawWindow", "windowstyle.getBorder",
            "windowstyle.setColorMask", "windowstyle.getColorMask"],
    draw: function (a, t) {
      var border = style.getBorder(EDGE_TOP);
      var w = 120 + Math.round((Math.sin(t / 30) + 1) * 40);
      style.setColorMask(WHITE);
      style.drawWindow(a.x + 12, a.y + 12, w, 60);
      label(a.x + 16, a.y + 16, "drawWindow(x, y, " + w + ", 60)", WHITE);
      label(a.x + 16, a.y + 16 + LINE, "the border lies outside", PALE);
      style.setColorMask(CreateColor(255, 170, 120));
      style.drawWindow(a.x + a.w / 2 + 20, a.y + 12, a.w / 2 - 40, 60);
      label(a.x + a.w / 2 + 24, a.y + 16, "setColorMask(orange)", WHITE);
      label(a.x + a.w / 2 + 24, a.y + 16 + LINE, style.getColorMask().toJSON(), PALE);
      style.setColorMask(CreateColor(255, 255, 255, 128));
      style.drawWindow(a.x + 12, a.y + 100, a.w - 24, 40);
      label(a.x + 16, a.y + 104, "setColorMask(alpha 128): see-through", WHITE);
      style.setColorMask(WHITE);
      label(a.x + 12, a.y + 160, "getBorder: top " + border + ", right " + style.getBorder(EDGE_RIGHT) +
            ", bottom " + style.getBorder(EDGE_BOTTOM) + ", left " + style.getBorder(EDGE_LEFT));
    }
  },
  {
    title: "Surfaces, images and the screen",
    calls: ["CreateSurface", "surface.drawText", "surface.drawTextBox", "surface.drawZoomedText",
            "surface.createImage", "GrabImage", "GrabSurface", "image.createSurface", "surface.blit"],
    prepare: function (a) {
      var note = CreateSurface(150, 90, CreateColor(250, 240, 200));
      note.outlinedRectangle(0, 0, 150, 90, CreateColor(120, 90, 40), 2);
      font.setColorMask(CreateColor(60, 40, 20));
      note.drawZoomedText(font, 8, 6, 2, "A note");
      note.drawTextBox(font, 8, 34, 134, 50, 0, "Written into a surface once, then made an image.");
      font.setColorMask(WHITE);
      this.note = note.createImage();
      this.back = this.note.createSurface();
    },
    draw: function (a, t) {
      this.note.blit(a.x + 10, a.y + 10);
      label(a.x + 10, a.y + 104, "surface.createImage", GREY);
      // The surface made back from the image, with a stripe drawn on it.
      var copy = this.back.clone();
      copy.rectangle(0, (t * 2) % 90, 150, 6, CreateColor(80, 160, 255, 120));
      copy.blit(a.x + 170, a.y + 10);
      label(a.x + 170, a.y + 104, "image.createSurface + blit", GREY);
      // Grab a part of this frame and show it twice as big.
      var grabbed = GrabImage(a.x + 10, a.y + 10, 60, 40);
      grabbed.zoomBlit(a.x + 330, a.y + 10, 2);
      label(a.x + 330, a.y + 104, "GrabImage + zoomBlit", GREY);
      var shot = GrabSurface(a.x + 10, a.y + 10, 60, 40);
      shot.flipVertically();
      shot.blit(a.x + 10, a.y + 124);
      label(a.x + 80, a.y + 136, "GrabSurface, flipVertically, blit", GREY);
    }
  },
  {
    title: "The end of the tour",
    calls: ["Exit"],
    draw: function (a, t) {
      font.setColorMask(YELLOW);
      font.drawZoomedText(a.x + 16, a.y + 20, 2, "That is the tour.");
      font.setColorMask(PALE);
      font.drawTextBox(a.x + 16, a.y + 60, a.w - 32, a.h - 60, 0,
                       "Every screen is one entry of the list SCREENS in scripts/main.js of this game. " +
                       "Read it beside the screens to see how each picture is made. " +
                       "Next (or Escape) leaves; the call that ends a game is Exit().");
    }
  }
];

// --- Frame ----------------------------------------------------------------------

var HEADER_H = LINE + 10;

function drawScreen(index, frame, area) {
  var screen = SCREENS[index];
  var w = GetScreenWidth(), h = GetScreenHeight();
  GradientRectangle(0, 0, w, h, BACKDROP_TOP, BACKDROP_TOP, BACKDROP_BOTTOM, BACKDROP_BOTTOM);
  Rectangle(0, 0, w, HEADER_H, CreateColor(0, 0, 0, 120));
  label(8, 5, screen.title, YELLOW);
  var page = (index + 1) + " / " + SCREENS.length;
  label(w - 8 - font.getStringWidth(page), 5, page, GREY);

  if (screen.prepare && !screen.prepared) {
    screen.prepared = true;
    screen.prepare(area);
  }
  screen.draw(area, frame);

  // The footer names the calls this screen makes.
  var footY = area.y + area.h + 8;
  var border = style.getBorder(EDGE_TOP);
  style.setColorMask(WHITE);
  style.drawWindow(8 + border, footY + border, w - 16 - 2 * border, h - footY - 8 - 2 * border);
  font.setColorMask(GREY);
  font.drawText(10 + border, footY + border + 1, "Calls on this screen:");
  font.setColorMask(WHITE);
  font.drawTextBox(10 + border, footY + border + 1 + LINE, w - 20 - 2 * border, 3 * LINE, 0,
                   screen.calls.join(", "));
  font.setColorMask(GREY);
  var keys = "Left/Right: screens   Escape: leave";
  font.drawText(w - 10 - border - font.getStringWidth(keys), footY + border + 1, keys);
}

function game() {
  var w = GetScreenWidth(), h = GetScreenHeight();
  var footerH = 4 * LINE + 16;
  var area = { x: 8, y: HEADER_H + 6, w: w - 16, h: h - HEADER_H - 6 - footerH - 8 };
  var index = 0;
  var frame = 0;
  SetFrameRate(60);
  for (;;) {
    while (AreKeysLeft()) {
      var key = GetKey();
      if (key == KEY_ESCAPE) Exit();
      if (key == KEY_RIGHT || key == KEY_DOWN || key == KEY_ENTER || key == KEY_SPACE) {
        if (index == SCREENS.length - 1) Exit();
        ++index;
        frame = 0;
      } else if (key == KEY_LEFT || key == KEY_UP || key == KEY_BACKSPACE) {
        if (index > 0) --index;
        frame = 0;
      }
    }
    drawScreen(index, frame, area);
    FlipScreen();
    ++frame;
  }
}
