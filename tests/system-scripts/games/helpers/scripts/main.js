// The RPG helpers of the system folder, driven by fed keys. "windows" shows
// a message of two pages, a choice menu, a menu given up with Escape and
// two fades over a plain blue backdrop; "talk" runs a map on which the
// player talks to a person. Pixels are read back from the screen before
// each flip; results go to result.log.
RequireSystemScript("rpg.js");

var log;
var BACKDROP = CreateColor(0, 0, 96);
var checkBeforeFlip = null;
var realFlipScreen = FlipScreen;
FlipScreen = function () {
  if (checkBeforeFlip) checkBeforeFlip();
  realFlipScreen();
};

function DrawBackdrop() { Rectangle(0, 0, GetScreenWidth(), GetScreenHeight(), BACKDROP); }

function PixelText(x, y) {
  var c = GrabSurface(x, y, 1, 1).getPixel(0, 0);
  return c.red + "," + c.green + "," + c.blue;
}

// The pixels of a rectangle of the screen, as one text.
function AreaText(box) {
  var s = GrabSurface(box.x, box.y, box.w, box.h), text = "";
  for (var y = 0; y < box.h; ++y)
    for (var x = 0; x < box.w; ++x) text += s.getPixel(x, y).toJSON();
  return text;
}

function Windows() {
  var messages = new MessageWindow({ background: DrawBackdrop });
  var text = "The first page has three lines of text, word-wrapped by the window's font to its width, " +
             "and the rest of this message goes on to a second page that the talk key brings up when " +
             "the first one has been read.";
  var pages = messages.pages("Tester", text);
  log.write("pages " + pages.length);
  var arrow = GetSystemDownArrow();
  var shown = 0, arrowAreas = [];
  var drawPage = messages.drawPage;
  messages.drawPage = function (speaker, lines, more, frame) {
    drawPage.call(this, speaker, lines, more, frame);
    if (frame != 0) return;
    var box = this.box(speaker);
    ++shown;
    log.write("page " + shown + (more ? " more" : " last") + " corner " + PixelText(1, 1) + " window " +
              (PixelText(box.x + box.w / 2, box.y + box.h / 2) != PixelText(1, 1) ? "drawn" : "missing"));
    arrowAreas.push(AreaText({ x: box.x + box.w - arrow.width - 2, y: box.y + box.h - arrow.height - 1,
                               w: arrow.width, h: arrow.height }));
  };
  messages.say("Tester", text);
  log.write("said; arrow " + (arrowAreas[0] != arrowAreas[1] ? "on the first page only" : "the same on both"));

  var menu = new ChoiceMenu({ background: DrawBackdrop });
  var items = ["Apple", "Pear", "Plum"];
  log.write("chose " + menu.choose(items, "Which one?"));
  log.write("gave up " + menu.choose(items));

  var fade = [];
  checkBeforeFlip = function () { fade.push(PixelText(1, 1)); };
  FadeOut(8, CreateColor(0, 0, 0), DrawBackdrop);
  log.write("fade out " + fade[0] + " to " + fade[fade.length - 1] + " in " + fade.length);
  fade = [];
  FadeIn(8, CreateColor(0, 0, 0), DrawBackdrop);
  log.write("fade in " + fade[0] + " to " + fade[fade.length - 1] + " in " + fade.length);
  checkBeforeFlip = null;
}

var talk = { messages: null, last: "", updates: 0 };

function TalkToNpc() {
  log.write("was " + FaceTalker() + ", faces " + GetPersonDirection("npc"));
  talk.messages.say("npc", "Hello there.");
  log.write("said");
}

function WatchNpc() {
  var direction = GetPersonDirection("npc");
  if (direction != talk.last) log.write("npc " + direction);
  talk.last = direction;
  if (++talk.updates > 900) {
    log.write("timeout");
    ExitMapEngine();
  }
}

function Talk() {
  talk.messages = new MessageWindow();
  CreatePerson("hero", "walker.rss", false);
  AttachInput("hero");
  AttachCamera("hero");
  CreatePerson("npc", "walker.rss", false);
  SetPersonScript("npc", SCRIPT_ON_ACTIVATE_TALK, "TalkToNpc();");
  SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "SetPersonXYFloat('hero', 40, 100); SetPersonDirection('hero', 'east');" +
                      "SetPersonXYFloat('npc', 56, 100); SetPersonDirection('npc', 'north');");
  SetUpdateScript("WatchNpc();");
  MapEngine("walk.rmp", 60);
  log.write("end " + GetPersonDirection("npc"));
}

function game(parameters) {
  log = OpenLog("result.log");
  SetFrameRate(30);
  if (parameters == "talk") Talk(); else Windows();
}
