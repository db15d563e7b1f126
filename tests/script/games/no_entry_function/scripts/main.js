// The main script defines no game function: the call of the entry function,
// which has no file name, fails.
var loaded = true;
