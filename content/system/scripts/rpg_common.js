// What the RPG helpers share: the picture behind a window, and the keys and
// gamepad button that a waiting window reads.

// The picture behind a window, drawn again every frame: draw() when given;
// else the map, when the map engine runs; else the screen as it was when
// the backdrop was made (draw the scene first, then open the window).
/** @param {(() => void) | null | undefined} draw */
function RpgBackdrop(draw) {
  if (draw) return draw;
  if (IsMapEngineRunning()) return function () { RenderMap(); };
  var picture = GrabImage(0, 0, GetScreenWidth(), GetScreenHeight());
  return function () { picture.blit(0, 0); };
}

// Reads the key queue once a frame for a window that waits. Keys waiting in
// the queue when it is made (the one that opened the window) are dropped;
// the gamepad button counts when it goes down, not while it is held.
/** @param {number} button a button of the first gamepad, or -1 for none */
function RpgPresses(button) {
  while (AreKeysLeft()) GetKey();
  this.button = button;
  this.held = this.ButtonDown();
}

RpgPresses.prototype.ButtonDown = function () {
  return this.button >= 0 && GetNumJoysticks() > 0 && IsJoystickButtonPressed(0, this.button);
};

// The keys pressed since the last call, in order, and whether the button
// went down meanwhile.
/** @returns {{ keys: Key[], button: boolean }} */
RpgPresses.prototype.Poll = function () {
  var keys = [];
  while (AreKeysLeft()) keys.push(GetKey());
  var down = this.ButtonDown();
  var pressed = down && !this.held;
  this.held = down;
  return { keys: keys, button: pressed };
};

// Whether any of the keys is one of wanted.
/** @param {Key[]} keys @param {Key[]} wanted */
function RpgAnyOf(keys, wanted) {
  for (var i = 0; i < keys.length; ++i)
    if (wanted.indexOf(keys[i]) >= 0) return true;
  return false;
}
