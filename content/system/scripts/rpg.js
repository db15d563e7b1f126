// The RPG helpers at once: MessageWindow, ChoiceMenu, FaceTalker and the
// fades. Each can also be required alone.
//
//   RequireSystemScript("rpg.js");
RequireSystemScript("message_window.js");
RequireSystemScript("choice_menu.js");
RequireSystemScript("talking_person.js");
RequireSystemScript("fades.js");
