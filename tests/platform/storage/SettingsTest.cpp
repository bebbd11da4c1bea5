#include <sys/stat.h>

#include <functional>

#include "StorageFixture.h"

namespace platform::testing {
namespace {

using SettingsTest = StorageTest;
using namespace std::string_literals;

// The file changes latencyMs from 250 to 40 and leaves fillRate out, so that one keeps its default
// of 0.9. The key without a default is still stored as parsed JSON, reachable through Get, and
// causes no complaint at load time.
TEST_F(SettingsTest, FileOverridesDefaultsAndKeepsUnknownKeys) {
    Settings::RegisterDefault("test.links.privacy", "https://example.org/privacy");
    Settings::RegisterDefault("test.sdk.fillRate", 0.9);
    Settings::RegisterDefault("test.sdk.latencyMs", 250);
    Settings::RegisterDefault("test.debug", false);
    std::string path = PathOf("settings.json");
    WriteRaw(path, R"({"test.sdk.latencyMs": 40, "test.debug": true, "test.notYetKnown": {"a": [1, 2]}})");

    EXPECT_EQ(Settings::LoadFile(path), Settings::LoadResult::Loaded);
    EXPECT_EQ(Settings::GetInt("test.sdk.latencyMs"), 40);
    EXPECT_TRUE(Settings::GetBool("test.debug"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("test.sdk.fillRate"), 0.9f);
    EXPECT_EQ(Settings::GetString("test.links.privacy"), "https://example.org/privacy");
    EXPECT_EQ(Settings::Get("test.notYetKnown").value()["a"][1], 2);
    EXPECT_FALSE(Settings::Has("test.nobody"));
    EXPECT_EQ(Settings::GetInt("test.nobody", 5), 5);
    // An integer serves where a number is wanted, never the other way round.
    EXPECT_DOUBLE_EQ(Settings::GetDouble("test.sdk.latencyMs"), 40.0);
    // The value is 0.9, which is not cut down to 0: a type that does not fit yields the caller's
    // fallback, here -1, and logs nothing.
    EXPECT_EQ(Settings::GetInt("test.sdk.fillRate", -1), -1);
    EXPECT_EQ(Complaints(), 0u);

    // A second load replaces the overrides.
    WriteRaw(path, "{}");
    // The empty object no longer names latencyMs, so the 40 is gone and the default shows again.
    Settings::LoadFile(path);
    EXPECT_EQ(Settings::GetInt("test.sdk.latencyMs"), 250);
}

// These keys are readable without any RegisterDefault call in the test. Only a length and
// emptiness are compared, so a failed check does not print the value itself.
TEST_F(SettingsTest, BuiltInKeysAreSettingsAndTheSecretsAreMarked) {
    EXPECT_EQ(Settings::GetString(SettingKeys::kAdDataKey).size(), 13u);
    EXPECT_FALSE(Settings::GetString(SettingKeys::kSecurePrefsKey).empty());
    EXPECT_TRUE(Settings::IsSecret(SettingKeys::kAdDataKey));
    EXPECT_TRUE(Settings::IsSecret(SettingKeys::kSecurePrefsKey));
    EXPECT_FALSE(Settings::IsSecret(SettingKeys::kIdentifier));
}

TEST_F(SettingsTest, DamagedFilesGiveOneWarningAndDefaults) {
    Settings::RegisterDefault("test.retries", 3);
    Settings::RegisterDefault("test.name", "slice");
    Settings::RegisterDefault("test.word", "abc",
                              SettingForm{"lower-case letters", [](const JsonValue& v) {
                                              const std::string text = v.AsString();
                                              return !text.empty() &&
                                                     text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") ==
                                                         std::string::npos;
                                          }});
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no file
        Settings::LoadResult result;
        size_t warnings;
        int retries;
        std::string name_;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, Settings::LoadResult::Missing, 0, 3, "slice"},
        {"empty", "", Settings::LoadResult::Invalid, 1, 3, "slice"},
        {"truncated", R"({"test.retries": 9, "test.na)", Settings::LoadResult::Invalid, 1, 3, "slice"},
        {"not JSON", "retries = 9", Settings::LoadResult::Invalid, 1, 3, "slice"},
        {"not an object", "[9]", Settings::LoadResult::Invalid, 1, 3, "slice"},
        {"wrong types", R"({"test.retries": "9", "test.name": 4})", Settings::LoadResult::Loaded, 1, 3,
         "slice"},
        {"one wrong type", R"({"test.retries": 2.5, "test.name": "wedge"})", Settings::LoadResult::Loaded, 1,
         3, "wedge"},
        {"bytes after the JSON", "{\"test.retries\": 9} x", Settings::LoadResult::Invalid, 1, 3, "slice"},
        {"NUL after the JSON", "{\"test.retries\": 9}\n\0{\"test.name\": 4}"s, Settings::LoadResult::Invalid,
         1, 3, "slice"},
        {"NUL alone after the JSON", "{\"test.retries\": 9}\0"s, Settings::LoadResult::Invalid, 1, 3,
         "slice"},
        {"a value of the wrong form", R"({"test.retries": 9, "test.word": "Not Letters"})",
         Settings::LoadResult::Loaded, 1, 9, "slice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf("settings.json");
        std::filesystem::remove(path);
        if (c.text) {
            WriteRaw(path, *c.text);
        }
        log->Clear();
        EXPECT_EQ(Settings::LoadFile(path), c.result);
        EXPECT_EQ(Complaints(), c.warnings);
        if (c.warnings > 0) {
            EXPECT_TRUE(log->Contains(LogSeverity::Warning, path));
        }
        EXPECT_EQ(Settings::GetInt("test.retries"), c.retries);
        EXPECT_EQ(Settings::GetString("test.name"), c.name_);
        EXPECT_EQ(Settings::GetString("test.word"), "abc");
    }
    // The two refusals of trailing bytes read alike, and the form's warning names the key and the form.
    WriteRaw(PathOf("settings.json"), "{}\0"s);
    log->Clear();
    Settings::LoadFile(PathOf("settings.json"));
    EXPECT_TRUE(log->Contains(LogSeverity::Warning, "it is not valid JSON (stops at byte 3)"));
    WriteRaw(PathOf("settings.json"), R"({"test.word": "ABC"})");
    log->Clear();
    Settings::LoadFile(PathOf("settings.json"));
    EXPECT_TRUE(log->Contains(LogSeverity::Warning, "\"test.word\" should be lower-case letters"));
    EXPECT_EQ(Settings::Get("test.word"), nlohmann::json("abc"));
}

// A setting with a form registered after the file was read (as a service does when it starts) is
// checked then, once.
TEST_F(SettingsTest, AFormRegisteredAfterTheFileIsCheckedOnce) {
    WriteRaw(PathOf("settings.json"), R"({"test.late.host": "not-an-address", "test.late.good": "1.2"})");
    ASSERT_EQ(Settings::LoadFile(PathOf("settings.json")), Settings::LoadResult::Loaded);
    const SettingForm digitsAndDots{"digits and dots", [](const JsonValue& v) {
                                        return v.AsString().find_first_not_of("0123456789.") ==
                                               std::string::npos;
                                    }};
    Settings::RegisterDefault("test.late.host", "1.1", digitsAndDots);
    Settings::RegisterDefault("test.late.good", "1.1", digitsAndDots);
    const auto warnings = log->Texts(LogSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"test.late.host\" should be digits and dots"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(Settings::GetString("test.late.host"), "1.1");
    EXPECT_EQ(Settings::GetString("test.late.good"), "1.2");
    Settings::ReportUnknownKeys();
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
}

// Covers input that could hang, exhaust or overflow a simple reader. Each row must end as Invalid
// without an exception, with one warning that names both the file and the reason.
TEST_F(SettingsTest, BadFilesAndArgumentsLeaveTheDefaults) {
    Settings::RegisterDefault("test.retries", 3);
    // The brackets balance, so the syntax is valid and it is the depth limit that has to refuse
    // the text.
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* fragment;
    };
    // Both numbers lie beyond the range of a double, about 1.8e308 either way, so the negative one
    // is reported as too large as well. Opening a FIFO can block until a writer appears and
    // /dev/zero has no end, so the kind of file must be known before any reading starts.
    const std::vector<Case> cases = {
        {"number too large", [&](const std::string& p) { WriteRaw(p, R"({"test.retries": 1e400})"); },
         "too large"},
        {"number too small", [&](const std::string& p) { WriteRaw(p, R"({"test.retries": -1e999})"); },
         "too large"},
        {"nested 100000 deep", [&](const std::string& p) { WriteRaw(p, nested); }, "deeper than 64"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"/dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"/dev/null", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); },
         "not a regular file"},
        {"over 1 MB",
         [&](const std::string& p) {
             WriteRaw(p, "{}");
             // Grows the file to one byte past the limit, so the row sits right at the boundary.
             std::filesystem::resize_file(p, Files::kSettingsMaxBytes + 1);
         },
         "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf("settings.json");
        // Removes a link itself and not its target. A link left behind would send the next row's
        // WriteRaw into the device.
        std::filesystem::remove(path);
        c.make(path);
        log->Clear();
        // Starts as the value that the check below rejects, so an assignment that never happened
        // cannot pass.
        Settings::LoadResult result = Settings::LoadResult::Loaded;
        ASSERT_NO_THROW(result = Settings::LoadFile(path));
        EXPECT_EQ(result, Settings::LoadResult::Invalid);
        EXPECT_EQ(Complaints(), 1u);
        EXPECT_TRUE(log->Contains(LogSeverity::Warning, path));
        EXPECT_TRUE(log->Contains(LogSeverity::Warning, c.fragment))
            << ::testing::PrintToString(log->Texts());
        EXPECT_EQ(Settings::GetInt("test.retries"), 3);
        // A settings file is the user's: it is never moved or changed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged")));
    }
}

// Reporting is a step apart from loading, because a key that looks unknown at load time may be
// registered later. The misspelt retires stands beside the real retries to show the mistake this
// catches.
TEST_F(SettingsTest, UnknownKeysAreReportedOnceEachWhenEveryModuleHasRegistered) {
    Settings::RegisterDefault("test.unknown.retries", 3);
    std::string path = PathOf("settings.json");
    WriteRaw(path, R"({"test.unknown.retires": 5, "test.unknown.retries": 4, "test.unknown.late": 1,
                       "test.unknown.other": "x"})");
    ASSERT_EQ(Settings::LoadFile(path), Settings::LoadResult::Loaded);
    EXPECT_EQ(Complaints(), 0u);
    // Registered after the file was read, as an SDK does when it starts.
    Settings::RegisterDefault("test.unknown.late", 2);

    Settings::ReportUnknownKeys();
    // Two keys remain: retries had its default before the load and late got one after it. The
    // expected order is alphabetical by key, not the order in the file, where retires comes before
    // other.
    auto warnings = log->Texts(LogSeverity::Warning);
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("\"test.unknown.other\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("\"test.unknown.retires\""), std::string::npos) << warnings[1];
    for (const auto& w : warnings) {
        EXPECT_NE(w.find(path), std::string::npos) << w;
    }

