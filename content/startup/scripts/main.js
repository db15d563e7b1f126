// The game chooser: runs when no game is named on the command line and more
// than one game (or none) is installed. It lists the installed games in the
// system window style; Up and Down (also Page Up, Page Down, Home and End)
// move the selection, Enter starts the chosen game and Escape leaves.

var WHITE = CreateColor(255, 255, 255);
var GREY = CreateColor(150, 160, 196);
var PALE = CreateColor(208, 214, 236);
var HIGHLIGHT = CreateColor(255, 224, 96);
var SELECTION_BAR = CreateColor(255, 255, 255, 36);
var BACKDROP_TOP = CreateColor(20, 24, 48);
var BACKDROP_BOTTOM = CreateColor(0, 0, 0);

// Space between the screen edge or another window and a window's border.
var GAP = 6;
// Space between a window's inner edge and the text inside it.
var PADDING = 2;

// The description of the chosen game takes this many lines at most.
var DESCRIPTION_LINES = 2;

// Frames a second while keys are pressed, and while the chooser waits.
var FRAME_RATE = 30;
var IDLE_FRAME_RATE = 15;
// Frames drawn at the full rate after a key press.
var FRAMES_AFTER_CHANGE = 30;

// The part of a list of count rows, visible rows at a time, that keeps the
// selected row in view.
function firstVisibleRow(selected, count, visible, first) {
  if (selected < first) return selected;
  if (selected >= first + visible) return selected - visible + 1;
  return Math.max(0, Math.min(first, count - visible));
}

// The text itself when it fits into width pixels, otherwise as much of it as
// fits followed by "...".
function fitText(font, text, width) {
  if (font.getStringWidth(text) <= width) return text;
  var ellipsis = "...";
  var room = width - font.getStringWidth(ellipsis);
  var end = text.length;
  while (end > 0 && font.getStringWidth(text.substring(0, end)) > room) --end;
  return text.substring(0, end).replace(/\s+$/, "") + ellipsis;
}

// The words of text in lines no wider than width pixels, at most maxLines
// of them; when the text does not fit, the last line ends in "...".
function wrapText(font, text, width, maxLines) {
  var words = text.split(/\s+/).filter(function (word) { return word.length > 0; });
  var lines = [];
  var i = 0;
  while (i < words.length && lines.length < maxLines) {
    var line = words[i++];
    while (i < words.length && font.getStringWidth(line + " " + words[i]) <= width) line += " " + words[i++];
    lines.push(fitText(font, line, width));
  }
  if (i < words.length && lines.length > 0) {
    // Words leave the last line until the ellipsis fits after it.
    var last = lines.length - 1;
    var kept = lines[last].split(" ");
    while (kept.length > 1 && font.getStringWidth(kept.join(" ") + "...") > width) kept.pop();
    lines[last] = fitText(font, kept.join(" ") + "...", width);
  }
  return lines;
}

function drawRightAligned(font, right, y, text) {
  font.drawText(right - font.getStringWidth(text), y, text);
}

function drawBackdrop(view) {
  GradientRectangle(0, 0, view.screenW, view.screenH,
                    BACKDROP_TOP, BACKDROP_TOP, BACKDROP_BOTTOM, BACKDROP_BOTTOM);
}

function drawHeader(view) {
  var font = view.font;
  var count = view.games.length;
  font.setColorMask(WHITE);
  font.drawText(view.x, GAP, "Choose a game");
  if (count > 0) {
    font.setColorMask(GREY);
    drawRightAligned(font, view.x + view.w, GAP, (view.selected + 1) + " of " + count);
  }
}

function drawFooter(view, text) {
  view.font.setColorMask(GREY);
  drawRightAligned(view.font, view.x + view.w, view.footerY, text);
}

function drawEmptyList(view) {
  var font = view.font;
  view.style.drawWindow(view.x, view.listY, view.w, view.emptyH);
  font.setColorMask(WHITE);
  font.drawText(view.x + PADDING, view.listY + PADDING, "No games are installed.");
  font.setColorMask(PALE);
  font.drawTextBox(view.x + PADDING, view.listY + PADDING + 2 * view.line,
                   view.w - 2 * PADDING, view.emptyH - 2 * PADDING - 2 * view.line, 0,
                   "Put a game's folder, with its game.gdf, into the games folder " +
                   "of the engine directory and start again.");
  drawFooter(view, "Escape: leave");
}

