// Takes memory until there is none left, in blocks that the global object
// keeps, so that only the end of the run gives them back. The run is meant to
// have a bounded address space; without one it gives up after 16 GiB of
// blocks it never writes to.
var blocks = [];
function game() {
    for (var i = 0; i < 2048; ++i) blocks.push(new Float64Array(1 << 20));
    Abort("memory did not run out\n");
}
