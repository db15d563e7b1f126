function game(parameters) {
    if (parameters == "too few") SetFrameRate();
    SetFrameRate({valueOf: function() { throw "no number"; }});
}
