// console.log, console.info, console.warn, console.error and print: one line
// each, formatted as a browser's console shows values, on standard output
// and in the game's logs/console.log.

#include "engine/platform/console_output.h"
#include "engine/script/binding_script.h"
#include "engine/script/console_format_script.h"

namespace {

bool Print(ScriptCall& call, ConsoleLevel level) {
    WriteConsoleLine(level, FormatConsoleArguments(call.cx, call.args));
    return call.Done();
}

bool ConsoleLog(ScriptCall& call) { return Print(call, ConsoleLevel::Log); }
bool ConsoleInfo(ScriptCall& call) { return Print(call, ConsoleLevel::Info); }
bool ConsoleWarn(ScriptCall& call) { return Print(call, ConsoleLevel::Warn); }
bool ConsoleError(ScriptCall& call) { return Print(call, ConsoleLevel::Error); }

const ScriptFunction kFunctions[] = {
    {"print", 0, ConsoleLog, kMinimumArity, "(...values: any[]): void - The same as console.log."},
};

// The console object has no record: its methods work on any this, so that
// a method taken off it (var log = console.log) still prints.
const ScriptMethod kConsoleMethods[] = {
    {"log", "vqConsoleLog", 0, ConsoleLog,
     "(...values: any[]): void - Prints the values on one line, formatted as a browser's console shows them "
     "(strings plain, objects as JSON-like text, cycles as [Circular]): on standard output and in the game's "
     "logs/console.log. A first string argument may hold %s, %d, %i, %f, %o, %O, %j, %c and %%."},
    {"info", "vqConsoleInfo", 0, ConsoleInfo, "(...values: any[]): void - The same as log."},
    {"warn", "vqConsoleWarn", 0, ConsoleWarn, "(...values: any[]): void - As log; the developer console shows it in yellow."},
    {"error", "vqConsoleError", 0, ConsoleError, "(...values: any[]): void - As log; the developer console shows it in red."},
};
const ScriptClass kConsoleClass("console", 0, kConsoleMethods);

}  // namespace

const ScriptModule kConsoleScriptModule(kFunctions);

bool DefineConsoleObject(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject console(cx, kConsoleClass.New(cx, nullptr));
    return console != nullptr && JS_DefineProperty(cx, global, "console", console, 0);
}
