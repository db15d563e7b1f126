// One case per run, named by the parameters text. Each case writes what it
// sees to logs/result.log; the error cases end on the error they provoke.
var log;

function say(text) { log.write(text); }

function text(array) { return array === null ? "null" : "[" + CreateStringFromByteArray(array) + "]"; }

function bytes(array) {
    if (array === null) return "null";
    var out = [];
    for (var i = 0; i < array.length; ++i) out.push(array[i]);
    return out.join(",");
}

var cases = {
    save_missing: function () {
        var file = OpenFile("new.sav");
        say("read: " + file.read("x", 5) + " " + typeof file.read("x", 5));
        say("listed before close: " + (GetFileList().indexOf("new.sav") >= 0));
        file.close();
    },
    save_kinds: function () {
        var file = OpenFile("speed.sav");
        say("double: " + file.read("speed", 1.5));
        say("integer: " + file.read("speed", 1));
        say("string: " + file.read("speed", "none") + " " + typeof file.read("speed", "none"));
        say("boolean: " + file.read("flag", true) + " " + file.read("speed", false));
        file.write("count", 7);
        file.write("half", 2.5);
        file.write("on", false);
        file.write("name", "hero");
        file.write("whole", 10 / 2);
        say("read back: " + file.read("count", 0) + " " + file.read("half", 0.5) + " " + file.read("on", true) +
            " " + file.read("name", ""));
        var keys = [];
        for (var i = 0; i < file.getNumKeys(); ++i) keys.push(file.getKey(i));
        say("keys: " + keys.join(","));
        say("out of range key: [" + file.getKey(99) + "]");
        say("remove: " + file.removeKey(0) + " " + file.getNumKeys() + " " + file.getKey(0));
        file.flush();
        file.close();
    },
    save_shared: function () {
        var a = OpenFile("shared.sav"), b = OpenFile("shared.sav");
        a.write("k", 1);
        say("shared: " + b.read("k", 0));
        a.close();
        say("after one close: " + b.getNumKeys());
        b.close();
    },
    save_get_key_negative: function () { OpenFile("speed.sav").getKey(-1); },
    save_after_close: function () {
        var file = OpenFile("speed.sav");
        file.close();
        file.getNumKeys();
    },
    save_invalid_path: function () { OpenFile("../../x.sav"); },

    byte_arrays: function () {
        var abc = CreateByteArrayFromString("abc");
        say("hash: " + HashByteArray(abc));
        say("hash of nothing: " + HashByteArray(CreateByteArray(0)));
        var four = CreateByteArrayFromString("abcd");
        say("slice(1, 3): " + text(four.slice(1, 3)) + " slice(0, -1): " + text(four.slice(0, -1)) +
            " slice(2): " + text(four.slice(2)) + " slice(3, 3): " + text(four.slice(3, 3)));
        var zeros = CreateByteArray(3);
        zeros[0] = 300;
        zeros[1] = -1;
        zeros[2] = "65";
        say("stored: " + bytes(zeros) + " length " + zeros.length);
        zeros.length = 10;
        zeros.note = "kept";
        say("length stays: " + zeros.length + " named: " + zeros.note + " bytes: " + bytes(zeros));
        say("concat: " + text(abc.concat(four)) + " " + abc.concat(four).length);
        say("zero bytes: " + CreateStringFromByteArray(CreateByteArrayFromString("a\0b")).length + " " +
            CreateStringFromByteArray(CreateByteArray(2)).length);
        say("high bytes: " + bytes(CreateByteArrayFromString("\xff\x80")));
        say("negative size: " + CreateByteArray(-1));
        say("in: " + (2 in zeros) + " " + (3 in zeros));
    },
    byte_array_compression: function () {
        var plain = CreateByteArrayFromString("hello hello hello hello hello hello");
        var packed = DeflateByteArray(plain);
        say("round trip: " + text(InflateByteArray(packed, 1000)) + " smaller: " + (packed.length < plain.length));
        // Without a maximum the output may only be as large as the input's
        // compression bound: enough for stored data, not for packed data.
        say("default maximum: " + text(InflateByteArray(DeflateByteArray(plain, 0))) + " " +
            InflateByteArray(packed));
        say("levels: " + text(InflateByteArray(DeflateByteArray(plain, -5), 1000)) + " " +
            text(InflateByteArray(DeflateByteArray(plain, 99), 1000)));
        say("deflate below bound: " + DeflateByteArray(plain, 6, 5));
        say("inflate beyond maximum: " + InflateByteArray(DeflateByteArray(CreateByteArray(5000)), 100));
        say("inflate within maximum: " + InflateByteArray(DeflateByteArray(CreateByteArray(5000)), 5000).length);
        say("corrupt: " + InflateByteArray(CreateByteArrayFromString("not zlib data")));
    },
    byte_array_slice_start: function () { CreateByteArrayFromString("abcd").slice(4); },
    byte_array_slice_end: function () { CreateByteArrayFromString("abcd").slice(0, 5); },
    byte_array_slice_size: function () { CreateByteArrayFromString("abcd").slice(3, 1); },
    byte_array_read_beyond: function () { var x = CreateByteArray(4)[4]; },
    byte_array_write_negative: function () { CreateByteArray(4)[-1] = 0; },
    byte_array_concat_other: function () { CreateByteArray(1).concat("text"); },

    raw_files: function () {
        var out = OpenRawFile("plain.txt", true);
        out.write(CreateByteArrayFromString("0123456789"));
        say("written: size " + out.getSize() + " at " + out.getPosition());
        out.close();
        var file = OpenRawFile("plain.txt");
        file.setPosition(4);
        say("read: " + text(file.read(3)) + " at " + file.getPosition() + " rest " + text(file.read(100)) +
            " end " + text(file.read(5)) + " negative " + file.read(-1));
        file.close();
        say("shipped: " + text(OpenRawFile("shipped.txt").read(100)));
        say("hash: " + HashFromFile("plain.txt") + " " + HashByteArray(CreateByteArrayFromString("0123456789")));
    },
    raw_file_not_writeable: function () { OpenRawFile("shipped.txt").write(CreateByteArray(1)); },
    raw_file_closed: function () {
        var file = OpenRawFile("shipped.txt");
        file.close();
        file.getSize();
    },
    raw_file_missing: function () { OpenRawFile("missing.txt"); },
    hash_missing: function () { HashFromFile("missing.txt"); },

    file_compression: function () {
        var out = OpenRawFile("story.txt", true);
        var line = CreateByteArrayFromString("Once upon a time, in a folder far away. ");
        for (var i = 0; i < 500; ++i) out.write(line);
        out.close();
        say("deflate: " + DeflateFile("story.txt", "story.z", 9));
        say("inflate: " + InflateFile("story.z", "story.back"));
        say("same: " + (HashFromFile("story.back") === HashFromFile("story.txt")) + " smaller: " +
            (OpenRawFile("story.z").getSize() < OpenRawFile("story.txt").getSize()));
        say("not zlib: " + (InflateFile("shipped.txt", "shipped.back") < 0));
    },
    deflate_missing: function () { DeflateFile("missing.txt", "missing.z"); },
    inflate_one_argument: function () { InflateFile("story.z"); },
    deflate_onto_itself: function () { DeflateFile("shipped.txt", "shipped.txt"); },

    folders: function () {
        say("create: " + CreateDirectory("made") + " again: " + CreateDirectory("made"));
        say("listed: " + GetDirectoryList().join(","));
        say("rename: " + Rename("made", "renamed") + " " + GetDirectoryList("~/").join(","));
        say("remove: " + RemoveDirectory("renamed") + " again: " + RemoveDirectory("renamed"));
        OpenRawFile("doomed.txt", true).close();
        say("files: " + GetFileList("other").sort().join(","));
        say("remove file: " + RemoveFile("other/doomed.txt") + " " + GetFileList("other").join(","));
        say("saves: " + GetFileList().join(","));
    },
    folder_strict: function () { CreateDirectory("../outside"); },
    rename_second_invalid: function () { Rename("save", "/elsewhere"); },
};

function game(which) {
    log = OpenLog("result.log");
    cases[which]();
    Exit();
}
