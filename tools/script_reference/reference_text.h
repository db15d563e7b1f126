// The fixed texts of the script reference and of the declarations: what
// every table relies on (how calls fail, the entry point, what a key, a
// direction and a colour are) and the names the typed descriptions use
// besides the object interfaces.
#pragma once

// Reference writes this first and unchanged, without the escaping that Cell does for tables. The
// word "text" in the delimiters is needed: the prose holds a closing parenthesis followed by a
// quote, as in "Invalid boolean (parameter is an object)", which would end a raw string without a
// delimiter word. The numbers and messages quoted here, such as KEY_A being 29 or INVERT being 8,
// are typed by hand and do not come from the catalog, so a change in the engine has to be repeated
// here. The blank line at the end sets off the heading that follows.
inline constexpr char kReferenceIntroduction[] = R"text(# Script reference

Every global function and every object method that game scripts can call, with its
arguments and its result. This file is written while the engine is built, from the same
tables that define the functions and that the TypeScript declarations `talvek.d.ts` beside
it are written from, so it lists exactly what this engine has. The guide for game authors
(guide.md beside this file) shows how the pieces fit together.

## Reading the tables

- *arguments* are written `name: type`; an argument in square brackets may be left out,
  one written `...name: type[]` stands for any number of arguments. *result* is what the
  call gives back (`void`: nothing, `undefined` to the script).
- *At least* is the number of arguments a call must give. With fewer, the call stops the
  script with "NAME called with less than N parameters" (a method names itself by its
  internal name, "vqSurfaceBlit" for `blit` of a surface).
- Every argument is converted to its type. A `number` argument that should be an integer
  takes any value JavaScript turns into one ("12" gives 12, 1.9 gives 1); where the
  function needs a real number (the ones whose sentence says so, the sfxr parameters, the
  particle values) only a number is accepted and anything else fails with "Invalid
  double.". A `string` argument takes anything, as its text. An object argument must be an
  object of that kind, else "Invalid color object", "Invalid surface object" and so on.
  A failed conversion stops the script with "NAME - Argument I, invalid TYPE...", the
  argument's index (from 0) and its text.
- A method called on an object that was closed stops the script with "NAME called on
  invalid object" (a closed raw file: "rawfile is closed!").
- A function that fails stops the running script: the game ends on the error screen with
  the message given in the table (`...` stands for the value it names), headed by "Script
  error in 'FILE'" and the line. Results that report failure without stopping (false,
  null, -1) are named in the table.
- The map engine functions (persons, layers, zones, triggers, the camera, tiles) fail with
  "NAME() failed", a line feed and the map engine's reason: a person, layer, zone or tile
  that does not exist ("Person 'bob' doesn't exist", "Invalid layer index: 7"), a function
  that needs a running map called without one, a file that cannot be loaded.
- "Invalid path: '...'" and "Invalid filename: '...'" refuse an empty name, a name that
  starts with "/" (other than "/common/") or a backslash, and a name that climbs out of
  its folder with "..": the functions that change folders (`Rename`, `CreateDirectory`,
  `RemoveDirectory`, `RemoveFile`) allow no "..", the others one, not after "~/" or
  "/common/". "Could not load ..." names a
  file that is missing or cannot be read as that kind of resource.
- A screen drawing function called in a frame that `FlipScreen` skips (the engine is
  behind the frame rate) returns at once without looking at its arguments.
- A clamped value is kept within its range instead of failing: the table gives the range.

## The entry point

The engine evaluates the game's main script (`script` in `game.gdf`), then calls the
function `game` that the script defines, with one argument: the text given after
`-parameters` on the command line (`engine -game mygame -parameters "level=2"` calls
`game("level=2")`), or the empty text. A main script without a function `game` ends on
the error screen with "ReferenceError: game is not defined". The game runs until `game` returns, or until
`Exit`, `RestartGame`, `ExecuteGame` or `Abort` ends it.

## Keys, directions and colours

- A **key** is a number: one of the `KEY_` constants (`KEY_A` is 29, `KEY_ENTER` 70; the
  table of constants lists them all). `GetKey` returns one, `IsKeyPressed` and `BindKey`
  take one, `GetKeyString(key, shift)` gives the character it types. A player's keys are
  read with `GetPlayerKey(PLAYER_1, PLAYER_KEY_A)` and so on.
- A **direction** is a text naming one of the directions of a person's spriteset. The
  spritesets the tools make use "north", "northeast", "east", "southeast", "south",
  "southwest", "west" and "northwest"; the `COMMAND_FACE_` commands turn a person to
  these, the `COMMAND_MOVE_` commands move it north, east, south or west.
- A **colour** is a color object made by `CreateColor(red, green, blue, alpha)`: four
  channels from 0 to 255 (values outside are clamped), alpha 255 opaque and 0 fully
  transparent. Its properties `red`, `green`, `blue` and `alpha` read and write the
  channels (writing keeps the low 8 bits).
- A **blend mode** is one of the constants `BLEND` (0, the default), `REPLACE`, `RGB_ONLY`,
  `ALPHA_ONLY`, `ADD`, `SUBTRACT`, `MULTIPLY`, `AVERAGE`, `INVERT` (8).
