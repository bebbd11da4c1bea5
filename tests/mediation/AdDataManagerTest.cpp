#include "mediation/AdDataManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mediation/AdData.h"
#include "platform/core/ResetRegistry.h"
#include "platform/crypto/Base64.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Settings.h"
#include "tests/mediation/SampleAdData.h"
#include "tests/support/EngineFixture.h"

namespace vora {
namespace {

using platform::Files;
using platform::LogSeverity;

// Starts of the two error lines. Tests match them at position 0 and look for the reason behind
// them, so a new wording in the manager has to be repeated here.
const std::string kLoadError = "AdDataManager-> Failed to load or decrypt data: ";
const std::string kSaveError = "AdDataManager-> Failed to save data: ";

// The two files under data/ were made once with the openssl command line, independently of this
// code, so that they pin the file format (IV first, AES-256-CBC with PKCS7, Base64 with padding, the
// key text blank-padded to 32 bytes):
//
//   JSON='{"PayingInterstitialCount":3,"PayingRewardedVideoCount":1,"PlayerLTV":0.0123,"AdsMissCounter":2,
//         "BannerSDK":"max","InterstitialSDK":"max,levelplay","RewardedVideoSDK":"levelplay",
//         "SDKs":"max,levelplay","InterstitialCooldown":30.0,"RewardedVideoCooldown":3.0,
//         "BufferCheckInterval":1800.0}'   (one line, no blanks)
//   KEY=$(printf '%-32.32s' 'fiJl42lzJLWtfcom.slicefit.puzzle' | xxd -p -c 64)
//   IV=000102030405060708090a0b0c0d0e0f
//   { printf '%s' "$IV" | xxd -r -p; printf '%s' "$JSON" | openssl enc -aes-256-cbc -K "$KEY" -iv "$IV"; } |
//       base64 -w0 > adData-default-key.dat
//
// adData-short-identifier.dat: the same with the key text 'fiJl42lzJLWtfcom.x' (the identifier
// "com.x", padded with 14 blanks) and IV=f0e1d2c3b4a5968778695a4b3c2d1e0f.
const std::string kFixtureJson =
    R"({"PayingInterstitialCount":3,"PayingRewardedVideoCount":1,"PlayerLTV":0.0123,"AdsMissCounter":2,)"
    R"("BannerSDK":"max","InterstitialSDK":"max,levelplay","RewardedVideoSDK":"levelplay",)"
    R"("SDKs":"max,levelplay","InterstitialCooldown":30.0,"RewardedVideoCooldown":3.0,)"
    R"("BufferCheckInterval":1800.0})";

// The path is built from __FILE__, so the source tree must still stand where it was compiled when
// the test runs.
std::string Fixture(const std::string& name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / name;
    const auto text = Files::Read(path.string());
    if (!text) {
        // ASSERT_TRUE returns void and cannot be used in a function with a result, so the failure
        // is recorded and an empty text goes back to the caller.
        ADD_FAILURE() << "missing test data " << path;
        return {};
    }
    return *text;
}

// Arguments a start would pass; the tests check that a file's record wins over them.
void InitializeWithGameDefaults() {
    // The counts, the LTV and the SDK texts all differ from the sample record, which has 3, 1,
    // 0.0123 and 2 where these have 7, 8, 9.5 and 10. The three intervals are the same in both, so
    // only the first eight values can show whether the file or the arguments won.
    AdDataManager::Initialize(7, 8, 9.5f, 10, "google", "google,max,levelplay", "google,max,levelplay",
                              "google,max,levelplay", 30.0f, 3.0f, 1800.0f);
}

// The record of those arguments.
AdData GameDefaults() {
    AdData given;
    given.PayingInterstitialCount = 7;
    given.PayingRewardedVideoCount = 8;
    given.PlayerLTV = 9.5f;
    given.AdsMissCounter = 10;
    given.BannerSDK = "google";
    given.InterstitialSDK = "google,max,levelplay";
    given.RewardedVideoSDK = "google,max,levelplay";
    given.SDKs = "google,max,levelplay";
    given.InterstitialCooldown = 30.0f;
    given.RewardedVideoCooldown = 3.0f;
    given.BufferCheckInterval = 1800.0f;
    return given;
}

class AdDataManagerTest : public platform::test::EngineFixture {
protected:
    std::string FilePath() const { return Files::Join(dataDir(), "adData.dat"); }
    std::string AsidePath() const { return FilePath() + ".damaged"; }
    // What the disk holds once the saves handed to the writer are written.
    std::optional<std::string> FileText() const {
        platform::SaveWriter::Flush();
        return Files::Read(FilePath());
    }
    void WriteFile(const std::string& text) { ASSERT_TRUE(Files::WriteAtomic(FilePath(), text)); }