function drawList(view) {
  var font = view.font;
  var games = view.games;
  var line = view.line;
  var scrolls = games.length > view.rows;
  var textX = view.x + PADDING + view.arrow.width + 4;
  var textRight = view.x + view.w - PADDING - (scrolls ? view.down.width + 2 : 0);

  view.style.drawWindow(view.x, view.listY, view.w, view.listH);
  for (var row = 0; row < view.rows && view.first + row < games.length; ++row) {
    var index = view.first + row;
    var rowY = view.listY + PADDING + row * line;
    if (index == view.selected) {
      Rectangle(view.x, rowY, view.w, line, SELECTION_BAR);
      view.arrow.blit(view.x + PADDING, rowY + Math.floor((line - view.arrow.height) / 2));
      font.setColorMask(HIGHLIGHT);
    } else {
      font.setColorMask(WHITE);
    }
    font.drawText(textX, rowY, fitText(font, games[index].name, textRight - textX));
  }
  var arrowX = view.x + view.w - PADDING - view.up.width;
  if (view.first > 0) view.up.blit(arrowX, view.listY + PADDING);
  if (view.first + view.rows < games.length) {
    view.down.blit(arrowX, view.listY + view.listH - PADDING - view.down.height);
  }
}

function drawDetails(view) {
  var font = view.font;
  var chosen = view.games[view.selected];
  var textX = view.x + PADDING;
  var textW = view.w - 2 * PADDING;
  var textY = view.infoY + PADDING;

  view.style.drawWindow(view.x, view.infoY, view.w, view.infoH);
  font.setColorMask(GREY);
  font.drawText(textX, textY, fitText(font, "by " + chosen.author, textW));
  font.setColorMask(PALE);
  var lines = wrapText(font, chosen.description, textW, DESCRIPTION_LINES);
  for (var i = 0; i < lines.length; ++i) font.drawText(textX, textY + (i + 1) * view.line, lines[i]);
}

function drawChooser(view) {
  drawBackdrop(view);
  drawHeader(view);
  if (view.games.length == 0) {
    drawEmptyList(view);
    return;
  }
  drawList(view);
  drawDetails(view);
  drawFooter(view, "Up/Down: choose    Enter: start    Escape: leave");
}

// Applies one key press; starting a game or leaving ends this script.
function handleKey(view, key) {
  var count = view.games.length;
  if (key == KEY_ESCAPE) Exit();
  if (count == 0) return;
  if (key == KEY_ENTER) ExecuteGame(view.games[view.selected].directory);

  var selected = view.selected;
  var before = selected;
  if (key == KEY_UP) --selected;
  else if (key == KEY_DOWN) ++selected;
  else if (key == KEY_PAGEUP) selected -= view.rows;
  else if (key == KEY_PAGEDOWN) selected += view.rows;
  else if (key == KEY_HOME) selected = 0;
  else if (key == KEY_END) selected = count - 1;
  view.selected = Math.max(0, Math.min(count - 1, selected));
  view.first = firstVisibleRow(view.selected, count, view.rows, view.first);
  if (view.selected != before) view.blip.play();
}

function layOut(view) {
  var line = view.line;
  var border = Math.max(view.style.getBorder(EDGE_TOP), view.style.getBorder(EDGE_BOTTOM));
  var side = Math.max(view.style.getBorder(EDGE_LEFT), view.style.getBorder(EDGE_RIGHT));

  view.x = GAP + side;
  view.w = view.screenW - 2 * view.x;
  view.footerY = view.screenH - GAP - line;
  view.listY = GAP + line + GAP + border;
  // The details window: the author and two lines of description.
  view.infoH = (1 + DESCRIPTION_LINES) * line + 2 * PADDING;
  view.infoY = view.footerY - GAP - border - view.infoH;
  var listSpace = view.infoY - border - GAP - border - view.listY;
  view.rows = Math.max(1, Math.floor((listSpace - 2 * PADDING) / line));
  view.listH = view.rows * line + 2 * PADDING;
  view.emptyH = view.footerY - GAP - border - view.listY;
}

function game() {
  var font = GetSystemFont();
  var view = {
    font: font,
    style: GetSystemWindowStyle(),
    arrow: GetSystemArrow(),
    up: GetSystemUpArrow(),
    down: GetSystemDownArrow(),
    games: GetGameList(),
    line: font.getHeight(),
    screenW: GetScreenWidth(),
    screenH: GetScreenHeight(),
    selected: 0,
    first: 0
  };
  layOut(view);

  // A short blip, synthesized here, for every move of the selection.
  var blip = CreateSfxr(16, 44100, 0.5, SQUAREWAVE, 0.55, 0, 0, 0, 0.2);
  blip.setSustain(0.05);
  blip.setDecay(0.12);
  view.blip = blip.getSoundEffect(SE_SINGLE);

  // The picture changes only when a key does something, so after a second
  // at the full rate the chooser draws at half the rate: cheap, and still
  // often enough that a screenshot (F12, served by the next frame) is taken
  // at once.
  SetFrameRate(FRAME_RATE);
  var framesToDraw = FRAMES_AFTER_CHANGE;
  for (;;) {
    if (AreKeysLeft()) {
      while (AreKeysLeft()) handleKey(view, GetKey());
      if (framesToDraw <= 0) SetFrameRate(FRAME_RATE);
      framesToDraw = FRAMES_AFTER_CHANGE;
    }
    drawChooser(view);
    FlipScreen();
    if (--framesToDraw == 0) SetFrameRate(IDLE_FRAME_RATE);
  }
}
