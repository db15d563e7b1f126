// Conversations: a window in the game's own style along the bottom of the
// screen, over the map, with the speaker's name and word-wrapped text. Long
// texts are shown a few lines at a time; Enter, Space or the first gamepad
// button goes on.

var DIALOG_LINES = 3;

// The window for one page: its rectangle inside the frame.
function DialogBox() {
  var border = frameStyle.getBorder(EDGE_TOP);
  var line = fonts.text.getHeight();
  var h = (DIALOG_LINES + 1) * line + 8;
  return { x: 8 + border, y: GetScreenHeight() - h - 8 - border, w: GetScreenWidth() - 16 - 2 * border, h: h,
           line: line };
}

// One frame of a conversation page, drawn over whatever is on the screen.
function DrawDialog(speaker, lines, more, frame) {
  var box = DialogBox();
  frameStyle.drawWindow(box.x, box.y, box.w, box.h);
  fonts.text.setColorMask(COLORS.name);
  fonts.text.drawText(box.x + 4, box.y + 3, speaker);
  fonts.text.setColorMask(COLORS.ink);
  for (var i = 0; i < lines.length; ++i) fonts.text.drawText(box.x + 4, box.y + 5 + (i + 1) * box.line, lines[i]);
  // A small arrow that bobs while there is more to read.
  if (more) {
    var bob = Math.floor(frame / 15) % 2;
    var ax = box.x + box.w - 12, ay = box.y + box.h - 9 + bob;
    Triangle(ax, ay, ax + 8, ay, ax + 4, ay + 4, COLORS.name);
  }
}

function WaitingForNext(joystick) {
  var next = false;
  while (AreKeysLeft()) {
    var key = GetKey();
    if (key == KEY_ENTER || key == KEY_SPACE || key == KEY_ESCAPE) next = true;
  }
  var pressed = GetNumJoysticks() > 0 && IsJoystickButtonPressed(0, 0);
  if (pressed && !joystick.pressed) next = true;
  joystick.pressed = pressed;
  return !next;
}

// Shows text said by speaker over the frozen map, page by page. Called from
// talk scripts, which the map engine runs between two of its frames.
function Say(speaker, text) {
  var box = DialogBox();
  var lines = fonts.text.wordWrapString(text, box.w - 8);
  PlayEffect("talk");
  // The key that started the conversation is still waiting in the queue.
  while (AreKeysLeft()) GetKey();
  var joystick = { pressed: GetNumJoysticks() > 0 && IsJoystickButtonPressed(0, 0) };
  for (var first = 0; first < lines.length; first += DIALOG_LINES) {
    var page = lines.slice(first, first + DIALOG_LINES);
    var more = first + DIALOG_LINES < lines.length;
    for (var frame = 0; WaitingForNext(joystick); ++frame) {
      RenderMap();
      DrawDialog(speaker, page, more, frame);
      FlipScreen();
    }
  }
}
