/*
 * Checks how SO_DeckManager generates piece ids, draws a deck from them by frequency, shuffles it
 * and breaks up runs of equal first slices. The fixture wires the manager to variables and lists
 * it owns, seeds the random generator and captures the log, since failures are reported as error
 * lines and not as return values. LoadIDS has to run before CreateDeck, which draws from the lists
 * it fills. The run helpers are also called directly on small hand-made lists, where each result
 * can be followed by eye.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/pieces/SO_DeckManager.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using Texts = std::vector<std::string>;

class DeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::Log::AddSink(capture);
        cv::CV_Logs::debugLogs = true;
        // A fixed seed makes the shuffles repeatable, which the checks for a changed order depend
        // on.
        platform::Random::Seed(1234);
        deck.DeckCapacity = &deckCapacity;
        deck.capacityPiesVariable = &capacityPies;
        deck.singlePieceIDS = &singles;
        deck.doublePieceIDS = &doubles;
        deck.triplePieceIDS = &triples;
        deck.quadruplePieceIDS = &quadruples;
        deck.deck = &deckList;
        // Picks per hundred: the three have to add up to 100, or CreateDeck refuses.
        deck.frequency_single = 70;
        deck.frequency_double = 20;
        deck.frequency_triple = 10;
        deck.LoadIDS();
        // Drops what LoadIDS logged, so that Errors returns only lines from the test itself.
        capture->Clear();
    }
    // The debug switch and the list of sinks are static and outlive the fixture, so both are put
    // back for the tests that follow.
    void TearDown() override {
        cv::CV_Logs::debugLogs = false;
        platform::Log::RemoveSink(capture);
    }

    std::vector<std::string> Errors() const { return capture->Texts(platform::LogSeverity::Error); }

    std::shared_ptr<platform::CaptureSink> capture = std::make_shared<platform::CaptureSink>();
    platform::IntVariable deckCapacity{"DeckCapacity", 100};
    platform::IntVariable capacityPies{"capacityPie", 6};
    platform::ValueList<std::string> singles{Texts(6)};
    platform::ValueList<std::string> doubles{Texts(6)};
    platform::ValueList<std::string> triples{Texts(6)};
    platform::ValueList<std::string> quadruples{Texts(6)};
    // The entry "kept" is not an id that LoadIDS makes; finding it afterwards proves that a
    // refused CreateDeck left the deck untouched.
    platform::ValueList<std::string> deckList{Texts{"kept"}};
    // Declared last and therefore destroyed first, before the variables and lists it points to.
    SO_DeckManager deck;
};

TEST_F(DeckTest, LoadIdsWrapsAroundTheSlotCount) {
    // Each id is a run of neighbouring slices from its own index on, taken modulo the slot count:
    // with 6 slots the double at index 5 is 5 and (5 + 1) % 6 = 0, so "50".
    EXPECT_EQ(singles.list(), (Texts{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(doubles.list(), (Texts{"01", "12", "23", "34", "45", "50"}));
    EXPECT_EQ(triples.list(), (Texts{"012", "123", "234", "345", "450", "501"}));
    EXPECT_EQ(quadruples.list(), (Texts{"0123", "1234", "2345", "3450", "4501", "5012"}));

    // Lists shorter than the single list are grown instead of being written past their end.
    platform::ValueList<std::string> three{Texts(3)}, shortDoubles{Texts(1)};
    // The length of the single list sets the slot count. With 3, the last double is 2 and (2 + 1)
    // % 3 = 0, so "20". Lists that are null are skipped.
    deck.singlePieceIDS = &three;
    deck.doublePieceIDS = &shortDoubles;
    deck.triplePieceIDS = nullptr;
    deck.quadruplePieceIDS = nullptr;
    deck.LoadIDS();
    EXPECT_EQ(shortDoubles.list(), (Texts{"01", "12", "20"}));
    EXPECT_TRUE(capture->Contains("generated IDS"));
}

// Counts the deck's entries by number of slices.
std::map<size_t, int> SizeCounts(const Texts& list) {
    std::map<size_t, int> counts;
    // An id has one character per slice, so its length is its number of slices.
    for (const auto& id : list) {
        ++counts[id.size()];
    }
    return counts;
}

TEST_F(DeckTest, CreateDeckOutcomes) {
    struct Case {
        const char* name;
        int slotsPerContainer, single, dbl, triple, capacity;
        size_t deckSize;     // 0: the deck keeps its previous content
        Texts errors;        // exactly these error lines, in order
        const char* logged;  // a debug line that must be there
    };
    const std::string wrongSize = "Deck Manager :deck has 100elements";
    // Thirteen lines in all: one from the creation, one from the shuffle, one for each of the ten
    // attempts, and the final one.
    Texts overCapacity{"Deck Manager :deck has 100elements",
                       "Deck Manager :Deck does not have 100 elements after shuffling. It has 100 elements."};
    for (int i = 0; i < 10; ++i) {
        overCapacity.push_back(wrongSize);
    }
    overCapacity.push_back("Deck Manager :Unable to regenerate a deck of 100 elements after 10 attempts.");

    // The frequencies give 100 picks whatever the capacity: a capacity of 60 cuts the deck, and
    // one of 120 can never be filled, so every attempt fails. The frequencies 50, 50 and 1 add up
    // to 101; with 5 slots they also break the rule on triples, and only that error may appear.
    const std::vector<Case> cases = {
        {"defaults", 6, 70, 20, 10, 100, 100, {}, "deck Created with success!!!"},
        {"cut to capacity", 6, 70, 20, 10, 60, 60, {}, "deck shuffled with success!!! 1st element is = "},
        {"no triples at capacity 5", 5, 70, 30, 0, 100, 100, {}, "deck Created with success!!!"},
        {"sum not 100",
         6,
         50,
         50,
         1,
         100,
         0,
         {"Deck Manager :Frequency sum is not 100! It should be 100. Check the data asset."},
         nullptr},
        {"triples at capacity 5",
         5,
         70,
         20,
         10,
         100,
         0,
         {"Deck Manager :With capacity less than 6, triple pieces are not allowed!"},
         nullptr},
        {"capacity check before sum",
         5,
         50,
         50,
         1,
         100,
         0,
         {"Deck Manager :With capacity less than 6, triple pieces are not allowed!"},
         nullptr},
        {"deck larger than the picks", 6, 70, 20, 10, 120, 100, overCapacity, "Try Regenerate: Attempt 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        // The cases share one manager, so each starts again from the marker entry; otherwise a
        // refusal would be compared with the previous case's deck.
        deckList.list() = {"kept"};
        capacityPies.SetValue(c.slotsPerContainer);
        deckCapacity.SetValue(c.capacity);
        deck.frequency_single = c.single;
        deck.frequency_double = c.dbl;
        deck.frequency_triple = c.triple;

        deck.CreateDeck();

        EXPECT_EQ(Errors(), c.errors);
        if (c.logged != nullptr) {
            EXPECT_TRUE(capture->Contains(c.logged));
        }
        if (c.deckSize == 0) {
            EXPECT_EQ(deckList.list(), Texts{"kept"});
            continue;
        }
        ASSERT_EQ(deckList.Count(), c.deckSize);
        // This covers the over-capacity case too, whose deck also holds 100 picks. In a cut deck
        // the sizes that remain depend on the shuffle, so there only the total is checked.
        if (c.deckSize == 100) {
            std::map<size_t, int> expected;
            for (auto [size, count] : {std::pair<size_t, int>{1, c.single}, {2, c.dbl}, {3, c.triple}}) {
                // SizeCounts has no entry for a size that does not occur, so a frequency of 0 must
                // be left out here or the maps would differ.
                if (count > 0) {
                    expected[size] = count;
                }
            }
            EXPECT_EQ(SizeCounts(deckList.list()), expected) << "every pick is kept when nothing is cut";
        }
    }
}

TEST_F(DeckTest, TheSameSeedBuildsTheSameDeck) {
    platform::Random::Seed(77);
    deck.CreateDeck();
    const Texts first = deckList.list();
    // The generator has moved on during the first build, so it has to be seeded again to repeat
    // it.
    platform::Random::Seed(77);
    deck.CreateDeck();
    EXPECT_EQ(deckList.list(), first);
    platform::Random::Seed(78);
    deck.CreateDeck();
    EXPECT_NE(deckList.list(), first);
}

TEST_F(DeckTest, ReshuffleKeepsTheEntriesAndTheSize) {
    deck.CreateDeck();
    // A copy, because the shuffle works on the manager's own deck. Sorting both sides afterwards
    // compares the entries with their repeats, whatever their order.
    Texts before = deckList.list();
    deck.ShuffleDeck(deckList.list());
    Texts after = deckList.list();
    EXPECT_NE(after, before);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DeckTest, RunTests) {
    // Ids are compared by their first slice alone, so this list reads 1, 1, 1, 2, 3.
    const Texts list{"1", "12", "123", "2", "3"};
    struct Case {
        int m, index;
        bool repeated;
    };
    // The check looks forward from the index. With m = 3, index 0 sees 1, 1, 1 and index 1 sees 1,
    // 1, 2. A single entry is already a run when m is 1, but an index past the end is not.
    for (const Case& c : std::vector<Case>{{3, 0, true},
                                           {3, 1, false},
                                           {3, 2, false},  // fewer than m entries from here to the end
                                           {2, 1, true},
                                           {1, 4, true},
                                           {0, 3, true},
                                           {1, 5, false}}) {
        SCOPED_TRACE(testing::Message() << "m=" << c.m << " index=" << c.index);
        deck.maxConsecutiveRepetition = c.m;
        EXPECT_EQ(deck.IsRepeatedConsecutively(list, c.index), c.repeated);
    }

    deck.maxConsecutiveRepetition = 3;
    // Index 3 would complete "1","12" + "1" into a run of three; index 4 would not.
    EXPECT_TRUE(deck.CreatesConsecutiveRepetition(list, 3, "1"));
    EXPECT_FALSE(deck.CreatesConsecutiveRepetition(list, 4, "1"));
    // Index 3 is turned down and index 4 accepted, as the two checks above show. A result of -1
    // means that there is no landing place.
    EXPECT_EQ(deck.FindNonConsecutiveIndex(list, 0), 4);
    EXPECT_EQ(deck.FindNonConsecutiveIndex(Texts{"1", "12", "123", "10"}, 0), -1) << "one leading slot only";
    deck.maxConsecutiveRepetition = 1;
    EXPECT_EQ(deck.FindNonConsecutiveIndex(list, 0), -1) << "no landing place qualifies when m <= 1";

    EXPECT_EQ(SO_DeckManager::GetSinglePieceId(""), "");
    EXPECT_EQ(SO_DeckManager::GetSinglePieceId("450"), "4");
    deck.maxConsecutiveRepetition = 3;
    EXPECT_TRUE(deck.IsRepeatedConsecutively(Texts{"", "", ""}, 0)) << "empty ids repeat each other";
}

// Entries trade places, so the list keeps its size and content. In the second case the run of "1"
// at index 4 is broken by trading with the "2" at index 0, which leaves "2" at indices 2, 3 and 4;
// the pass is already beyond index 2 and does not return to it.
TEST_F(DeckTest, BreakRunsMakesOnePass) {
    struct Case {
        int m;
        Texts before, after;
    };
    const std::vector<Case> cases = {
        // The first of the run moves to the first place where a "1" completes no run.
        {3, {"1", "12", "123", "2", "3"}, {"3", "12", "123", "2", "1"}},
        // The swap at index 4 builds a run of "2" behind it (indices 2 to 4); it stays.
        {3, {"2", "3", "2", "2", "1", "1", "1"}, {"1", "3", "2", "2", "2", "1", "1"}},
        // One leading slot only: nowhere to go.
        {3, {"0", "01", "012", "0123"}, {"0", "01", "012", "0123"}},
        // m of 1 marks every index but finds no landing place.
        {1, {"1", "2", "1", "2"}, {"1", "2", "1", "2"}},
    };
    for (const Case& c : cases) {
        deck.maxConsecutiveRepetition = c.m;
        Texts list = c.before;
        deck.BreakRuns(list);
        EXPECT_EQ(list, c.after);
    }
}

TEST_F(DeckTest, PicksFromAnEmptyIdListAreSkippedWithAnError) {
    Texts target;
    // There is no id to draw, so the five picks are given up together, with one error for the call
    // and not one per pick.
    SO_DeckManager::AddPiecesToDeck(target, {}, 5);
    EXPECT_TRUE(target.empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("SHOULD NOT HAPPEN"), std::string::npos);
}

}  // namespace
}  // namespace game
