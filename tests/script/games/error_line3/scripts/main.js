// A script error in the third line of the main script.
var before = 1;
undefinedFunction();
