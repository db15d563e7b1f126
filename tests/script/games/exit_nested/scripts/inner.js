log.write("inner");
try { Exit(); } catch (e) { log.write("caught"); }
log.write("inner after Exit");
