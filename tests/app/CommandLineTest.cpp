#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/TapScript.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the files the parser reads, removed afterwards.
class ArgFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratch_.path(); }

    // The stream is a temporary that closes at the end of its statement, so the content is written
    // out before the path goes back and a call can stand directly inside an argument list. Binary
    // mode keeps the bytes as given.
    std::string Write(const std::string& name, const std::string& content) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    platform::test::ScratchFolder scratch_{"slicefit_args_"};
    fs::path dir_;
};

TEST_F(ArgFiles, ValidArgumentsAreAllTaken) {
    // The later tap stands first, with a comment line, a blank line and a trailing comment around
    // the two, so both sorting and skipping are exercised through --taps.
    const auto taps = Write("taps.txt", "# select, then place\n1.5 270 800\n\n0.5 100 200  # first\n");
    const auto settings = Write("settings.json", "{}");
    const auto result = app::ParseCommandLine(
        {"--headless", "--realtime", "--seed", "42", "--data-dir", "some/data", "--settings", settings,
         "--frames", "10", "--taps", taps, "--screenshot", "out.png", "--log-level", "warning"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "some/data");
    EXPECT_EQ(o.settingsFile, settings);
    EXPECT_EQ(o.frames, 10);
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.logLevel, platform::LogSeverity::Warning);
    ASSERT_EQ(o.taps.size(), 2u);  // sorted by time
    // 0.5 comes from the file's last line and 800 is the y of its first tap, so a tap's time and
    // point must move together when sorted.
    EXPECT_DOUBLE_EQ(o.taps[0].time, 0.5);
    EXPECT_FLOAT_EQ(o.taps[0].x, 100.0f);
    EXPECT_FLOAT_EQ(o.taps[1].y, 800.0f);

    // The time limit needs a parse of its own, because giving it together with --frames is
    // refused.
    const auto seconds = app::ParseCommandLine({"--seconds", "2.5"});
    ASSERT_TRUE(seconds.ok()) << seconds.error;
    EXPECT_DOUBLE_EQ(*seconds.options.seconds, 2.5);
    EXPECT_FALSE(seconds.options.headless);
    EXPECT_TRUE(app::ParseCommandLine({}).ok());
}

