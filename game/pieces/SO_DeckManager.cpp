/*
 * Builds a deck of piece ids from weighted random picks, mixes it and limits how often the same
 * leading slot repeats. CreateDeck checks the settings, fills a local list through AppendAllPicks
 * and stores it when ShuffleDeck leaves exactly Capacity() entries; otherwise RegenerateDeck
 * retries directly in the shared list. ShuffleDeck mixes first, then runs BreakRuns, then cuts,
 * and it also serves callers that just want an existing deck reordered. The picks come from the id
 * lists that LoadIDS writes, so those need to be filled before CreateDeck.
 */
#include "game/pieces/SO_DeckManager.h"

#include <string_view>
#include <utility>

#include "platform/core/Random.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using cv::CV_Logs;
using Color = CV_Logs::LOG_COLOR;

constexpr std::string_view kPrefix = "Deck Manager :";
constexpr std::string_view kShuffleSuccessPrefix = "Deck Manager : ";
// What this platform calls the kind of asset the deck is; the frequency error points the
// designer at it.
constexpr std::string_view kDataAssetWord = "data asset";

std::string WithCount(std::string_view text, long long value) {
    std::string out(text);
    const auto at = out.find("{0}");
    if (at != std::string::npos) {
        out.replace(at, 3, std::to_string(value));
    }
    return out;
}

}  // namespace

void SO_DeckManager::CreateDeck() {
    if (SlotsPerContainer() <= 5 && frequency_triple > 0) {
        CV_Logs::Error("With capacity less than 6, triple pieces are not allowed!", kPrefix);
        return;
    }
    // Summed wide so that absurd frequencies cannot overflow into a false 100.
    const long long sum = static_cast<long long>(frequency_single) + frequency_double + frequency_triple;
    // The frequencies are piece counts as well as percentages: with 50, 30 and 20 the list gets 50
    // single, 30 double and 20 triple ids. Another total is rejected before the deck is touched.
    if (sum != 100) {
        CV_Logs::Error(std::string("Frequency sum is not 100! It should be 100. Check the ")
                           .append(kDataAssetWord)
                           .append("."),
                       kPrefix);
        return;
    }
    std::vector<std::string> built;
    AppendAllPicks(built);
    ShuffleDeck(built);
    if (static_cast<long long>(built.size()) == Capacity()) {
        if (deck != nullptr) {
            deck->list() = std::move(built);
        }
        CV_Logs::Log("deck Created with success!!!", kPrefix, Color::YELLOW);
        return;
    }
    CV_Logs::Error(WithCount("Deck does not have 100 elements after shuffling. It has {0} elements.",
                             static_cast<long long>(built.size())),
                   kPrefix);
    RegenerateDeck();
}

// Each attempt clears the shared list and fills it again, so after a failed last attempt the deck
// holds that attempt's result. An attemptLimit of 0 leaves the deck as it was.
void SO_DeckManager::RegenerateDeck() {
    if (deck == nullptr) {
        return;
    }
    for (std::int32_t attempt = 0; attempt < attemptLimit; ++attempt) {
        CV_Logs::Log("Try Regenerate: Attempt " + std::to_string(attempt), kPrefix, Color::RED);
        std::vector<std::string>& list = deck->list();
        list.clear();
        AppendAllPicks(list);
        ShuffleDeck(list);
        if (static_cast<long long>(list.size()) == Capacity()) {
            CV_Logs::Log("deck Regenerated with success!!!", kPrefix, Color::YELLOW);
            return;
        }
    }
    CV_Logs::Error(WithCount("Unable to regenerate a deck of 100 elements after {0} attempts.", attemptLimit),
                   kPrefix);
}

void SO_DeckManager::AppendAllPicks(std::vector<std::string>& target) const {
    static const std::vector<std::string> kNone;
    AddPiecesToDeck(target, singlePieceIDS != nullptr ? singlePieceIDS->list() : kNone, frequency_single);
    AddPiecesToDeck(target, doublePieceIDS != nullptr ? doublePieceIDS->list() : kNone, frequency_double);
    AddPiecesToDeck(target, triplePieceIDS != nullptr ? triplePieceIDS->list() : kNone, frequency_triple);
}

// Draws with replacement: the same id can come up several times, and frequency sets how many
// entries are added, not how many different ones. The drawn number is used as an index, so this
// relies on Random::Range excluding its upper bound.
void SO_DeckManager::AddPiecesToDeck(std::vector<std::string>& deckList,
                                     const std::vector<std::string>& pieceIDs, std::int32_t frequency) {
    if (frequency <= 0) {
        return;
    }
    if (pieceIDs.empty()) {
        // Nothing to draw from; drawing anyway would index an empty list.
        CV_Logs::Error(
            "SHOULD NOT HAPPEN: no piece ids to pick " + std::to_string(frequency) + " pieces from", kPrefix);
        return;
    }
    const int count = static_cast<int>(pieceIDs.size());
    for (std::int32_t i = 0; i < frequency; ++i) {
        deckList.push_back(pieceIDs[static_cast<size_t>(platform::Random::Range(0, count))]);
    }
}

