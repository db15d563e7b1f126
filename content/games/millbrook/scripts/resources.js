// The game's fonts, window style, colours and sound effects, loaded once.

var fonts = {
  text: LoadFont("text.rfn"),    // DejaVu Sans, 12 pixels
  title: LoadFont("title.rfn")   // DejaVu Serif Bold, 30 pixels
};
var frameStyle = LoadWindowStyle("millbrook.rws");

var COLORS = {
  ink: CreateColor(58, 36, 20),
  inkFaded: CreateColor(120, 92, 64),
  name: CreateColor(150, 54, 40),
  pale: CreateColor(255, 246, 224),
  black: CreateColor(0, 0, 0, 255),
  clear: CreateColor(0, 0, 0, 0)
};

// Sound effects made by the synthesizer from a handful of parameters, in
// CreateSfxr's order: bits, sample rate, volume, wave, base frequency,
// minimum frequency, slide, slide change, duty, duty sweep, vibrato depth,
// speed and delay, attack, sustain, decay, release, filter, low-pass cutoff,
// its sweep, resonance, high-pass cutoff, its sweep, phaser offset, its
// sweep, repeat speed, arpeggio, arpeggio speed.
var EFFECTS = {
  blip: function () {
    return CreateSfxr(16, 44100, 0.35, SQUAREWAVE, 0.52, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.03, 0.08);
  },
  confirm: function () {
    return CreateSfxr(16, 44100, 0.35, SQUAREWAVE, 0.42, 0, 0, 0, 0.4, 0, 0, 0, 0, 0, 0.06, 0.2, 0, false,
                      1, 0, 0, 0, 0, 0, 0, 0, 0.55, 0.35);
  },
  talk: function () {
    return CreateSfxr(16, 44100, 0.3, SINEWAVE, 0.48, 0, 0.05, 0, 0, 0, 0, 0, 0, 0, 0.04, 0.12);
  },
  travel: function () {
    return CreateSfxr(16, 44100, 0.3, NOISE, 0.22, 0, -0.15, 0, 0, 0, 0, 0, 0, 0.1, 0.15, 0.35);
  }
};
var madeEffects = {};

// Plays one of EFFECTS, made into a sound effect on first use.
function PlayEffect(name) {
  if (!madeEffects[name]) madeEffects[name] = EFFECTS[name]().getSoundEffect(SE_MULTIPLE);
  madeEffects[name].play();
}
