// The saved game: one key/value file, save/millbrook.sav, written with
// OpenFile when the player leaves a map and read back by Continue.

var SAVE_FILE = "millbrook.sav";

function HasSavedGame() {
  var file = OpenFile(SAVE_FILE);
  var map = file.read("map", "");
  file.close();
  return map != "";
}

// The arrival point and the story flags of the saved game.
function LoadGame() {
  var file = OpenFile(SAVE_FILE);
  var saved = {
    map: file.read("map", "village.rmp"),
    x: file.read("x", 104),
    y: file.read("y", 280),
    direction: file.read("direction", "north"),
    metElder: file.read("met_elder", false),
    metMira: file.read("met_mira", false),
    saves: file.read("saves", 0)
  };
  file.close();
  return saved;
}

// Called while the map engine runs, so the hero's place can be read.
function SaveGame() {
  var file = OpenFile(SAVE_FILE);
  file.write("map", GetCurrentMap());
  file.write("x", GetPersonX("hero"));
  file.write("y", GetPersonY("hero"));
  file.write("direction", GetPersonDirection("hero"));
  file.write("met_elder", world.metElder);
  file.write("met_mira", world.metMira);
  file.write("saves", file.read("saves", 0) + 1);
  file.flush();
  file.close();
}