    // Repeating the report adds nothing, so the total stays at 2.
    Settings::ReportUnknownKeys();
    EXPECT_EQ(log->Count(LogSeverity::Warning), 2u);
    // Overrides set by code are not the file's and never count as unknown.
    Settings::LoadFile(path);
    Settings::SetOverride("test.unknown.fromCode", 1);
    // The reload made the file's two keys reportable again, which is why two warnings are expected
    // in the emptied log.
    log->Clear();
    Settings::ReportUnknownKeys();
    EXPECT_EQ(log->Count(LogSeverity::Warning), 2u);
    EXPECT_FALSE(log->Contains("fromCode"));
}

// A key or value from a file reaches the log with its control bytes spelt out, so that a crafted file
// cannot drive the terminal the warnings are printed on.
TEST_F(SettingsTest, ControlBytesFromFilesAreEscapedInWarnings) {
    const std::string settings = PathOf("settings.json");
    WriteRaw(settings, R"({"test.escape.\u001b[2Jgone\u0007": 1,
                           "application.platform": "an\u001bdroid"})");
    ASSERT_EQ(Settings::LoadFile(settings), Settings::LoadResult::Loaded);
    Settings::ReportUnknownKeys();
    Application::platform();
    WriteRaw(PathOf(PlayerPrefs::kFileName), R"({"bell\u0007key": {"type": "long", "value": "1"}})");
    PlayerPrefs::Reload();

    const auto warnings = log->Texts(LogSeverity::Warning);
    std::string all;
    for (const auto& w : warnings) {
        all += w + "\n";
    }
    for (const char* fragment :
         {R"("test.escape.\x1b[2Jgone\x07")", R"(not "an\x1bdroid")", R"(("bell\x07key"))"}) {
        EXPECT_NE(all.find(fragment), std::string::npos) << fragment << " in " << all;
    }
    for (const auto& w : warnings) {
        EXPECT_EQ(w.find_first_of("\x1b\x07"), std::string::npos) << w;
    }
}

// Four warnings are expected: one for each of the three files and one for the override whose type
// clashes with its later default. The messages must still be useful without quoting the value.
TEST_F(SettingsTest, SecretValuesNeverReachTheLog) {
    std::string path = PathOf("settings.json");
    const std::vector<std::string> files = {
        // cut short inside the secret: a parser's message would quote it
        R"({"storage.securePrefsKey": "TOPSECRET-value-abcdef)",
        R"({"mediation.adDataKey": "TOPSECRET-value", "x": })",
        // a secret of the wrong type
        R"({"storage.securePrefsKey": ["TOPSECRET-value"]})",
    };
    for (const auto& text : files) {
        WriteRaw(path, text);
        Settings::LoadFile(path);
    }
    // No default exists yet, so there is no type to check against. The clash appears when the key
    // is registered as an integer, and that same call is what marks it secret.
    Settings::SetOverride("test.registeredLater", "TOPSECRET-value");
    Settings::RegisterDefault("test.registeredLater", 1, SettingKind::Secret);
    EXPECT_EQ(log->Count(LogSeverity::Warning), 4u);
    // Looks through the captured lines of every severity, not just the warnings.
    for (const auto& line : log->Texts()) {
        EXPECT_EQ(line.find("TOPSECRET"), std::string::npos) << line;
    }
}

// With no default at load time, both values are kept unchecked. Registration then settles the
// type: "many" gives way to 2, while 8 is an integer and stays. The warning still names the file,
// although it comes after the load.
TEST_F(SettingsTest, ADefaultRegisteredAfterTheFileStillRulesTheType) {
    std::string path = PathOf("settings.json");
    WriteRaw(path, R"({"test.late.count": "many", "test.late.ok": 8})");
    Settings::LoadFile(path);
    Settings::RegisterDefault("test.late.count", 2);
    Settings::RegisterDefault("test.late.ok", 1);
    EXPECT_EQ(Settings::GetInt("test.late.count"), 2);
    EXPECT_EQ(Settings::GetInt("test.late.ok"), 8);
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogSeverity::Warning, path));
}

