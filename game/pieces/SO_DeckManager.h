#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"

namespace game {

// The deck: which pieces the player is offered, in dealing order, and the id lists it is made
// from. Building the deck and the id lists is a data-build step (content runs it once with a
// seeded random); at run time the only deck operation is the reshuffle the dealer asks for when
// its cursor runs past the end.
class SO_DeckManager {
public:
    using TextList = platform::ValueList<std::string>;

    // The data asset's defaults when the content leaves a field unset.
    static constexpr std::int32_t kDefaultDeckCapacity = 100;
    static constexpr std::int32_t kDefaultCapacityPies = 6;

    platform::IntVariable* DeckCapacity = nullptr;
    platform::IntVariable* capacityPiesVariable = nullptr;
    std::int32_t attemptLimit = 10;
    std::int32_t maxConsecutiveRepetition = 3;
    std::int32_t frequency_single = 0;
    std::int32_t frequency_double = 0;
    std::int32_t frequency_triple = 0;
    TextList* singlePieceIDS = nullptr;
    TextList* doublePieceIDS = nullptr;
    TextList* triplePieceIDS = nullptr;
    TextList* quadruplePieceIDS = nullptr;
    TextList* deck = nullptr;

    // Data build: a new deck from the three frequencies, rebuilt when its size comes out wrong.
    void CreateDeck();
    // Data build: rebuilds the deck in place, up to attemptLimit times.
    void RegenerateDeck();
    // Data build: the four id lists from the number of single ids.
    void LoadIDS();

    // Shuffles in place, breaks runs of pieces with the same leading slot, cuts to DeckCapacity.
    void ShuffleDeck(std::vector<std::string>& list) const;
    // The shuffle's second pass on its own: a run of maxConsecutiveRepetition pieces with the
    // same leading slot has its first piece swapped to the first place where it starts no run.
    void BreakRuns(std::vector<std::string>& list) const;

    static void AddPiecesToDeck(std::vector<std::string>& deckList, const std::vector<std::string>& pieceIDs,
                                std::int32_t frequency);
    bool IsRepeatedConsecutively(const std::vector<std::string>& list, int index) const;
    int FindNonConsecutiveIndex(const std::vector<std::string>& list, int currentIndex) const;
    bool CreatesConsecutiveRepetition(const std::vector<std::string>& list, int index,
                                      const std::string& newId) const;
    static std::string GetSinglePieceId(const std::string& pieceId);

    std::int32_t Capacity() const {
        return DeckCapacity != nullptr ? DeckCapacity->Value() : kDefaultDeckCapacity;
    }

private:
    std::int32_t SlotsPerContainer() const {
        return capacityPiesVariable != nullptr ? capacityPiesVariable->Value() : kDefaultCapacityPies;
    }
    void AppendAllPicks(std::vector<std::string>& target) const;
};

}  // namespace game
