// A person that turns to face whoever talks to it, and back when the
// conversation is over. Call FaceTalker from the person's talk script:
//
//   RequireSystemScript("talking_person.js");
//   SetPersonScript("Elder", SCRIPT_ON_ACTIVATE_TALK, "FaceTalker('Elder'); messages.say('Elder', 'Hello!');");
//
// The person turns at once; when the map engine moves on after the talk
// script (the map stands still while it runs), it turns back to the
// direction it had.

// The direction from one person towards another: north, east, south or
// west, whichever the larger distance lies along.
/** @param {string} from @param {string} to @returns {Direction} */
function DirectionTowards(from, to) {
  var dx = GetPersonXFloat(to) - GetPersonXFloat(from);
  var dy = GetPersonYFloat(to) - GetPersonYFloat(from);
  if (dx == 0 && dy == 0) return GetPersonDirection(from);
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? "east" : "west";
  return dy > 0 ? "south" : "north";
}

// Turns person towards target and gives back the direction it had.
/** @param {string} person @param {string} target @returns {Direction} */
function TurnToFace(person, target) {
  var before = GetPersonDirection(person);
  SetPersonDirection(person, DirectionTowards(person, target));
  return before;
}

// The directions persons had before FaceTalker turned them, until they
// turn back.
var facingTalkers = {};

// Turns person (the one whose script runs, by default) to the talker (the
// person the player moves, by default) and, while the map engine runs,
// back to its direction once the map moves on. Gives back that direction.
/** @param {string} [person] @param {string} [talker] @returns {Direction} */
function FaceTalker(person, talker) {
  var who = person || GetCurrentPerson();
  var to = talker || GetInputPerson();
  var before = to && to != who ? TurnToFace(who, to) : GetPersonDirection(who);
  if (IsMapEngineRunning()) {
    // A second talk before the first turn back keeps the first direction.
    if (!(who in facingTalkers)) {
      facingTalkers[who] = before;
      SetDelayScript(1, "TurnBackFromTalker(" + JSON.stringify(who) + ");");
    }
    return facingTalkers[who];
  }
  return before;
}

// The turn back FaceTalker queues; nothing when the person is gone.
/** @param {string} person */
function TurnBackFromTalker(person) {
  var before = facingTalkers[person];
  delete facingTalkers[person];
  if (before !== undefined && DoesPersonExist(person)) SetPersonDirection(person, before);
}