TEST_F(ArgFiles, BadArgumentsGiveOneLineNamingTheProblem) {
    Write("bad_taps.txt", "0.5 10 20\n# comment\n1.0 10 twenty\n");
    fs::create_directories(dir_ / "folder");
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Several values sit just outside what is accepted: 0 frames against a minimum of 1, 29
    // February in 2025, which is no leap year, hour 24 and minute 60.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--frames=10"}, "unknown argument '--frames=10'"},
        {{"headless"}, "unknown argument 'headless'"},
        {{"--seed"}, "--seed: missing value"},
        {{"--headless", "--taps"}, "--taps: missing value"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"--seed", "12abc"}, "--seed: '12abc' is not"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number of at least 1"},
        {{"--frames", "1.5"}, "--frames: '1.5'"},
        {{"--seconds", "-2"}, "--seconds: '-2' is not a number of seconds above 0"},
        {{"--seconds", "inf"}, "--seconds: 'inf'"},
        {{"--seconds", "nan"}, "--seconds: 'nan'"},
        {{"--log-level", "debug"}, "--log-level: 'debug' is not one of message, warning, error"},
        {{"--frames", "3", "--seconds", "1"}, "not both"},
        {{"--taps", Path("missing.txt")}, "cannot read tap file '" + Path("missing.txt") + "'"},
        {{"--taps", Path("folder")}, "cannot read tap file"},
        {{"--taps", Path("bad_taps.txt")}, "line 3"},
        {{"--settings", Path("missing.json")}, "cannot read settings file '" + Path("missing.json") + "'"},
        {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
        {{"--utc-start"}, "--utc-start: missing value"},
        {{"--utc-start", "2026-01-02T03:04:05"}, "--utc-start: '2026-01-02T03:04:05' is not a UTC time"},
        {{"--utc-start", "2026-01-02T03:04:05+01:00"}, "--utc-start: '2026-01-02T03:04:05+01:00'"},
        {{"--utc-start", "2026-01-02 03:04:05Z"}, "--utc-start:"},
        {{"--utc-start", "2026-1-2T3:4:5Z"}, "--utc-start:"},
        {{"--utc-start", "2026-13-01T00:00:00Z"}, "--utc-start:"},
        {{"--utc-start", "2025-02-29T00:00:00Z"}, "--utc-start:"},
        {{"--utc-start", "2026-04-31T00:00:00Z"}, "--utc-start:"},
        {{"--utc-start", "2026-01-02T24:00:00Z"}, "--utc-start:"},
        {{"--utc-start", "2026-01-02T03:60:00Z"}, "--utc-start:"},
        {{"--utc-start", "2026-01-02T03:04:05.Z"}, "--utc-start:"},
        {{"--utc-start", "2026-01-02T03:04:05.5xZ"}, "--utc-start:"},
        {{"--utc-start", "tomorrow"}, "--utc-start: 'tomorrow'"},
    };
    for (const auto& c : cases) {
        const auto result = app::ParseCommandLine(c.args);
        EXPECT_FALSE(result.ok()) << c.args.front();
        EXPECT_NE(result.error.find(c.fragment), std::string::npos)
            << "error '" << result.error << "' lacks '" << c.fragment << "'";
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

// Files given on the command line that cannot be used: each is refused with one line naming the file,
// without hanging on a FIFO, reading a device without end or running the stack out.
TEST_F(ArgFiles, BadFilesAreRefusedWithOneLine) {
    // The brackets are balanced, so as JSON its depth is the problem: 100,000 levels against a
    // limit of 64. A parser that recursed once per level could exhaust the stack on it.
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    Write("huge.json", "{}");
    // Growing the file pads it with zero bytes to 1,048,577, one byte over 1 MB. The tap file
    // below gets the same treatment at 16 MB.
    fs::resize_file(Path("huge.json"), (1u << 20) + 1);
    Write("huge.txt", "0 1 2\n");
    fs::resize_file(Path("huge.txt"), (16u << 20) + 1);
    // A plain open of a FIFO for reading blocks until somebody opens it for writing, and nobody
    // does here, so the parser has to find out what the path is before it opens it that way.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // 1e400 and -1e999 are well-formed JSON numbers but lie outside the range of a double, which
    // ends near 1.8e308. The Write calls run while the table is built, so the files exist before
    // the first parse.
    const std::vector<Case> cases = {
        {{"--settings", Write("big.json", R"({"a": 1e400})")}, "too large"},
        {{"--settings", Write("small.json", R"({"a": -1e999})")}, "too large"},
        {{"--settings", Write("deep.json", nested)}, "deeper than 64 levels"},
        {{"--settings", Write("list.json", "[1]")}, "not a JSON object"},
        {{"--settings", Write("blank.json", "")}, "is empty"},
        {{"--settings", Path("huge.json")}, "larger than 1 MB"},
        {{"--settings", Path("fifo")}, "not a regular file"},
        {{"--settings", "/dev/zero"}, "not a regular file"},
        {{"--settings", "/dev/null"}, "not a regular file"},
        {{"--taps", Write("big.txt", "1e400 1 2\n")}, "line 1"},
        {{"--taps", Write("deep.txt", nested)}, "line 1"},
        {{"--taps", Path("huge.txt")}, "larger than 16 MB"},
        {{"--taps", Path("fifo")}, "not a regular file"},
        {{"--taps", "/dev/zero"}, "not a regular file"},
        {{"--taps", "/dev/full"}, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back().substr(0, 60));
        const auto result = app::ParseCommandLine(c.args);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.args.front() + ": "), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
        // The bound matters for deep.txt, whose single line is 200,000 characters long: the
        // message may quote only a small part of it.
        EXPECT_LT(result.error.size(), 400u) << result.error;
    }
    // Refusing the FIFO must not have removed or replaced it.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Path("fifo"))));
}

TEST_F(ArgFiles, TheSettingsFileIsReadOnceByTheParser) {
    const auto settings = Write("settings.json", R"({"test.cli.level": 4})");
    const auto result = app::ParseCommandLine({"--settings", settings});
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_TRUE(result.options.settings.has_value());
    EXPECT_EQ(result.options.settings->Native()["test.cli.level"], 4);
}

TEST(TapScript, ReadsTimesAndPointsAndSkipsCommentsAndBlanks) {
    const auto result = app::ParseTapScript(
        "# header\n"
        "\n"
        "  2   10.5\t20\r\n"
        "0 0 0 # at once\n"
        "2 30 40\n"
        "1e-1 -5 960",
        "taps");
    ASSERT_TRUE(result.ok()) << result.error;
    // Six lines hold four taps: the header and the blank line yield nothing, while tabs, a
    // carriage return and a missing final newline do no harm.
    ASSERT_EQ(result.taps.size(), 4u);
    // Ordered by time, file order kept among equal times.
    EXPECT_DOUBLE_EQ(result.taps[0].time, 0.0);
    EXPECT_DOUBLE_EQ(result.taps[1].time, 0.1);
    EXPECT_FLOAT_EQ(result.taps[1].x, -5.0f);
    // This tap and the next both have time 2, so only their order in the file puts 10.5 before 30.
    EXPECT_FLOAT_EQ(result.taps[2].x, 10.5f);
    EXPECT_FLOAT_EQ(result.taps[3].x, 30.0f);
    EXPECT_TRUE(app::ParseTapScript("", "empty").ok());
    EXPECT_TRUE(app::ParseTapScript("# only\n\n", "comments").taps.empty());
}

TEST(TapScript, MalformedLineNamesItsNumber) {
    struct Case {
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"1 2", 1},
        {"0 1 2\n1 2 3 4", 2},
        {"0 1 2\n\n# c\nx 1 2", 4},
        {"-1 5 5", 1},
        {"1 nan 5", 1},
        {"1,5 5 5", 1},
        {"0 0 0\r\n1 2 3\r\n4 5 6 # fine\r\n7 8\r\n", 4},
    };
    for (const auto& c : cases) {
        const auto result = app::ParseTapScript(c.text, "taps.txt");
        EXPECT_FALSE(result.ok()) << c.text;
        // Good lines before the bad one are not handed over either.
        EXPECT_TRUE(result.taps.empty());
        EXPECT_NE(result.error.find("taps.txt: line " + std::to_string(c.line) + ":"), std::string::npos)
            << result.error;
    }
}

