// Never runs: no driver can make the screen the manifest asks for.
function game() {
    OpenLog("result.log").write("started");
}
