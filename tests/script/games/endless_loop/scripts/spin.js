// Plain script without a single call, endless for the program's purposes:
// it ends by itself only after some seconds (twenty thousand million empty
// turns), so that a run in which the close is not honoured still ends, and
// says so in its log.
for (var j = 0; j < 20; ++j) {
    for (var i = 0; i < 1e9; ++i) {}
}
