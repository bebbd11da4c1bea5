#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "tests/support/ScratchFolder.h"

// The README's table of screen points and the example tap file name the piece slots and the
// containers (also in the hammer's closer view) by where the running game puts them. These tests compute the
// points from the live scene, so that moving the camera or the layout fails here, with the text to paste
// printed.

namespace {

const std::string kSource = SLICEFIT_SOURCE_DIR;
const std::string kExample = kSource + "/examples/first-moves.taps";

struct ScreenPoint {
    long x = 0;
    long y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenPoint; without it a failed comparison would print the raw bytes.
void PrintTo(const ScreenPoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

// Names in screen order of the table: "piece slot 0".., then "container 0"...
using PointTable = std::vector<std::pair<std::string, ScreenPoint>>;

PointTable LivePoints() {
    const platform::test::ScratchFolder scratch("slicefit_points_");
    app::Options options;
    options.headless = true;
    options.startScene = content::kGameSceneBuildIndex;
    options.seed = 1;
    options.dataDir = scratch.Path("data");
    platform::Log::SetStderrEnabled(false);
    PointTable table;
    {
        app::Session session(options);
        session.Step(session.FrameDelta());
        const platform::Camera* camera = platform::Camera::main();
        if (camera == nullptr) {
            ADD_FAILURE() << "the game scene has no main camera";
        } else {
            auto screen = [&](platform::Vector3 world) {
                const auto p = camera->WorldToScreenPoint(world);
                return ScreenPoint{std::lround(p.x), std::lround(p.y)};
            };
            const auto& slots = session.assets().game.PositionsPieces;
            for (size_t k = 0; k < slots.Count(); ++k) {
                table.emplace_back("piece slot " + std::to_string(k), screen(slots[k]));
            }
            const auto& layout = content::BoardLayout();
            for (size_t k = 0; k < layout.size(); ++k) {
                table.emplace_back("container " + std::to_string(k), screen(layout[k].position));
            }
            // The hammer's view: the main camera where the hammer's camera puts it once blended.
            platform::GameObject* hammer = platform::GameObject::Find("HammerCamera");
            const auto* view = hammer ? hammer->GetComponent<platform::VirtualCamera>() : nullptr;
            if (view == nullptr) {
                ADD_FAILURE() << "the game scene has no hammer camera";
            } else {
                auto* main = platform::Camera::main();
                main->transform().SetPosition(hammer->transform().position());
                main->SetOrthographicSize(view->orthographicSize());
                for (size_t k = 0; k < layout.size(); ++k) {
                    table.emplace_back("hammer: container " + std::to_string(k), screen(layout[k].position));
                }
            }
        }
        session.Quit();
    }
    platform::Application::Reset();
    platform::Log::SetStderrEnabled(true);
    return table;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A newline at the end of the text adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// An unreadable file is recorded as a failure and read as empty text, so the calling test still
// runs on and reports its own mismatch.
std::string ReadSource(const std::string& path) {
    std::string why;
    auto text = platform::Files::Read(path, &why);
    if (!text) {
        ADD_FAILURE() << path << ": " << why;
        return {};
    }
    return *text;
}

std::string TableRow(const std::string& name, ScreenPoint p) {
    return "| " + name + " | " + std::to_string(p.x) + " | " + std::to_string(p.y) + " |";
}

TEST(ScreenPoints, TheReadmeTableIsWhereTheGameDrawsTheSlotsAndContainers) {
    const PointTable live = LivePoints();
    ASSERT_EQ(live.size(), 3u + 2u * content::BoardLayout().size());

    // Rows "| name | x | y |" whose name is a piece slot or a container.
    PointTable documented;
    for (const auto& line : Lines(ReadSource(kSource + "/README.md"))) {
        if (!line.starts_with("| piece slot ") && !line.starts_with("| container ") &&
            !line.starts_with("| hammer: container ")) {
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) {
            cells.push_back(Trim(cell));
        }
        ASSERT_GE(cells.size(), 3u) << line;
        documented.emplace_back(cells[0], ScreenPoint{std::stol(cells[1]), std::stol(cells[2])});
    }

    std::string expected;
    for (const auto& [name, p] : live) {
        expected += TableRow(name, p) + "\n";
    }
    EXPECT_EQ(documented, live) << "README.md's table of screen points is out of date; its rows should be:\n"
                                << expected;
}

TEST(ScreenPoints, TheExampleTapsHitThePointsTheirCommentsName) {
    const PointTable live = LivePoints();
    std::map<std::string, ScreenPoint> byName(live.begin(), live.end());

    // Each tap line ends with a comment naming what it taps; the points must be that thing's.
    bool stale = false;
    int taps = 0;
    std::string expected;
    for (const auto& line : Lines(ReadSource(kExample))) {
        // Without a '#', find gives npos and substr takes the whole line, so a tap lacking its
        // comment still counts as a tap and fails below.
        const std::string body = Trim(line.substr(0, line.find('#')));
        if (body.empty()) {
            // Blank and comment-only lines are kept as they are, so the printed text can replace
            // the whole file.
            expected += line + "\n";
            continue;
        }
        ++taps;
        const auto hash = line.find('#');
        ASSERT_NE(hash, std::string::npos) << "a tap without a comment naming its point: " << line;
        const std::string name = Trim(line.substr(hash + 1));
        const auto point = byName.find(name);
        ASSERT_NE(point, byName.end()) << "'" << name << "' is not a piece slot or container: " << line;
        std::istringstream in(body);
        std::string time;
        double x = 0.0;
        double y = 0.0;
        in >> time >> x >> y;
        ASSERT_FALSE(in.fail()) << line;
        const ScreenPoint at{std::lround(x), std::lround(y)};
        // Only noted here rather than asserted, so that the loop goes on and the expected text is
        // complete when the failure prints it.
        stale = stale || !(at == point->second);
        // The time was read as a string and goes back exactly as written; just the coordinates are
        // replaced.
        expected += time + " " + std::to_string(point->second.x) + " " + std::to_string(point->second.y) +
                    "  # " + name + "\n";
    }
    EXPECT_GE(taps, 6) << "the example should play a few moves";
    EXPECT_FALSE(stale) << "examples/first-moves.taps taps beside its points; it should read:\n" << expected;
}

}  // namespace
