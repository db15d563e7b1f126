// One console line per case; the test compares them in order.
function Point(x, y) { this.x = x; this.y = y; }

function game(parameters) {
    if (parameters == "error") {
        console.log("before the error");
        undefinedFunction();
    }
    var cyclic = {name: "loop"};
    cyclic.self = cyclic;
    console.log("text", 42, -0, 1.5, true, null, undefined);
    console.info({a: 1, b: "two", "c d": [1, , 3]});
    console.warn(cyclic);
    console.error([function named() {}, function () {}]);
    print({one: {two: {three: {four: {five: 5}}}}});
    print(new Point(1, 2), new Error("broken"), Symbol("s"));
    print("%s has %d items and %o", "box", 3.7, {k: "v"}, "extra");
    print({get lazy() { throw "not run"; }}, new Proxy({shown: 1}, {ownKeys: function () { throw "not run"; }}));
    print(CreateColor(1, 2, 3, 4));
    var log = console.log;
    log("taken off the console");
    var long = [];
    for (var i = 0; i < 150; ++i) long.push(i);
    print(long.length, String(long.slice(0, 3)), JSON.stringify(print(long)) === undefined);
    print(new Uint8Array([7, 8]), typeof console, typeof print);
}
