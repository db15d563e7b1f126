// A colour made from text: the declarations must refuse it.
function game() {
  Rectangle(0, 0, 10, 10, "red");
}