// The bad line is quoted back, but as a message may show it: short, and without raw control bytes.
TEST(TapScript, MalformedLineIsQuotedShortAndPrintable) {
    struct Case {
        std::string line;
        std::string quoted;
    };
    // The limit of 80 applies to the text after escaping: 79 letters and one control byte would
    // need 79 + 4 = 83 characters, so the escape is dropped whole and dots mark the cut. The
    // backslash is escaped too, which keeps a typed \x apart from an escaped byte. The explicit
    // length 6 carries the zero byte into the string, where a plain literal would end.
    const std::vector<Case> cases = {
        {"1 2 x", "'1 2 x'"},
        {"1 2\x1b[31m 3", "'1 2\\x1b[31m 3'"},
        {std::string("1\0 2 3", 6), "'1\\x00 2 3'"},
        {"1 2 \xc3\xa9\x7f", "'1 2 \\xc3\\xa9\\x7f'"},
        {"1 2 a\\b", "'1 2 a\\x5cb'"},
        {std::string(80, 'a'), "'" + std::string(80, 'a') + "'"},
        {std::string(81, 'a'), "'" + std::string(80, 'a') + "...'"},
        {std::string(79, 'a') + "\x01", "'" + std::string(79, 'a') + "...'"},
        {std::string(100000, '['), "'" + std::string(80, '[') + "...'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        const auto result = app::ParseTapScript(c.line, "taps.txt");
        ASSERT_FALSE(result.ok());
        // The search text is 6 characters long, so got + 6 is the opening quote and the comparison
        // below runs to the end of the message.
        const auto got = result.error.find(", got ");
        ASSERT_NE(got, std::string::npos) << result.error;
        EXPECT_EQ(result.error.substr(got + 6), c.quoted);
    }
}

TEST(UtcStart, ReadsIsoUtcTimesAsSecondsSinceTheEpoch) {
    struct Case {
        const char* text;
        double seconds;
    };
    // Times before 1970 come out negative, and a fraction is kept: .25 adds a quarter to the value
    // of the second row.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0.0},
        {"2026-01-02T03:04:05Z", 1767323045.0},
        {"2000-02-29T12:00:00Z", 951825600.0},  // a leap day of a century divisible by 400
        {"1969-12-31T23:59:59Z", -1.0},
        {"0001-01-01T00:00:00Z", -62135596800.0},
        {"2026-01-02T03:04:05.25Z", 1767323045.25},
    };
    for (const auto& c : cases) {
        const auto result = app::ParseCommandLine({"--utc-start", c.text});
        ASSERT_TRUE(result.ok()) << c.text << ": " << result.error;
        ASSERT_TRUE(result.options.utcStart.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*result.options.utcStart, c.seconds) << c.text;
    }
    // Without the option there is no value at all, which keeps that case apart from a start at the
    // epoch, 0.0.
    EXPECT_FALSE(app::ParseCommandLine({}).options.utcStart.has_value());
    EXPECT_NE(app::HelpText().find("--utc-start"), std::string::npos);
}

}  // namespace
