// A message window for conversations: text word-wrapped into pages in a
// window along the bottom of the screen, with an optional speaker's name
// above the text and a bobbing arrow while more pages follow. The talk key
// (SetTalkActivationKey) or the talk button of the first gamepad goes on.
//
//   RequireSystemScript("message_window.js");
//   var messages = new MessageWindow();
//   messages.say("Elder", "Welcome to the village! ...");
//
// Options, all optional:
//   style      the window style (the system window style)
//   font       the font (the system font)
//   textColor, nameColor   colours of the text and the name (white, pale yellow)
//   lines      lines of text on a page (3)
//   keys       the keys that go on (the talk key when say is called)
//   button     the gamepad button that goes on (the talk button)
//   background a function drawing what lies behind the window every frame
//              (the map when the map engine runs, else the screen as it was)
//   drawArrow  function (box, frame) drawing the arrow shown while more pages
//              follow (the system's down arrow, bobbing)
RequireSystemScript("rpg_common.js");

/**
 * @param {{ style?: WindowStyle, font?: Font, textColor?: Color, nameColor?: Color, lines?: number,
 *           keys?: Key[], button?: number, background?: () => void,
 *           drawArrow?: (box: MessageBox, frame: number) => void }} [options]
 */
function MessageWindow(options) {
  var o = options || {};
  this.style = o.style || GetSystemWindowStyle();
  this.font = o.font || GetSystemFont();
  this.textColor = o.textColor || CreateColor(255, 255, 255);
  this.nameColor = o.nameColor || CreateColor(255, 240, 160);
  this.lines = o.lines > 0 ? o.lines : 3;
  this.keys = o.keys || null;
  this.button = o.button !== undefined ? o.button : null;
  this.background = o.background || null;
  this.drawArrow = o.drawArrow || DrawSystemDownArrow;
}

/** @typedef {{ x: number, y: number, w: number, h: number, line: number }} MessageBox */

// The inside of the window for a page, with or without a name row, across
// the bottom of the screen.
/** @param {string} [speaker] @returns {MessageBox} */
MessageWindow.prototype.box = function (speaker) {
  var border = this.style.getBorder(EDGE_TOP);
  var line = this.font.getHeight();
  var h = (this.lines + (speaker ? 1 : 0)) * line + 8;
  return { x: 8 + border, y: GetScreenHeight() - h - 8 - border, w: GetScreenWidth() - 16 - 2 * border, h: h,
           line: line };
};

// The pages the text makes: arrays of at most `lines` lines each.
/** @param {string} speaker @param {string} text @returns {string[][]} */
MessageWindow.prototype.pages = function (speaker, text) {
  var lines = this.font.wordWrapString(String(text), this.box(speaker).w - 8);
  var pages = [];
  for (var first = 0; first < lines.length; first += this.lines) pages.push(lines.slice(first, first + this.lines));
  if (pages.length == 0) pages.push([]);
  return pages;
};

// One frame of a page, drawn over whatever is on the screen.
/** @param {string} speaker @param {string[]} lines @param {boolean} more @param {number} frame */
MessageWindow.prototype.drawPage = function (speaker, lines, more, frame) {
  var box = this.box(speaker);
  var mask = this.font.getColorMask();
  this.style.drawWindow(box.x, box.y, box.w, box.h);
  var top = box.y + 4;
  if (speaker) {
    this.font.setColorMask(this.nameColor);
    this.font.drawText(box.x + 4, box.y + 3, speaker);
    top = box.y + 5 + box.line;
  }
  this.font.setColorMask(this.textColor);
  for (var i = 0; i < lines.length; ++i) this.font.drawText(box.x + 4, top + i * box.line, lines[i]);
  this.font.setColorMask(mask);
  if (more) this.drawArrow.call(this, box, frame);
};

// Shows the text page by page until the player has read it; the speaker's
// name (optional) heads every page. Returns when the last page is done.
/** @param {string | null} speaker @param {string} text */
MessageWindow.prototype.say = function (speaker, text) {
  var name = speaker ? String(speaker) : "";
  var keys = this.keys || [GetTalkActivationKey()];
  var presses = new RpgPresses(this.button !== null ? this.button : GetTalkActivationButton());
  var background = RpgBackdrop(this.background);
  var pages = this.pages(name, text);
  for (var p = 0; p < pages.length; ++p) {
    var more = p + 1 < pages.length;
    for (var frame = 0;; ++frame) {
      background();
      this.drawPage(name, pages[p], more, frame);
      FlipScreen();
      var got = presses.Poll();
      if (got.button || RpgAnyOf(got.keys, keys)) break;
    }
  }
};

// The system's down arrow at the lower right of the window, one pixel up
// and down every quarter second; a small triangle without one.
/** @this {MessageWindow} @param {MessageBox} box @param {number} frame */
function DrawSystemDownArrow(box, frame) {
  var bob = Math.floor(frame / 15) % 2;
  var arrow = GetSystemDownArrow();
  if (arrow) {
    arrow.blit(box.x + box.w - arrow.width - 2, box.y + box.h - arrow.height - 1 + bob);
  } else {
    var ax = box.x + box.w - 12, ay = box.y + box.h - 9 + bob;
    Triangle(ax, ay, ax + 8, ay, ax + 4, ay + 4, this.nameColor);
  }
}
