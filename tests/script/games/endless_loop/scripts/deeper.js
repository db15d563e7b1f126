EvaluateScript("spin.js");
