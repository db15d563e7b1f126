// The game chooser: runs when no game is named on the command line and more
// than one game (or none) is installed. It lists the installed games in the
// system window style; Up and Down move the selection, Enter starts the
// chosen game and Escape leaves.

var WHITE = CreateColor(255, 255, 255);
var GREY = CreateColor(160, 168, 200);
var HIGHLIGHT = CreateColor(255, 224, 96);

// The part of a list of count rows, visible rows at a time, that keeps the
// selected row in view.
function firstVisibleRow(selected, count, visible, first) {
  if (selected < first) return selected;
  if (selected >= first + visible) return selected - visible + 1;
  return Math.max(0, Math.min(first, count - visible));
}

function drawChooser(view) {
  var font = view.font;
  var line = font.getHeight();
  var games = view.games;

  font.setColorMask(WHITE);
  font.drawText(view.x, 4, "Choose a game");

  view.style.drawWindow(view.x, view.listY, view.w, view.listH);
  if (games.length == 0) {
    font.setColorMask(GREY);
    font.drawTextBox(view.x + 4, view.listY + 2, view.w - 8, view.listH - 4, 0,
                     "No games are installed. Put a game's folder into the games folder " +
                     "of the engine directory and start again.\n\nPress Escape to leave.");
    return;
  }

  for (var row = 0; row < view.rows && view.first + row < games.length; ++row) {
    var index = view.first + row;
    var rowY = view.listY + row * line;
    if (index == view.selected) {
      view.arrow.blit(view.x + 4, rowY + Math.floor((line - view.arrow.height) / 2));
      font.setColorMask(HIGHLIGHT);
    } else {
      font.setColorMask(WHITE);
    }
    font.drawText(view.x + 8 + view.arrow.width, rowY, games[index].name);
  }
  if (view.first > 0) {
    view.up.blit(view.x + view.w - view.up.width, view.listY);
  }
  if (view.first + view.rows < games.length) {
    view.down.blit(view.x + view.w - view.down.width, view.listY + view.listH - view.down.height);
  }

  var chosen = games[view.selected];
  view.style.drawWindow(view.x, view.infoY, view.w, view.infoH);
  font.setColorMask(GREY);
  font.drawTextBox(view.x + 2, view.infoY, view.w - 4, view.infoH, 0,
                   "by " + chosen.author + "\n" + chosen.description);
}

function game() {
  var font = GetSystemFont();
  var style = GetSystemWindowStyle();
  var line = font.getHeight();
  var margin = 8 + style.getBorder(EDGE_LEFT);
  var width = GetScreenWidth();
  var height = GetScreenHeight();

  var view = {
    font: font,
    style: style,
    arrow: GetSystemArrow(),
    up: GetSystemUpArrow(),
    down: GetSystemDownArrow(),
    games: GetGameList(),
    x: margin,
    w: width - 2 * margin,
    selected: 0,
    first: 0
  };
  view.infoH = 3 * line;
  view.infoY = height - margin - view.infoH;
  view.listY = 4 + line + margin;
  view.rows = Math.max(1, Math.floor((view.infoY - margin - view.listY) / line));
  view.listH = view.rows * line;

  for (;;) {
    drawChooser(view);
    FlipScreen();
    while (AreKeysLeft()) {
      var key = GetKey();
      if (key == KEY_ESCAPE) {
        Exit();
      } else if (view.games.length == 0) {
        continue;
      } else if (key == KEY_UP && view.selected > 0) {
        --view.selected;
      } else if (key == KEY_DOWN && view.selected < view.games.length - 1) {
        ++view.selected;
      } else if (key == KEY_ENTER) {
        ExecuteGame(view.games[view.selected].directory);
      }
      view.first = firstVisibleRow(view.selected, view.games.length, view.rows, view.first);
    }
  }
}
