// Millbrook: a small role-playing demo.
//
// This file holds the title screen and the menu, and starts the map
// engine. The other scripts:
//   resources.js  fonts, window style, colours and sound effects
//   dialog.js     conversations in a window over the map
//   world.js      what happens on the maps: travelling, music, the fountain
//   save.js       the saved game, a key/value file in save/
//
// Every picture, map, sound and font the game loads is made from the game's
// source folder when the engine is built (see CMakeLists.txt beside this
// game's source).

RequireScript("resources.js");
RequireScript("dialog.js");
RequireScript("save.js");
RequireScript("world.js");

// --- The title screen -------------------------------------------------------------

// The parts of the title picture that never move are drawn once into a
// surface and turned into an image, which is fast to draw every frame.
function MakeTitleBackdrop() {
  var w = GetScreenWidth(), h = GetScreenHeight();
  var s = CreateSurface(w, h, CreateColor(0, 0, 0));
  s.gradientRectangle(0, 0, w, 150, CreateColor(36, 52, 120), CreateColor(36, 52, 120),
                      CreateColor(240, 170, 110), CreateColor(240, 170, 110));
  s.gradientCircle(236, 132, 34, CreateColor(255, 244, 200), CreateColor(255, 190, 120, 0), 1);
  // Hills, far to near.
  s.filledEllipse(70, 190, 150, 60, CreateColor(84, 120, 110));
  s.filledEllipse(260, 200, 160, 70, CreateColor(70, 112, 96));
  s.filledEllipse(160, 250, 230, 90, CreateColor(78, 146, 76));
  // The village on the near hill: houses with lit windows, a few trees.
  var houses = [[92, 168, 26], [124, 162, 32], [162, 166, 24], [194, 170, 28]];
  for (var i = 0; i < houses.length; ++i) {
    var x = houses[i][0], y = houses[i][1], size = houses[i][2];
    s.rectangle(x, y, size, 18, CreateColor(230, 218, 190));
    s.triangle(x - 3, y, x + size / 2, y - 14, x + size + 3, y, CreateColor(170, 64, 52));
    s.rectangle(x + 4, y + 6, 5, 5, CreateColor(255, 214, 120));
    s.rectangle(x + size - 9, y + 6, 5, 5, CreateColor(255, 214, 120));
  }
  var trees = [[74, 176], [82, 172], [228, 174], [242, 180], [60, 186]];
  for (var t = 0; t < trees.length; ++t) {
    s.rectangle(trees[t][0] - 1, trees[t][1], 3, 10, CreateColor(96, 64, 40));
    s.filledCircle(trees[t][0], trees[t][1] - 4, 8, CreateColor(46, 110, 56));
  }
  return s.createImage();
}

function DrawClouds(frame) {
  var w = GetScreenWidth();
  var clouds = [[30, 40, 22], [150, 26, 16], [250, 60, 26], [90, 88, 14]];
  for (var i = 0; i < clouds.length; ++i) {
    var speed = 0.1 + i * 0.04;
    var x = (clouds[i][0] + frame * speed) % (w + 80) - 40;
    var y = clouds[i][1], r = clouds[i][2];
    FilledEllipse(Math.floor(x), y, r, Math.floor(r / 2), CreateColor(255, 255, 255, 120));
    FilledEllipse(Math.floor(x + r * 0.7), y + 3, Math.floor(r * 0.7), Math.floor(r / 3), CreateColor(255, 255, 255, 100));
  }
}

// The whole title screen for one frame: backdrop, clouds, the name, the
// menu with its entries and the selected one, and the keys.
function DrawTitleScreen(menu, frame) {
  var w = GetScreenWidth(), h = GetScreenHeight();
  menu.backdrop.blit(0, 0);
  DrawClouds(frame);
  var title = "Millbrook";
  var tx = Math.floor((w - fonts.title.getStringWidth(title)) / 2);
  fonts.title.setColorMask(CreateColor(40, 24, 20, 160));
  fonts.title.drawText(tx + 2, 22, title);
  fonts.title.setColorMask(CreateColor(255, 240, 200));
  fonts.title.drawText(tx, 20, title);
  DrawCentered(fonts.text, 20 + fonts.title.getHeight(), "a demo for the Talvek engine", COLORS.pale);

  var line = fonts.text.getHeight() + 2;
  var boxW = 120, boxH = menu.entries.length * line + 4;
  var boxX = Math.floor((w - boxW) / 2), boxY = 120;
  frameStyle.drawWindow(boxX, boxY, boxW, boxH);
  for (var i = 0; i < menu.entries.length; ++i) {
    var y = boxY + 2 + i * line;
    var chosen = i == menu.selected;
    if (chosen) Rectangle(boxX, y, boxW, line, CreateColor(160, 110, 60, 70));
    fonts.text.setColorMask(chosen ? COLORS.ink : COLORS.inkFaded);
    fonts.text.drawText(boxX + 18, y + 1, menu.entries[i].label);
    if (chosen) Triangle(boxX + 6, y + 3, boxX + 12, y + line / 2, boxX + 6, y + line - 3, COLORS.ink);
  }
  DrawCentered(fonts.text, h - line - 4, "Arrows: choose    Enter: start    Escape: leave", COLORS.pale);
}

function DrawCentered(font, y, text, color) {
  font.setColorMask(color);
  font.drawText(Math.floor((GetScreenWidth() - font.getStringWidth(text)) / 2), y, text);
}

// Gamepad: the first stick or pad moves the selection, button 0 confirms.
function ReadJoystick(state) {
  if (GetNumJoysticks() == 0) return 0;
  var axis = GetJoystickAxis(0, JOYSTICK_AXIS_Y);
  var direction = axis < -0.5 ? -1 : axis > 0.5 ? 1 : 0;
  var pressed = IsJoystickButtonPressed(0, 0);
  var result = 0;
  if (direction != state.direction) result = direction;
  if (pressed && !state.pressed) result = 2;
  state.direction = direction;
  state.pressed = pressed;
  return result;
}

// Shows the title screen until an entry is chosen; returns its action.
function TitleMenu() {
  var entries = [];
  if (HasSavedGame()) entries.push({ label: "Continue", action: "continue" });
  entries.push({ label: "New game", action: "new" });
  entries.push({ label: "Leave", action: "leave" });
  var menu = { entries: entries, selected: 0, backdrop: MakeTitleBackdrop() };
  var joystick = { direction: 0, pressed: false };
  while (AreKeysLeft()) GetKey();
  for (var frame = 0; ; ++frame) {
    DrawTitleScreen(menu, frame);
    FlipScreen();
    var move = 0, confirm = false;
    while (AreKeysLeft()) {
      var key = GetKey();
      if (key == KEY_ESCAPE) return "leave";
      if (key == KEY_UP) move = -1;
      if (key == KEY_DOWN) move = 1;
      if (key == KEY_ENTER || key == KEY_SPACE) confirm = true;
    }
    var pad = ReadJoystick(joystick);
    if (pad == 2) confirm = true;
    else if (pad != 0) move = pad;
    if (confirm) {
      PlayEffect("confirm");
      return entries[menu.selected].action;
    }
    if (move != 0) {
      var next = Math.max(0, Math.min(entries.length - 1, menu.selected + move));
      if (next != menu.selected) PlayEffect("blip");
      menu.selected = next;
    }
  }
}

function game() {
  SetFrameRate(60);
  for (;;) {
    var action = TitleMenu();
    if (action == "leave") Exit();
    PlayWorld(action == "continue" ? LoadGame() : null);
  }
}