- A **flag** (`Flag`) is true or false. Numbers and texts are taken as JavaScript takes them
  (0 and "" are false); an object fails with "Invalid boolean (parameter is an object)".
- A **point** is an object `{x: number, y: number}`; point lists are arrays of them.
- A **byte array** (`CreateByteArray`, `rawfile.read`, ...) reads and writes its bytes by
  index, `bytes[0]` to `bytes[bytes.length - 1]`; another index fails with "Byte array
  access out of bounds (...)". Writing stores the low 8 bits; `length` cannot be written.
- A spriteset object (`LoadSpriteset`, `CreateSpriteset`, `GetPersonSpriteset`) shows the
  spriteset as data scripts may change: `images` (image objects, each with a `spriteset`
  property leading back), `directions` (objects with `name` and `frames`, each frame
  `{index, delay}`), `base` (`{x1, y1, x2, y2}`) and `filename`. Nothing reaches the
  spriteset until the object is read back by `save`, `clone` or a map engine function,
  which fail with a message naming what is wrong ("spriteset.base.x1 is invalid", ...).
  `GetMapEngine()` gives an object with the running map's `tileset`.
- A particle system object has the parts `body`, `initializer`, `updater`, `renderer` and
  `callback`; a parent also `descendants`, a child `swarm` (with its own `renderer`).
  They are made with the system and are the same objects on every read.
- A **map script** is the text of a script the map engine runs later (a person's talk
  script, a key binding); it runs in the game's global scope.

)text";

// Declarations writes this before the generated part, and the two depend on each other. Signature
// copies type names from the tables as they are, so a helper name used there, such as Flag or
// Point, must be declared here. Tileset, ParticleBody and others are used here but declared only
// by the generated interfaces. TypeScript merges interfaces of the same name, which is how
// Spriteset gets its data fields here and its methods there; the names must therefore equal what
// InterfaceName gives, and a property present in both parts must have the same type.
inline constexpr char kDeclarationsPrelude[] = R"text(// Declarations of the Talvek script interface, for editors and for checking
// games with `tsc --noEmit --allowJs --checkJs`. Written while the engine is
// built from the tables that define the functions; reference.md beside this
// file says the same in prose.
//
// A game's main script defines the entry point, which the engine calls with
// the text given after -parameters on the command line:
//     function game(parameters) { ... }

/** true or false; numbers and texts count as JavaScript counts them (0 and "" false). */
type Flag = boolean | number | string;
/** One of the KEY_ constants. */
type Key = number;
/** A direction of a person's spriteset: "north", "east", "south", "west", "northeast", ... */
type Direction = string;
/** One of BLEND, REPLACE, RGB_ONLY, ALPHA_ONLY, ADD, SUBTRACT, MULTIPLY, AVERAGE, INVERT. */
type BlendMode = number;
/** A position. */
type Point = { x: number; y: number };
/** The text of a script the engine runs later, in the global scope. */
type MapScript = string;
/** A range of a particle initializer. */
type ParticleRange = { min: number; max: number };
/** Where a particle initializer lets particles be born. */
type ParticlePositionParams = {
    shape?: number;
    x?: Partial<ParticleRange>;
    y?: Partial<ParticleRange>;
    angle?: Partial<ParticleRange>;
    a?: Partial<ParticleRange>;
    b?: Partial<ParticleRange>;
};
/** How a particle initializer starts particles. */
type ParticleVelocityParams = {
    mode?: number;
    angle?: Partial<ParticleRange>;
    a?: Partial<ParticleRange>;
    b?: Partial<ParticleRange>;
};

// A byte array reads and writes its bytes by index (0 to length - 1; others
// fail with "Byte array access out of bounds (...)"); writing stores the low
// 8 bits.
interface ByteArray {
    readonly length: number;
    [index: number]: number;
}

// A spriteset object shows its spriteset as plain data that scripts may
// change; save, clone and the map engine functions read it back.
interface Spriteset {
    images: Image[];
    directions: { name: string; frames: { index: number; delay: number }[] }[];
    base: { x1: number; y1: number; x2: number; y2: number };
    readonly filename: string;
}
// The images of a spriteset object refer back to it.
interface Image {
    readonly spriteset?: Spriteset;
}
// The running map's object holds its tileset.
interface MapEngine {
    readonly tileset: Tileset;
}

// The parts of a particle system object: objects made with it, the same
// object on every read. (The interfaces below add their methods and
// properties.)
interface ParticleSystemParent {
    readonly body: ParticleBody;
    readonly initializer: ParticleInitializer;
    readonly updater: ParticleUpdater;
    readonly renderer: ParticleRenderer;
    readonly callback: ParticleCallback;
    readonly descendants: ParticleSystemParentDescendants;
}
interface ParticleSystemChild {
    readonly body: ParticleBody;
    readonly initializer: ParticleInitializer;
    readonly updater: ParticleUpdater;
    readonly renderer: ParticleRenderer;
    readonly callback: ParticleCallback;
    readonly swarm: ParticleSystemChildSwarm;
}
interface ParticleSystemChildSwarm {
    readonly renderer: ParticleSwarmRenderer;
}
)text";
