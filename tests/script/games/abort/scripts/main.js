function game(parameters) {
    if (parameters == "line feed") Abort("shown as it is\n");
    Abort("shown with a heading");
}