    // A new process on the same data folder: the record and the key are built again.
    void Restart() { platform::ResetRegistry::ResetAll(); }

    // Every log line of the test, checked for the secrets of the key.
    void ExpectNoSecretInTheLog() {
        // The setting is the first part of the key text, so this search also catches a line that
        // quotes only that part. Both values are read at the time of the call: after a change of
        // key, earlier lines are checked against the current key and not the one they were logged
        // under.
        const std::string keySetting = platform::Settings::GetString(platform::SettingKeys::kAdDataKey);
        for (const auto& text : log().Texts()) {
            EXPECT_EQ(text.find(keySetting), std::string::npos) << text;
            EXPECT_EQ(text.find(AdDataManager::EncryptionKey()), std::string::npos) << text;
        }
    }
};

TEST_F(AdDataManagerTest, FirstStartHoldsExactlyTheGivenValuesAndWritesNothing) {
    EXPECT_FALSE(AdDataManager::adData.has_value());
    AdDataManager::Initialize();
    ASSERT_TRUE(AdDataManager::adData.has_value());
    AdData absent;
    absent.InterstitialCooldown = -1.0f;
    absent.RewardedVideoCooldown = -1.0f;
    absent.BufferCheckInterval = 1800.0f;
    EXPECT_EQ(*AdDataManager::adData, absent);

    Restart();
    InitializeWithGameDefaults();
    EXPECT_EQ(*AdDataManager::adData, GameDefaults());

    EXPECT_FALSE(Files::Exists(FilePath()));
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(AdDataManagerTest, AStartWithAFileTakesTheFileWhateverItIsGiven) {
    AdDataManager::Initialize();
    AdDataManager::adData->PayingInterstitialCount = 41;
    AdDataManager::adData->PlayerLTV = 0.1f;
    AdDataManager::adData->SDKs = "max";
    AdDataManager::SaveData();
    // A copy by value, taken before Restart discards the static record.
    const AdData saved = *AdDataManager::adData;

    Restart();
    InitializeWithGameDefaults();
    ASSERT_TRUE(AdDataManager::adData.has_value());
    EXPECT_EQ(*AdDataManager::adData, saved);
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(AdDataManagerTest, TwoSavesOfOneRecordDifferAndBothReadBackExactly) {
    // 1/3, 0.1, 2.5e-7 and 1799.99 have no exact binary form, so the equality below holds only if
    // the JSON carries enough digits to find the same float again.
    AdDataManager::Initialize(1, 2, 1.0f / 3.0f, 4, "max", "max,levelplay", "levelplay", "max,levelplay",
                              0.1f, 2.5e-7f, 1799.99f);
    const AdData record = *AdDataManager::adData;
    AdDataManager::SaveData();
    const auto first = FileText();
    AdDataManager::SaveData();
    const auto second = FileText();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second) << "every save draws a new IV";
    // The second save replaced the first on disk, so each text is put back in turn and read by a
    // fresh start.
    for (const auto& text : {*first, *second}) {
        WriteFile(text);
        Restart();
        AdDataManager::Initialize();
        EXPECT_EQ(*AdDataManager::adData, record);
    }
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(AdDataManagerTest, EveryEncryptionHasAnIvOfItsOwn) {
    // Enough to run through several batches of IVs.
    std::set<std::string> ivs;
    for (int i = 0; i < 100; ++i) {
        const std::string text = AdDataManager::Encrypt("{}", AdDataManager::EncryptionKey());
        const auto bytes = platform::Base64::Decode(text);
        // The two bytes of "{}" are padded to one block of 16, and the IV in front makes 32. The
        // check also guards the iterator arithmetic on the next line.
        ASSERT_TRUE(bytes && bytes->size() == 32);
        // The IV is the first 16 decoded bytes; the set drops duplicates, so its final size counts
        // the distinct ones.
        ivs.insert(std::string(bytes->begin(), bytes->begin() + 16));
        EXPECT_EQ(AdDataManager::Decrypt(text, AdDataManager::EncryptionKey()).value(), "{}");
    }
    EXPECT_EQ(ivs.size(), 100u);
    // Sixteen zero bytes would point to an IV buffer used before it was filled.
    EXPECT_EQ(ivs.count(std::string(16, '\0')), 0u);
}

TEST_F(AdDataManagerTest, TheFileIsBase64OfTheIvAndCiphertext) {
    AdDataManager::Initialize();
    AdDataManager::SaveData();
    const auto text = FileText();
    ASSERT_TRUE(text);
    // The text is one unbroken line. With its padding, Base64 always comes in groups of four
    // characters.
    EXPECT_EQ(text->find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(text->size() % 4, 0u);
    const auto bytes = platform::Base64::Decode(*text);
    ASSERT_TRUE(bytes);
    const std::size_t json = AdDataManager::adData->ToJson().size();
    // 16 bytes of IV, then the JSON padded up to the next whole block (a full block when it fits).
    EXPECT_EQ(bytes->size(), 16 + (json / 16 + 1) * 16);
    const auto plain = AdDataManager::Decrypt(*text, AdDataManager::EncryptionKey());
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain.value(), AdDataManager::adData->ToJson());
}

TEST_F(AdDataManagerTest, FilesMadeByTheOpensslCommandLineRead) {
    struct Case {
        const char* file;
        // Without a value the round runs under the identifier the fixture has set.
        std::optional<std::string> identifier;
    };
    for (const Case& c :
         {Case{"adData-default-key.dat", std::nullopt}, Case{"adData-short-identifier.dat", "com.x"}}) {
        SCOPED_TRACE(c.file);
        // Has to come before the identifier is set and the key is first asked for, or the key of
        // the previous round would still be in use.
        Restart();
        if (c.identifier) {
            platform::Application::SetIdentifier(*c.identifier);
        }
        const std::string text = Fixture(c.file);
        WriteFile(text);
        InitializeWithGameDefaults();
        ASSERT_TRUE(AdDataManager::adData.has_value());
        // Reading the expected record proves both the format and the key derivation, since the
        // file was not written by the code under test.
        EXPECT_EQ(*AdDataManager::adData, test::SampleAdData());
        const auto plain = AdDataManager::Decrypt(text, AdDataManager::EncryptionKey());
        ASSERT_TRUE(plain) << plain.error();
        EXPECT_EQ(plain.value(), kFixtureJson);
        // What the program writes for that record is the same JSON text, byte for byte.
        EXPECT_EQ(test::SampleAdData().ToJson(), kFixtureJson);
        // Reset drops this round's identifier so that it cannot leak into the next. The data path
        // is set again afterwards because the manager finds its file through it.
        platform::Application::Reset();
        platform::Application::SetPersistentDataPath(dataDir());
    }
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(AdDataManagerTest, TheKeyIsTheSettingAndIdentifierBlankPaddedOrCutTo32Bytes) {
    struct Case {
        std::string text;
        std::string key;
    };
    // The default setting has 13 bytes and the usual identifier 19, together exactly 32, so
    // nothing is padded or cut. With "com.x" the text has 18 bytes and gets 14 blanks. Anything
    // past byte 32 is dropped, so the ".longer" identifier yields the same key as the usual one.
    const std::vector<Case> cases = {
        {"", std::string(32, ' ')},
        {"fiJl42lzJLWtf"
         "com.x",
         "fiJl42lzJLWtf"
         "com.x" +
             std::string(14, ' ')},
        {"fiJl42lzJLWtf"
         "com.slicefit.puzzle",
         "fiJl42lzJLWtf"
         "com.slicefit.puzzle"},
        {"fiJl42lzJLWtf"
         "com.slicefit.puzzle.longer",
         "fiJl42lzJLWtf"
         "com.slicefit.puzzle"},
        // Bytes, not characters: a two-byte letter across the cut is cut in half.
        {std::string(31, 'a') + "\xC3\xA9", std::string(31, 'a') + "\xC3"},
    };
    for (const auto& c : cases) {
        const platform::Bytes key = AdDataManager::DeriveKey(c.text);
        EXPECT_EQ(std::string(key.begin(), key.end()), c.key);
    }

    // EncryptionKey returns the joined text as it is; the padding and cutting to 32 bytes belong
    // to DeriveKey.
    EXPECT_EQ(AdDataManager::EncryptionKey(),
              platform::Settings::GetString(platform::SettingKeys::kAdDataKey) + "com.slicefit.puzzle");
    // Built once: later changes count from the next process on.
    platform::Application::SetIdentifier("com.other");
    EXPECT_EQ(AdDataManager::EncryptionKey(),
              platform::Settings::GetString(platform::SettingKeys::kAdDataKey) + "com.slicefit.puzzle");
    // Drops the built key but not the identifier set above, which is why the new key ends in
    // "com.other".
    AdDataManager::ResetForTesting();
    platform::Settings::SetOverride(platform::SettingKeys::kAdDataKey, "K");
    EXPECT_EQ(AdDataManager::EncryptionKey(), "Kcom.other");
}

// What an unusable file holds, and how it is made.
struct DamagedCase {
    const char* name;
    // A function and not a finished text, so that encryption happens inside the test's loop, after
    // Restart, under the key the following start will use.
    std::function<std::string()> contents;
    const char* step;  // in the error line
};

std::string EncryptedUnderTheKey(const std::string& plain) {
    // Gives a file that passes the Base64 and decryption steps, so that a case can fail at the
    // UTF-8, JSON or member checks behind them.
    return AdDataManager::Encrypt(plain, AdDataManager::EncryptionKey());
}

std::vector<DamagedCase> DamagedCases() {
    // Both are captured by value in the lambdas below, so they keep the values from before the
    // first Restart of the loop.
    const std::string identifier = platform::Application::identifier();
    const std::string keySetting = platform::Settings::GetString(platform::SettingKeys::kAdDataKey);
    // The cases stop a load at different depths, from the empty file to a single member out of
    // range. Fifteen bytes are one short of an IV. Sixteen hold an IV but no ciphertext, and PKCS7
    // padding yields at least one block even for an empty text.
    return {
        {"empty", [] { return std::string(); }, "the file is empty"},
        {"truncated",
         [] {
             const std::string whole = EncryptedUnderTheKey(test::SampleAdData().ToJson());
             // About half the text, rounded down to a multiple of 4 so that it is still valid
             // Base64. The sample's 408 characters become 204, which decode to 153 bytes; less the
             // IV that leaves 137, not a whole number of 16-byte blocks.
             return whole.substr(0, whole.size() / 8 * 4);
         },
         "cannot decrypt"},
        {"truncated mid-character",
         [] {
             const std::string whole = EncryptedUnderTheKey(test::SampleAdData().ToJson());
             // Cutting 3 of 408 characters leaves 405, which is not a multiple of 4, so the
             // decoder refuses it before any decryption.
             return whole.substr(0, whole.size() - 3);
         },
         "not Base64"},
        {"random bytes",
         [] {
             // The fixed seed gives the same bytes on every run, so the step that fails is always
             // the same.
             std::mt19937 random(3);
             std::string bytes(300, '\0');
             for (char& b : bytes) {
                 b = static_cast<char>(random());
             }
             return bytes;
         },
         "not Base64"},
        {"not Base64", [] { return std::string("this is not the ad data file!"); }, "not Base64"},
        {"under 16 bytes", [] { return platform::Base64::Encode(platform::Bytes(15, 7)); },
         "shorter than its 16-byte IV"},
        {"an IV alone", [] { return platform::Base64::Encode(platform::Bytes(16, 7)); }, "cannot decrypt"},
        {"another key setting",
         [=] { return AdDataManager::Encrypt(test::SampleAdData().ToJson(), "fiJl42lzJLWtX" + identifier); },
         ""},
        {"another identifier",
         [=] {
             // A wrong key is mostly noticed by bad padding, but random bytes can look like valid
             // padding, roughly once in 256 times. A later step then refuses the text, so the
             // reason logged may vary with the IV.
             return AdDataManager::Encrypt(test::SampleAdData().ToJson(), keySetting + "com.slicefit.other");
         },
         ""},
        {"not UTF-8", [] { return EncryptedUnderTheKey("{\"SDKs\":\"m\xFF\"}"); }, "not UTF-8"},
        {"not JSON", [] { return EncryptedUnderTheKey("PayingInterstitialCount=3"); }, "not valid JSON"},
        {"not an object", [] { return EncryptedUnderTheKey("[3,1]"); }, "not a JSON object"},
        {"a member of the wrong type", [] { return EncryptedUnderTheKey(R"({"PlayerLTV":"lots"})"); },
         "member \"PlayerLTV\" is not a number"},
        {"an integer beyond 32 bits",
         [] { return EncryptedUnderTheKey(R"({"PayingInterstitialCount":4294967296})"); },
         "member \"PayingInterstitialCount\" is outside the 32-bit integers"},
    };
}

TEST_F(AdDataManagerTest, AnUnusableFileStartsFromTheGivenValuesAndIsSetAsideByTheNextSave) {
    for (const auto& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        Restart();
        Files::Remove(AsidePath());
        const std::string contents = c.contents();
        WriteFile(contents);
        // Read on its own, the file gives the zero record.
        EXPECT_EQ(AdDataManager::LoadData(), AdData{});
        Restart();
        log().Clear();

        InitializeWithGameDefaults();
        ASSERT_TRUE(AdDataManager::adData.has_value());
        // As on a start without a file: the zero record's blank lists would read as a player who
        // bought the ads off, and would switch off the rewarded videos too.
        EXPECT_EQ(*AdDataManager::adData, GameDefaults());
        const auto entries = log().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].severity, LogSeverity::Error);
        EXPECT_EQ(entries[0].tag, "VORA_MAIN");
        EXPECT_EQ(entries[0].text.rfind(kLoadError, 0), 0u) << entries[0].text;
        EXPECT_NE(entries[0].text.find(c.step), std::string::npos) << entries[0].text;
        if (contents.size() > 8) {
            EXPECT_EQ(entries[0].text.find(contents.substr(0, 8)), std::string::npos) << "quotes the file";
        }
        ExpectNoSecretInTheLog();
        // A run that saves nothing leaves the file as it was.
        EXPECT_EQ(FileText(), contents);
        EXPECT_FALSE(Files::Exists(AsidePath()));

        AdDataManager::adData->SDKs = "max";
        AdDataManager::SaveData();
        EXPECT_EQ(Files::Read(AsidePath()), contents);
        Restart();
        AdDataManager::Initialize();
        EXPECT_EQ(AdDataManager::adData->SDKs, "max") << "the save wrote a readable file";
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    }
}

TEST_F(AdDataManagerTest, AnOlderSetAsideCopyIsKept) {
    Files::WriteAtomic(AsidePath(), "the first unusable file");
    WriteFile("a later unusable file");
    InitializeWithGameDefaults();
    AdDataManager::SaveData();
    EXPECT_EQ(Files::Read(AsidePath()), "the first unusable file");
    Restart();
    AdDataManager::Initialize();
    EXPECT_EQ(*AdDataManager::adData, GameDefaults()) << "the first start's record was saved";
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u) << "only the first start found the file unusable";
}

TEST_F(AdDataManagerTest, AFolderInPlaceOfTheFileIsTreatedAsUnusable) {
    ASSERT_TRUE(Files::CreateFolders(FilePath()));
    InitializeWithGameDefaults();
    EXPECT_EQ(*AdDataManager::adData, GameDefaults());
    ASSERT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_EQ(log().Texts()[0].rfind(kLoadError + "cannot read the file", 0), 0u) << log().Texts()[0];
    AdDataManager::SaveData();
    platform::SaveWriter::Flush();
    EXPECT_TRUE(std::filesystem::is_directory(AsidePath()));
    EXPECT_TRUE(Files::Exists(FilePath()));
}

TEST_F(AdDataManagerTest, AFileUnderAnotherKeyIsKeptThroughARunUnderThatKey) {
    // A run under a wrong key setting that saves, then a run under the right one: what the player had
    // is still there beside the file.
    AdDataManager::Initialize();
    AdDataManager::adData->PayingInterstitialCount = 12;
    AdDataManager::SaveData();
    const auto original = FileText();

    Restart();
    platform::Settings::SetOverride(platform::SettingKeys::kAdDataKey, "wrongwrong123");
    InitializeWithGameDefaults();
    EXPECT_EQ(*AdDataManager::adData, GameDefaults());
    AdDataManager::SaveData();

    Restart();
    InitializeWithGameDefaults();
    AdDataManager::SaveData();
    EXPECT_EQ(Files::Read(AsidePath()), original);
    ExpectNoSecretInTheLog();
}

TEST_F(AdDataManagerTest, SaveWithoutARecordIsAnErrorAndWritesNothing) {
    AdDataManager::SaveData();
    // Compares the complete list of errors, so a second line or a changed reason fails as well.
    EXPECT_EQ(log().Texts(LogSeverity::Error),
              (std::vector<std::string>{kSaveError + "there is no ad data record to save"}));
    EXPECT_FALSE(Files::Exists(FilePath()));
}

TEST_F(AdDataManagerTest, AFailedSaveIsLoggedAndKeepsTheRecord) {
    AdDataManager::Initialize();
    AdDataManager::adData->AdsMissCounter = 5;
    const AdData before = *AdDataManager::adData;
    // The data folder cannot be made: a regular file stands where its parent should be.
    ASSERT_TRUE(Files::WriteAtomic(Files::Join(dataDir(), "plain"), "x"));
    platform::Application::SetPersistentDataPath(Files::Join(dataDir(), "plain/data"));
    AdDataManager::SaveData();
    platform::SaveWriter::Flush();
    ASSERT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_EQ(log().Texts()[0].rfind(kSaveError, 0), 0u) << log().Texts()[0];
    EXPECT_EQ(*AdDataManager::adData, before);
}

TEST_F(AdDataManagerTest, SdkTextsWithQuotesAndBackslashesSurviveTheFile) {
    AdDataManager::Initialize();
    AdDataManager::adData->BannerSDK = R"("max")";
    AdDataManager::adData->InterstitialSDK = R"(max\,"level\"play\\)";
    // A single backslash as the whole text: written without an escape, it would swallow the
    // closing quote of the JSON string.
    AdDataManager::adData->SDKs = "\\";
    const AdData record = *AdDataManager::adData;
    AdDataManager::SaveData();
    Restart();
    AdDataManager::Initialize();
    EXPECT_EQ(*AdDataManager::adData, record);
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(AdDataManagerTest, ANonFiniteValueIsSavedAsZeroWithAnError) {
    AdDataManager::Initialize();
    // JSON has no notation for infinity, so the value cannot be written as it is.
    AdDataManager::adData->PlayerLTV = std::numeric_limits<float>::infinity();
    AdDataManager::SaveData();
    // The only error comes from AdData. The save itself goes through and reports nothing.
    EXPECT_EQ(log().Texts(LogSeverity::Error),
              (std::vector<std::string>{"AdData-> PlayerLTV is not a finite number; written as 0"}));
    Restart();
    AdDataManager::Initialize();
    EXPECT_EQ(AdDataManager::adData->PlayerLTV, 0.0f);
    EXPECT_EQ(AdDataManager::adData->BufferCheckInterval, 1800.0f) << "the rest of the file is read";
}

TEST_F(AdDataManagerTest, LeftoverTemporariesOfADeadSaveAreRemovedAtStart) {
    // The temporary's name is the data file's name, ".tmp." and a suffix that varies.
    const std::string leftover = FilePath() + ".tmp.AbC123";
    ASSERT_TRUE(Files::WriteAtomic(leftover, "half a file"));
    // There is no data file here, so the clean-up has to happen on a first start as well.
    AdDataManager::Initialize();
    EXPECT_FALSE(Files::Exists(leftover));
}

}  // namespace
}  // namespace vora
