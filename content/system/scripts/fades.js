// Fades of the whole screen to a colour and back, frame by frame, for the
// frame rate set with SetFrameRate (or the map's while the map engine runs,
// from a map script, where the map stands still meanwhile).
//
//   RequireSystemScript("fades.js");
//   FadeOut(30);                              // the screen as it is, to black
//   FadeIn(30, CreateColor(0, 0, 0), DrawTitle);  // DrawTitle's picture, from black
//
// background draws what is faded every frame: when left out, the map while
// the map engine runs, else the screen as it was when the fade began.
RequireSystemScript("rpg_common.js");

// Covers the picture with color, from not at all to its full alpha, over
// frames frames; the last frame is covered fully and stays on the screen.
/** @param {number} frames @param {Color} [color] @param {() => void} [background] */
function FadeOut(frames, color, background) {
  FadeFrames(frames, color, background, function (step) { return step; });
}

// Uncovers the picture from color: the reverse of FadeOut. The last frame
// shows the picture without the colour.
/** @param {number} frames @param {Color} [color] @param {() => void} [background] */
function FadeIn(frames, color, background) {
  FadeFrames(frames, color, background, function (step, count) { return count - step; });
}

/** @param {number} frames @param {Color | undefined} color @param {(() => void) | undefined} background
 *  @param {(step: number, count: number) => number} cover */
function FadeFrames(frames, color, background, cover) {
  var to = color || CreateColor(0, 0, 0);
  var draw = RpgBackdrop(background);
  var count = frames > 0 ? Math.floor(frames) : 1;
  for (var step = 1; step <= count; ++step) {
    draw();
    var alpha = Math.round(to.alpha * cover(step, count) / count);
    if (alpha > 0) ApplyColorMask(CreateColor(to.red, to.green, to.blue, alpha));
    FlipScreen();
  }
}
