// Plays sounds, one case per run (named by the parameters text), and writes
// what it sees to logs/result.log. Every sound is made here by the
// synthesizer, or written by the test beside the game.
var log;

function say(text) { log.write(text); }

function wait(ms) {
  var start = GetTime();
  while (GetTime() - start < ms) {}
}

var cases = {
  // A sound advances while it plays and ends after its length, streamed and
  // held whole; effects play.
  plays: function () {
    CreateDirectory("sounds");
    var sfxr = CreateSfxr();
    sfxr.setSustain(0.2);
    sfxr.setDecay(0.2);
    say("saved: " + sfxr.saveWav("blip.wav") + " steps " + sfxr.getSampleSize());
    [true, false].forEach(function (streaming) {
      var sound = LoadSound("blip.wav", streaming);
      var ms = sound.getLength() * 1000 / 44100;
      var start = GetTime();
      sound.play();
      wait(40);
      var moving = sound.isPlaying() && sound.getPosition() > 0;
      while (sound.isPlaying() && GetTime() - start < 5000) {}
      var took = GetTime() - start;
      say((streaming ? "streamed" : "whole") + ": length " + sound.getLength() + " moving " + moving +
          " ended " + !sound.isPlaying() + " not early " + (took >= ms * 0.9));
    });
    var effect = sfxr.getSoundEffect(SE_MULTIPLE);
    effect.play();
    effect.play();
    say("effect: " + effect.getVolume());
  },
  // Fed: sounds/tune.mid, written by the test.
  midi: function () {
    var music = LoadSound("tune.mid");
    music.play();
    wait(100);
    say("midi: " + music.isPlaying() + " " + music.getLength());
  },
};

function game(which) {
  log = OpenLog("result.log");
  cases[which]();
}
