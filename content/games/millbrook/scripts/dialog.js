// Conversations: the system's message window (system/scripts/message_window.js)
// in the game's own window style, font and colours, along the bottom of the
// screen over the map. Long texts are shown a few lines at a time; Enter,
// Space, Escape or the first gamepad button goes on.

RequireSystemScript("message_window.js");
RequireSystemScript("talking_person.js");

var dialog = new MessageWindow({
  style: frameStyle,
  font: fonts.text,
  textColor: COLORS.ink,
  nameColor: COLORS.name,
  lines: 3,
  keys: [KEY_ENTER, KEY_SPACE, KEY_ESCAPE],
  button: 0,
  // A small triangle that bobs while there is more to read.
  drawArrow: function (box, frame) {
    var bob = Math.floor(frame / 15) % 2;
    var ax = box.x + box.w - 12, ay = box.y + box.h - 9 + bob;
    Triangle(ax, ay, ax + 8, ay, ax + 4, ay + 4, COLORS.name);
  }
});

// Shows text said by speaker over the frozen map, page by page. Called from
// talk scripts, which the map engine runs between two of its frames.
function Say(speaker, text) {
  PlayEffect("talk");
  dialog.say(speaker, text);
}