// Three layers are tested in turn: the built-in setting, an override of it, and a value set on
// Application, which wins over both.
TEST_F(SettingsTest, ApplicationFactsComeFromSettingsUnlessSet) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Linux);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::identifier(), Settings::GetString(SettingKeys::kIdentifier));

    Settings::SetOverride(SettingKeys::kPlatform, "android");
    // Not a setting: a settings file that names it leaves the editor flag off.
    Settings::SetOverride("application.isEditor", true);
    Settings::SetOverride(SettingKeys::kProductName, "Slice Fit");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::productName(), "Slice Fit");

    Application::SetPlatform(RuntimePlatform::IOS);
    Application::SetIsEditor(true);
    Application::SetVersion("9.9");
    EXPECT_EQ(Application::platform(), RuntimePlatform::IOS);
    EXPECT_TRUE(Application::isEditor());
    EXPECT_EQ(Application::version(), "9.9");

    // Reset drops what the setters stored but not the settings overrides, so the platform returns
    // to Android and not to Linux.
    Application::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    // This name is not accepted and gives Linux. Reading it twice must log the warning once only.
    Settings::SetOverride(SettingKeys::kPlatform, "windows");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Linux);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Linux);
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
}

// The variables are copied into strings before any setenv call, since that call may invalidate the
// pointers getenv returned.
TEST_F(SettingsTest, DataFolderDefaultsToTheXdgFolder) {
    std::optional<std::string> xdg, home;
    if (const char* v = std::getenv("XDG_DATA_HOME")) {
        xdg = v;
    }
    if (const char* v = std::getenv("HOME")) {
        home = v;
    }

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Application::DefaultPersistentDataPath(), "/data/xdg/slicefit");
    // A relative path counts as if the variable were unset, so the folder under HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Application::DefaultPersistentDataPath(), "/home/player/.local/share/slicefit");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::DefaultPersistentDataPath(), "/home/player/.local/share/slicefit");
    // Reset also drops the folder set by the fixture, which exposes the default path. It is only
    // compared here, and the temporary folder is put back right after.
    Application::Reset();
    EXPECT_EQ(Application::persistentDataPath(), "/home/player/.local/share/slicefit");
    Application::SetPersistentDataPath(folder);
    EXPECT_EQ(Application::persistentDataPath(), folder);

    // The variable was unset above, so nothing is left to do when it had no value before.
    if (xdg) {
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    }
    if (home) {
        setenv("HOME", home->c_str(), 1);
    }
}

// Addresses are kept in call order whatever their scheme, until they are cleared.
TEST_F(SettingsTest, OpenedAddressesAreLoggedAndKept) {
    Application::OpenURL("https://example.org/terms");
    Application::OpenURL("market://details?id=x");
    EXPECT_EQ(Application::OpenedURLs(),
              (std::vector<std::string>{"https://example.org/terms", "market://details?id=x"}));
    EXPECT_TRUE(log->Contains("https://example.org/terms"));
    Application::ClearOpenedURLs();
    EXPECT_TRUE(Application::OpenedURLs().empty());
}

}  // namespace
}  // namespace platform::testing
