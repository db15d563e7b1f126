// Sockets as games see them: the real engine runs the game of games/
// unattended, one case per run (the parameters text names it and a port).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/support/engine_run.h"
#include "tests/network/free_port.h"

namespace {

// The repeated Enter presses are there to leave the error screen even if it appears late; the
// close at the end stops a run that hangs.
const char kEndErrorScreen[] = "1500 press KEY_ENTER\n2000 press KEY_ENTER\n3000 press KEY_ENTER\n20000 close\n";
const char kBackstop[] = "20000 close\n";

std::string FreePort() { return std::to_string(network_test::FreePort()); }

// The message the run ended on: the last error's text after its heading.
std::string LastError(const std::string& out) {
    // Searches from the end, because the output may hold several errors. The message is the single
    // line after the blank line that follows the heading.
    size_t last = out.rfind("Script error in '");
    if (last == std::string::npos) return "";
    size_t text = out.find("\n\n", last);
    return text == std::string::npos ? "" : out.substr(text + 2, out.find('\n', text + 2) - text - 2);
}

struct SocketCase {
    const char* name;
    std::vector<std::string> log;
    std::string error;
    bool allow_networking = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SocketCase& test, std::ostream* out) { *out << test.name; }

// The fields are the name, the expected log lines, the expected error and whether networking is
// allowed. Cases that end in an error expect an empty log.
std::vector<SocketCase> Cases() {
    return {
        {"loopback",
         {"listening, no client: false", "client: true server: true", "second client: false",
          "read(0): [] read(16): null", "server got: ping pending after: 0", "after close: false", "peer closed: []",
          "name: true address: true", "unresolvable: null"},
         ""},
        {"no_listener", {"connected: false pending: -1 read: null"}, ""},
        {"disabled", {"disabled: null null [] []"}, "", false},
        {"write_after_close", {}, "socket is closed!"},
        {"read_after_close", {}, "socket is closed!"},
        {"pending_after_close", {}, "socket is closed!"},
        {"open_one_argument", {}, "OpenAddress called with less than 2 parameters"},
        {"odd_arguments", {"ports: null null null null", "sizes: [] [] [abc]", "after the peer went: false null"}, ""},
    };
}

class SocketGamesTest : public ::testing::TestWithParam<SocketCase> {};

TEST_P(SocketGamesTest, RunsAsExpected) {
    const SocketCase& test = GetParam();
    EngineRun engine({"sockets"}, test.allow_networking);
    // The game receives one text such as "loopback 40000" and picks its case by the first word, so
    // the names in the table must match those the game knows.
    EngineRunResult result = engine.Run({"-game", "sockets", "-parameters", std::string(test.name) + " " + FreePort()},
                                        test.error.empty() ? kBackstop : kEndErrorScreen);
    // A game that ends with an error ends the engine with exit status 1.
    EXPECT_EQ(result.exit_code, test.error.empty() ? 0 : 1) << result.out << result.err;
    EXPECT_EQ(engine.LogEntries("sockets", "result.log"), test.log) << result.out;
    EXPECT_EQ(LastError(result.out), test.error) << result.out;
}

// Test names may contain only letters, digits and underscores, so the case names must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Games, SocketGamesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SocketCase>& info) { return std::string(info.param.name); });

// Two engines: one listens, the other connects; a byte array goes each way.
TEST(SocketRoundTripTest, TwoGamesExchangeByteArrays) {
    // Chosen once and given to both engines, since they have to meet on the same port.
    std::string port = FreePort();
    EngineRun server({"sockets"}), client({"sockets"});
    EngineRunResult served;
    // Run returns only when its engine has ended, so the server needs its own thread while the
    // client runs here. The lambda writes to served by reference; join must come before served is
    // read.
    std::thread serving([&] { served = server.Run({"-game", "sockets", "-parameters", "serve " + port}, kBackstop); });
    EngineRunResult visited = client.Run({"-game", "sockets", "-parameters", "visit " + port}, kBackstop);
    serving.join();
    EXPECT_EQ(served.exit_code, 0) << served.out << served.err;
    EXPECT_EQ(visited.exit_code, 0) << visited.out << visited.err;
    // The server receives lower case and the client upper case, so the client's log shows the
    // answer and not an echo of its own bytes.
    EXPECT_EQ(server.LogEntries("sockets", "result.log"),
              (std::vector<std::string>{"client came: true", "server got: hello"}));
    EXPECT_EQ(client.LogEntries("sockets", "result.log"), std::vector<std::string>{"client got: HELLO"});
}

}  // namespace
