// One case per run, named by the first word of the parameters text (the
// second is a port). Each case writes what it sees to logs/result.log.
var log;

function say(text) { log.write(text); }

function text(array) { return array === null ? "null" : "[" + CreateStringFromByteArray(array) + "]"; }

// Repeats the connection test for up to `wait` milliseconds (five seconds).
function waitConnected(socket, wait) {
    var end = GetTime() + (wait || 5000);
    while (!socket.isConnected()) {
        if (GetTime() > end) return false;
    }
    return true;
}

// Reads until `count` bytes came or five seconds passed.
function readAll(socket, count) {
    var got = "", end = GetTime() + 5000;
    while (got.length < count && GetTime() < end) {
        var piece = socket.read(count - got.length);
        if (piece !== null) got += CreateStringFromByteArray(piece);
    }
    return got;
}

var cases = {
    loopback: function (port) {
        var server = ListenOnPort(port);
        say("listening, no client: " + server.isConnected());
        var client = OpenAddress("127.0.0.1", port);
        say("client: " + waitConnected(client) + " server: " + waitConnected(server));
        say("second client: " + waitConnected(OpenAddress("localhost", port), 300));
        say("read(0): " + text(client.read(0)) + " read(16): " + text(client.read(16)));
        client.write(CreateByteArrayFromString("ping"));
        say("server got: " + readAll(server, 4) + " pending after: " + server.getPendingReadSize());
        server.close();
        server.close();
        say("after close: " + server.isConnected());
        var ended = null, end = GetTime() + 5000;
        while (ended === null && GetTime() < end) ended = client.read(16);
        say("peer closed: " + text(ended));
        say("name: " + (GetLocalName().length > 0) + " address: " + /^\d+\.\d+\.\d+\.\d+$/.test(GetLocalAddress()));
        say("unresolvable: " + OpenAddress("no-such-host.invalid", port));
    },
    no_listener: function (port) {
        var socket = OpenAddress("127.0.0.1", port);
        var seen = false;
        for (var i = 0; i < 100; ++i) seen = seen || socket.isConnected();
        say("connected: " + seen + " pending: " + socket.getPendingReadSize() + " read: " + text(socket.read(4)));
    },
    disabled: function (port) {
        say("disabled: " + ListenOnPort(port) + " " + OpenAddress("127.0.0.1", port) + " [" + GetLocalName() +
            "] [" + GetLocalAddress() + "]");
    },
    write_after_close: function (port) {
        var socket = ListenOnPort(port);
        socket.close();
        socket.write(CreateByteArrayFromString("x"));
    },
    read_after_close: function (port) {
        var socket = ListenOnPort(port);
        socket.read({valueOf: function () { socket.close(); return 4; }});
    },
    pending_after_close: function (port) {
        var socket = ListenOnPort(port);
        socket.close();
        socket.getPendingReadSize();
    },
    open_one_argument: function () { OpenAddress("127.0.0.1"); },
    // Ports outside 0-65535, odd read sizes, and writes to a peer that has gone.
    odd_arguments: function (port) {
        say("ports: " + ListenOnPort(-1) + " " + ListenOnPort(65536) + " " + OpenAddress("127.0.0.1", -1) + " " +
            OpenAddress("127.0.0.1", 65536));
        var server = ListenOnPort(port);
        var client = OpenAddress("127.0.0.1", port);
        waitConnected(client);
        waitConnected(server);
        client.write(CreateByteArrayFromString("abc"));
        var got = null;
        for (var end = GetTime() + 5000; got === null && GetTime() < end;) got = server.read(2147483647);
        say("sizes: " + text(server.read(NaN)) + " " + text(server.read(-5)) + " " + text(got));
        server.close();
        for (var end = GetTime() + 5000; client.isConnected() && GetTime() < end;) client.write(CreateByteArrayFromString("x"));
        say("after the peer went: " + client.isConnected() + " " + text(client.read(4)));
    },
    // The two ends of a round trip between two engines.
    serve: function (port) {
        var socket = ListenOnPort(port);
        say("client came: " + waitConnected(socket, 10000));
        var got = readAll(socket, 5);
        socket.write(CreateByteArrayFromString(got.toUpperCase()));
        say("server got: " + got);
        // Until the client has gone (an empty read).
        for (var end = GetTime() + 5000, piece = null; GetTime() < end;) {
            piece = socket.read(1);
            if (piece !== null && piece.length === 0) break;
        }
    },
    visit: function (port) {
        // The other engine may not listen yet: try again until it does.
        var socket = null, end = GetTime() + 10000;
        while (GetTime() < end) {
            socket = OpenAddress("127.0.0.1", port);
            if (waitConnected(socket, 200)) break;
        }
        socket.write(CreateByteArrayFromString("hello"));
        say("client got: " + readAll(socket, 5));
        socket.close();
    },
};

function game(parameters) {
    var words = parameters.split(" ");
    log = OpenLog("result.log");
    cases[words[0]](parseInt(words[1], 10));
    Exit();
}
