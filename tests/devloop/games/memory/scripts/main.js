// Holds more and more memory until the engine stops it.
function game(kind) {
    var kept = [];
    if (kind == "typed") {
        while (true) kept.push(new Float64Array(100000));
    }
    while (true) kept.push(new Array(1000).fill(0.5));
}
