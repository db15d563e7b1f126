// A choice menu: a window listing choices, one of them marked by the
// system's arrow. Up and down (the arrow keys and the first player's up and
// down keys) move the mark, the talk key, Enter or the talk button chooses,
// Escape gives up.
//
//   RequireSystemScript("choice_menu.js");
//   var menu = new ChoiceMenu();
//   var answer = menu.choose(["Yes", "No"], "Rest at the inn?");   // 0, 1, or -1 for Escape
//
// Options, all optional:
//   style, font, textColor, background   as for MessageWindow
//   markColor  the colour of the marked choice (pale yellow)
//   x, y       the window's inside, upper left (centred on the screen)
//   cancel     false: Escape does nothing, a choice must be made
RequireSystemScript("rpg_common.js");

/**
 * @param {{ style?: WindowStyle, font?: Font, textColor?: Color, markColor?: Color, x?: number, y?: number,
 *           cancel?: boolean, background?: () => void }} [options]
 */
function ChoiceMenu(options) {
  var o = options || {};
  this.style = o.style || GetSystemWindowStyle();
  this.font = o.font || GetSystemFont();
  this.textColor = o.textColor || CreateColor(255, 255, 255);
  this.markColor = o.markColor || CreateColor(255, 240, 160);
  this.x = o.x;
  this.y = o.y;
  this.cancel = o.cancel !== false;
  this.background = o.background || null;
}

/** @typedef {{ x: number, y: number, w: number, h: number, line: number, indent: number, top: number }} MenuBox */

// The inside of the window for these choices and prompt.
/** @param {string[]} items @param {string} [prompt] @returns {MenuBox} */
ChoiceMenu.prototype.box = function (items, prompt) {
  var arrow = GetSystemArrow();
  var indent = (arrow ? arrow.width : this.font.getStringWidth(">")) + 6;
  var line = this.font.getHeight();
  var w = prompt ? this.font.getStringWidth(prompt) : 0;
  for (var i = 0; i < items.length; ++i) w = Math.max(w, indent + this.font.getStringWidth(items[i]));
  w += 8;
  var top = prompt ? line + 2 : 0;
  var h = top + items.length * line + 8;
  var x = this.x !== undefined ? this.x : Math.floor((GetScreenWidth() - w) / 2);
  var y = this.y !== undefined ? this.y : Math.floor((GetScreenHeight() - h) / 2);
  return { x: x, y: y, w: w, h: h, line: line, indent: indent, top: top };
};

// One frame of the menu with choice `marked` marked.
/** @param {string[]} items @param {number} marked @param {string} [prompt] */
ChoiceMenu.prototype.draw = function (items, marked, prompt) {
  var box = this.box(items, prompt);
  var mask = this.font.getColorMask();
  this.style.drawWindow(box.x, box.y, box.w, box.h);
  if (prompt) {
    this.font.setColorMask(this.textColor);
    this.font.drawText(box.x + 4, box.y + 4, prompt);
  }
  var arrow = GetSystemArrow();
  for (var i = 0; i < items.length; ++i) {
    var y = box.y + 4 + box.top + i * box.line;
    this.font.setColorMask(i == marked ? this.markColor : this.textColor);
    this.font.drawText(box.x + 4 + box.indent, y, items[i]);
    if (i != marked) continue;
    if (arrow) {
      arrow.blit(box.x + 4, y + Math.floor((box.line - arrow.height) / 2));
    } else {
      this.font.drawText(box.x + 4, y, ">");
    }
  }
  this.font.setColorMask(mask);
};

// Lets the player choose one of the texts; the index of the choice, or -1
// when Escape gave up. start is the choice marked first (0).
/** @param {string[]} items @param {string} [prompt] @param {number} [start] @returns {number} */
ChoiceMenu.prototype.choose = function (items, prompt, start) {
  if (items.length == 0) return -1;
  var marked = start > 0 && start < items.length ? start : 0;
  var up = [KEY_UP, GetPlayerKey(PLAYER_1, PLAYER_KEY_UP)];
  var down = [KEY_DOWN, GetPlayerKey(PLAYER_1, PLAYER_KEY_DOWN)];
  var choose = [GetTalkActivationKey(), KEY_ENTER];
  var presses = new RpgPresses(GetTalkActivationButton());
  var background = RpgBackdrop(this.background);
  for (;;) {
    background();
    this.draw(items, marked, prompt);
    FlipScreen();
    var got = presses.Poll();
    for (var i = 0; i < got.keys.length; ++i) {
      var key = got.keys[i];
      if (up.indexOf(key) >= 0) marked = (marked + items.length - 1) % items.length;
      else if (down.indexOf(key) >= 0) marked = (marked + 1) % items.length;
      else if (choose.indexOf(key) >= 0) return marked;
      else if (key == KEY_ESCAPE && this.cancel) return -1;
    }
    if (got.button) return marked;
  }
};
