++depth;
if (depth == 256) log.write("depth 256 evaluated");
if (depth > 256) log.write("too deep: " + depth);
EvaluateScript("self.js");