void SO_DeckManager::ShuffleDeck(std::vector<std::string>& list) const {
    const int count = static_cast<int>(list.size());
    // Fisher-Yates shuffle: position i receives a random entry from i to the end, itself included,
    // and is then left alone by this loop.
    for (int i = 0; i < count; ++i) {
        const int j = platform::Random::Range(i, count);
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
    BreakRuns(list);
    const long long capacity = Capacity();
    // Cuts from the back, so a list already at or below capacity loses nothing; 120 entries with a
    // capacity of 100 lose the last 20.
    while (!list.empty() && static_cast<long long>(list.size()) - 1 >= capacity) {
        list.pop_back();
    }

    if (static_cast<long long>(list.size()) == capacity) {
        CV_Logs::Log(
            "deck shuffled with success!!! 1st element is = " + (list.empty() ? std::string() : list.front()),
            kShuffleSuccessPrefix, Color::YELLOW);
    } else {
        CV_Logs::Error("deck has " + std::to_string(list.size()) + "elements", kPrefix);
    }
}

void SO_DeckManager::BreakRuns(std::vector<std::string>& list) const {
    // One pass over the list as the earlier swaps left it; a run that a swap creates behind the
    // current index stays.
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
        if (!IsRepeatedConsecutively(list, i)) {
            continue;
        }
        const int k = FindNonConsecutiveIndex(list, i);
        if (k != -1) {
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(k)]);
        }
    }
}

// True when maxConsecutiveRepetition entries starting at index share a leading slot. With 3, the
// ids "0", "01" and "012" are a run at the first of them, while an index with fewer than 3 entries
// left from there on gives false.
bool SO_DeckManager::IsRepeatedConsecutively(const std::vector<std::string>& list, int index) const {
    const long long m = maxConsecutiveRepetition;
    if (index < 0 || index + m - 1 >= static_cast<long long>(list.size())) {
        return false;
    }
    if (m < 2) {
        return true;
    }
    const std::string lead = GetSinglePieceId(list[static_cast<size_t>(index)]);
    for (long long k = index + 1; k <= index + m - 1; ++k) {
        if (GetSinglePieceId(list[static_cast<size_t>(k)]) != lead) {
            return false;
        }
    }
    return true;
}

int SO_DeckManager::FindNonConsecutiveIndex(const std::vector<std::string>& list, int currentIndex) const {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(list.size())) {
        return -1;
    }
    const std::string lead = GetSinglePieceId(list[static_cast<size_t>(currentIndex)]);
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        if (k == currentIndex) {
            continue;
        }
        // An entry with the same leading slot would put the same problem back at currentIndex, so
        // it is skipped.
        if (GetSinglePieceId(list[static_cast<size_t>(k)]) == lead) {
            continue;
        }
        if (!CreatesConsecutiveRepetition(list, k, lead)) {
            return k;
        }
    }
    return -1;
}

// Counts how long the run around index would be if newId stood there, looking left and then right.
// With a limit of 3, "1" and "12" on the left and "0" on the right, newId "1" gives 3 and the
// answer is true. The piece being moved still counts at its old place, so the test errs towards
// refusing a position next to it.
bool SO_DeckManager::CreatesConsecutiveRepetition(const std::vector<std::string>& list, int index,
                                                  const std::string& newId) const {
    const int count = static_cast<int>(list.size());
    const int m = maxConsecutiveRepetition;
    int run = 1;
    for (int k = index - 1; k >= 0 && run < m; --k) {
        if (GetSinglePieceId(list[static_cast<size_t>(k)]) != newId) {
            break;
        }
        ++run;
    }
    for (int k = index + 1; k < count && run < m; ++k) {
        if (GetSinglePieceId(list[static_cast<size_t>(k)]) != newId) {
            break;
        }
        ++run;
    }
    return run >= m;
}

std::string SO_DeckManager::GetSinglePieceId(const std::string& pieceId) {
    return pieceId.substr(0, 1);
}

// For n single ids, entry i of each list starts at slot i and takes the following slots, wrapping
// past the last one. With n = 6, entry 4 becomes "4", "45", "450" and "4501".
void SO_DeckManager::LoadIDS() {
    if (singlePieceIDS == nullptr) {
        return;
    }
    const int n = static_cast<int>(singlePieceIDS->Count());
    // The other lists are expected to hold n entries already; a shorter one is grown to fit
    // instead of being written past its end.
    for (TextList* other : {doublePieceIDS, triplePieceIDS, quadruplePieceIDS}) {
        if (other != nullptr && static_cast<int>(other->Count()) < n) {
            other->list().resize(static_cast<size_t>(n));
        }
    }
    // Subtracts n once, which is enough as long as n is at least 3, since the largest index passed
    // in is n + 2.
    const auto wrap = [n](int index) { return index > n - 1 ? index - n : index; };
    for (int i = 0; i < n; ++i) {
        const std::string single = std::to_string(i);
        const std::string dbl = single + std::to_string(wrap(i + 1));
        const std::string triple = dbl + std::to_string(wrap(i + 2));
        (*singlePieceIDS)[static_cast<size_t>(i)] = single;
        if (doublePieceIDS != nullptr) {
            (*doublePieceIDS)[static_cast<size_t>(i)] = dbl;
        }
        if (triplePieceIDS != nullptr) {
            (*triplePieceIDS)[static_cast<size_t>(i)] = triple;
        }
        if (quadruplePieceIDS != nullptr) {
            (*quadruplePieceIDS)[static_cast<size_t>(i)] = triple + std::to_string(wrap(i + 3));
        }
    }
    CV_Logs::Log("generated IDS", kPrefix, Color::YELLOW);
}

}  // namespace game
