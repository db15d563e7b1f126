// What happens on the maps. The maps (made in Tiled, see source/*.tmj) name
// the functions of this file in their scripts:
//   on_enter          EnterVillage(), EnterWoods()
//   triggers          GoToWoods(), GoToVillage()
//   zones             PlayTheme("garden"), PlayTheme("village")
//   persons' talk     TalkToElder(), TalkToMira()

var FRAME_RATE = 60;
var FADE_FRAMES = 20;        // a fade to black or back
var ARRIVAL_FRAMES = 30;     // the player waits this long after arriving
var FOLLOW_STEPS = 12;       // the dog walks this many steps behind
var HERO_SPEED = 2;          // pixels per step
var TALK_DISTANCE = 16;      // a neighbour one step (a tile) away can be talked to

var world = {
  metElder: false,
  metMira: false,
  arrival: null,      // where the hero appears on the next map
  travelling: false,
  theme: "map",       // "map" while the map's own music plays
  themeSound: null,
  fountain: null
};

// Runs the map engine from a saved game (or a new one, with null) until the
// player leaves; then the title screen comes back.
function PlayWorld(saved) {
  world.metElder = saved ? saved.metElder : false;
  world.metMira = saved ? saved.metMira : false;
  world.arrival = saved ? { map: saved.map, x: saved.x, y: saved.y, direction: saved.direction }
                        : { map: "village.rmp", x: 104, y: 280, direction: "north" };
  world.travelling = true;
  world.theme = "map";

  // The hero and the dog survive map changes (false: not destroyed with
  // the map); the neighbours belong to the village map. The dog comes
  // first, so that the hero is drawn over it where they stand together.
  CreatePerson("dog", "dog.rss", false);
  CreatePerson("hero", "hero.rss", false);
  SetPersonSpeed("hero", HERO_SPEED);
  SetPersonFrameRevert("hero", 8);
  AttachCamera("hero");
  SetTalkActivationKey(KEY_SPACE);
  SetTalkActivationButton(0);
  SetTalkDistance(TALK_DISTANCE);
  BindKey(KEY_ESCAPE, "LeaveToTitle();", "");
  SetUpdateScript("UpdateWorld();");

  MapEngine(world.arrival.map, FRAME_RATE);

  StopTheme();
  DestroyPerson("dog");
  DestroyPerson("hero");
}

// Every map's entry script ends here: the hero walks the last steps to
// where the journey (or the saved game) says while the screen fades in, the
// dog trotting behind him, so that the dog stands at his heels when the
// player takes over.
function Arrive() {
  var to = world.arrival;
  var way = to ? StepOf(to.direction) : null;
  if (to) {
    var back = FOLLOW_STEPS * HERO_SPEED;
    SetPersonX("hero", to.x - way.x * back);
    SetPersonY("hero", to.y - way.y * back);
    SetPersonDirection("hero", to.direction);
    SetPersonFrame("hero", 0);
  }
  // The dog starts where the hero starts, afresh, and follows his steps.
  FollowPerson("dog", "", 0);
  SetPersonFrame("dog", 0);
  FollowPerson("dog", "hero", FOLLOW_STEPS);
  if (to) {
    // Nothing stops the walk-in: it ends exactly on the arrival point.
    IgnorePersonObstructions("hero", true);
    IgnoreTileObstructions("hero", true);
    for (var i = 0; i < FOLLOW_STEPS; ++i) {
      if (way.y != 0) QueuePersonCommand("hero", way.y < 0 ? COMMAND_MOVE_NORTH : COMMAND_MOVE_SOUTH, way.x != 0);
      if (way.x != 0) QueuePersonCommand("hero", way.x < 0 ? COMMAND_MOVE_WEST : COMMAND_MOVE_EAST, false);
    }
  }
  SetColorMask(COLORS.black, 0);
  SetColorMask(COLORS.clear, FADE_FRAMES);
  SetDelayScript(ARRIVAL_FRAMES, "Settle();");
}

// The unit step of a direction name ("north", "southwest", ...).
function StepOf(direction) {
  return { x: (direction.indexOf("east") >= 0 ? 1 : 0) - (direction.indexOf("west") >= 0 ? 1 : 0),
           y: (direction.indexOf("south") >= 0 ? 1 : 0) - (direction.indexOf("north") >= 0 ? 1 : 0) };
}

// The player takes over once the fade is done and the direction keys that
// walked the hero here are let go, so that a held key does not carry him
// straight on into the new map.
function Settle() {
  var keys = [PLAYER_KEY_UP, PLAYER_KEY_DOWN, PLAYER_KEY_LEFT, PLAYER_KEY_RIGHT];
  for (var i = 0; i < keys.length; ++i) {
    if (IsKeyPressed(GetPlayerKey(PLAYER_1, keys[i]))) {
      SetDelayScript(1, "Settle();");
      return;
    }
  }
  IgnorePersonObstructions("hero", false);
  IgnoreTileObstructions("hero", false);
  world.travelling = false;
  world.arrival = null;
  AttachInput("hero");
}

