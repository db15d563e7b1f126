// The drawing tour, as shipped, walked through with fed keys: every screen
// is drawn, in order, without a script error, and Next on the last screen
// ends the game.
//
// A probe script named in the manifest runs the tour's own main.js, then
// wraps each screen's draw function to log the screen's number and title
// the first time it is drawn, and Exit to log that the tour left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/engine_run.h"

namespace {

constexpr const char kProbe[] = R"(
EvaluateScript("main.js");
var shownLog = OpenLog("screens.log");
shownLog.write("screens " + SCREENS.length);
SCREENS.forEach(function (screen, index) {
  var draw = screen.draw;
  var logged = false;
  screen.draw = function (area, frame) {
    draw.call(this, area, frame);
    if (!logged) {
      logged = true;
      shownLog.write((index + 1) + " " + screen.title);
    }
  };
});
// Every label and caption a screen draws, against every circle and ellipse
// it draws in the same frame, over 200 frames of each screen: a label that
// one of them overlaps is logged once.
var drawn = null;
function record(kind) {
  var real = this[kind];
  this[kind] = function (x, y, rx, ry) {
    var round = kind.indexOf("Circle") >= 0;
    if (drawn) drawn.shapes.push({ cx: x, cy: y, rx: rx, ry: round ? rx : ry });
    return real.apply(this, arguments);
  };
}
["OutlinedCircle", "FilledCircle", "GradientCircle", "OutlinedEllipse", "FilledEllipse"].forEach(record);
var realLabel = label;
label = function (x, y, text, color) {
  if (drawn) drawn.labels.push({ x: x, y: y, w: font.getStringWidth(text), h: LINE, text: text });
  return realLabel(x, y, text, color);
};
// Whether the ellipse reaches into the rectangle: the rectangle's point
// nearest to its centre lies inside it.
function overlaps(e, r) {
  var px = Math.max(r.x, Math.min(e.cx, r.x + r.w - 1));
  var py = Math.max(r.y, Math.min(e.cy, r.y + r.h - 1));
  var dx = (px - e.cx) / Math.max(e.rx, 0.5), dy = (py - e.cy) / Math.max(e.ry, 0.5);
  return dx * dx + dy * dy <= 1;
}
SCREENS.forEach(function (screen, index) {
  var draw = screen.draw;
  var checked = false;
  screen.draw = function (area, frame) {
    if (checked) return draw.call(this, area, frame);
    checked = true;
    var reported = {};
    for (var f = 0; f < 200; ++f) {
      drawn = { shapes: [], labels: [] };
      draw.call(this, area, f);
      drawn.labels.forEach(function (l) {
        if (reported[l.text]) return;
        if (drawn.shapes.some(function (s) { return overlaps(s, l); })) {
          reported[l.text] = true;
          shownLog.write("covered " + (index + 1) + ": " + l.text);
        }
      });
    }
    drawn = null;
    return draw.call(this, area, frame);
  };
});
var realExit = Exit;
Exit = function () {
  shownLog.write("left");
  realExit();
};
)";

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(TourGameTest, EveryScreenIsDrawnInOrderAndNextOnTheLastLeaves) {
    EngineRun engine(StagePath("games"), {"tour"});
    const std::string folder = engine.path() + "/games/tour/";
    std::string manifest = ReadText(folder + "game.gdf");
    size_t script = manifest.find("script=main.js");
    ASSERT_NE(script, std::string::npos) << manifest;
    std::ofstream(folder + "game.gdf", std::ios::binary) << manifest.replace(script, 14, "script=probe.js");
    std::ofstream(folder + "scripts/probe.js", std::ios::binary) << kProbe;

    // A step back on the way shows that Left works without disturbing the
    // order of first appearances. There are more presses than screens.
    std::string feed = "700 press KEY_RIGHT\n+250 press KEY_LEFT\n";
    for (int i = 0; i < 40; ++i) feed += "+250 press KEY_RIGHT\n";
    EngineRunResult result = engine.Run({"-game", "tour"}, feed + "+2000 close\n");

    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    std::vector<std::string> shown = engine.LogEntries("tour", "screens.log");
    ASSERT_GE(shown.size(), 2u);
    const int count = std::stoi(shown[0].substr(std::string("screens ").size()));
    EXPECT_GE(count, 10);
    for (const std::string& line : shown) EXPECT_NE(line.rfind("covered ", 0), 0u) << line;
    ASSERT_EQ(shown.size(), static_cast<size_t>(count) + 2) << result.out;
    for (int i = 1; i <= count; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)].substr(0, shown[static_cast<size_t>(i)].find(' ')), std::to_string(i));
    EXPECT_EQ(shown[static_cast<size_t>(count)], std::to_string(count) + " The end of the tour");
    EXPECT_EQ(shown.back(), "left");
}

}  // namespace