function EnterVillage() {
  world.fountain = MakeFountain();
  SetLayerRenderer(0, "DrawFountain();");
  Arrive();
}

function EnterWoods() {
  world.fountain = null;
  Arrive();
}

// A journey to another map: the hero stops, the screen fades to black, the
// map changes and Arrive fades it in again.
function Travel(map, x, y, direction) {
  if (world.travelling) return;
  world.travelling = true;
  world.arrival = { map: map, x: x, y: y, direction: direction };
  DetachInput();
  ClearPersonCommands("hero");
  StopTheme();
  PlayEffect("travel");
  SetColorMask(COLORS.black, FADE_FRAMES);
  SetDelayScript(FADE_FRAMES, "ChangeMap(world.arrival.map);");
}

function GoToWoods() { Travel("woods.rmp", 40, 206, "east"); }
function GoToVillage() { Travel("village.rmp", 432, 206, "west"); }

// Escape while walking: the game is saved and the title screen comes back
// after a fade.
function LeaveToTitle() {
  if (world.travelling) return;
  world.travelling = true;
  SaveGame();
  DetachInput();
  ClearPersonCommands("hero");
  SetColorMask(COLORS.black, FADE_FRAMES);
  SetDelayScript(FADE_FRAMES, "ExitMapEngine();");
}

// --- Music ---------------------------------------------------------------------------

// The village plays its own music (the map's); the garden's zone plays
// another tune while the hero is inside, and the zone at its gate brings
// the village's back.
function PlayTheme(name) {
  var wanted = name == "village" ? "map" : name;
  if (world.theme == wanted) return;
  StopTheme();
  if (wanted == "map") return;
  var music = GetMapMusic();
  if (music) music.pause();
  world.themeSound = LoadSound(name + ".wav");
  world.themeSound.play(true);
  world.theme = wanted;
}

function StopTheme() {
  if (world.themeSound) world.themeSound.stop();
  world.themeSound = null;
  if (world.theme != "map" && IsMapEngineRunning()) {
    var music = GetMapMusic();
    if (music) music.play(true);
  }
  world.theme = "map";
}

// --- The fountain ----------------------------------------------------------------------

// Drops thrown up from the spout, falling back under their weight: one
// particle system whose swarm grows a drop per update until it is full,
// after which every drop that dies is born again at the spout.
function MakeFountain() {
  // An engine built without particle systems shows the fountain still.
  if (typeof CreateParticleSystemChild != "function") return null;
  var fountain = CreateParticleSystemChild(48);
  fountain.body.x = 13 * 16;      // the spout, in map pixels
  fountain.body.y = 15 * 16 + 6;
  fountain.initializer.setAgingParams({ min: 0.03, max: 0.045 });
  fountain.initializer.setVelParams({ mode: PS_ORIENTATION_EXPLICIT, angle: { min: -2.4, max: -0.75 },
                                      a: { min: 0.3, max: 0.8 }, b: { min: 1.0, max: 1.5 } });
  fountain.updater.force_y = 0.08;
  fountain.swarm.renderer.texture = LoadImage("droplet.png");
  return fountain;
}

function UpdateWorld() {
  var fountain = world.fountain;
  if (!fountain) return;
  if (fountain.swarm.size() < fountain.swarm.capacity()) fountain.swarm.grow();
  fountain.update();
}

// The layer renderer of the ground layer: drops drawn over the ground and
// the persons, under the tree tops and roofs.
function DrawFountain() {
  var fountain = world.fountain;
  if (!fountain) return;
  fountain.swarm.renderer.offset_x = MapToScreenX(0, 0) - 3;
  fountain.swarm.renderer.offset_y = MapToScreenY(0, 0) - 3;
  fountain.render();
}

// --- The neighbours --------------------------------------------------------------------

// A neighbour turns to face the hero before speaking, and back afterwards
// (FaceTalker, of the system's talking_person.js).

function TalkToElder() {
  FaceTalker("Elder");
  if (!world.metElder) {
    world.metElder = true;
    Say("Elder", "Welcome to Millbrook! The fountain in our square has not run dry in a hundred years. " +
                 "Its water comes down from the old woods to the east: follow the road past the signpost " +
                 "if you would see them.");
  } else {
    Say("Elder", "The woods are quiet this time of year. Mind the mushrooms; the red ones are not for eating.");
  }
}

function TalkToMira() {
  FaceTalker("Mira");
  if (!world.metMira) {
    world.metMira = true;
    Say("Mira", "Oh, hello! I am Mira, I look after this garden. Stand by the pond for a while: " +
                "the garden has a tune of its own.");
  } else {
    Say("Mira", "Your dog likes the flowers, I think. Come back any time!");
  }
}
