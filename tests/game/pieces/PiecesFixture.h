#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/board/SO_SlicesManager.h"
#include "game/board/Slice.h"
#include "game/meta/CV_Mesh.h"
#include "game/pieces/SO_DeckManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"
#include "platform/render/Material.h"
#include "tests/support/EngineFixture.h"

namespace game::test {

// A small board of the tests' own: a few containers in a row, a slice pool, a deck, the three
// piece slots and a dealer wired to them, with every command, sound and haptic label recorded.
// The machines are the two nested machines of the game, reduced to the moves the tests make.
class PiecesFixture : public platform::test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // n containers at x = 2i - 4 (z = 0), tagged in order, each with its own ring material; the
    // board is loaded from the tag registry and one frame runs so that the containers wire up.
    void BuildBoard(int n);
    // Puts pooled slices with these slot ids straight into container i.
    void FillContainer(int i, const std::string& status);
    // The piece ids of the three slots.
    std::vector<std::string> SlotIds() const { return consecutive.list(); }
    // The live slices of slot k.
    std::vector<Slice*> SlotSlices(int k) const;
    // "Slider_Fill_Ref" of container i's ring: 0 while lit for the selected piece, 1 unlit.
    float RingFill(int i) const;
    // Moves the game machine into "INGAME" and the gameplay machine on by these commands.
    void EnterGameplay(const std::vector<std::string>& commands);
    void ClearRecords();

    platform::TextEventChannel FSM{"FSM_dispatch", 0};
    platform::TextEventChannel SUB{"SUBFSM_dispatch", 0};
    platform::TextEventChannel OnFX{"OnFX", 0};
    platform::TextEventChannel OnVibration{"OnVibration", 0};
    platform::VoidEventChannel OnScoreUpdated{"OnScoreUpdated"};

    platform::IntVariable capacityPie{"capacityPie", 6};
    platform::IntVariable CurrentLevel{"CurrentLevel", 5};
    platform::IntVariable numberOfPerfectLevels{"numberOfPerfectLevels", 3};
    platform::IntVariable numberOfNextPieces{"numberOfNextPieces", 3};
    platform::IntVariable DeckCapacity{"DeckCapacity", 9};
    platform::BoolVariable pointOnPlace{"pointOnPlace", true};
    platform::BoolVariable adiacentExplosions{"adiacentExplosions", false};
    platform::Vector3Variable undoPiecePos{"undoPiecePos", platform::Vector3{}};

    platform::StateMachine gameMachine{"Game", "GENERATE_LEVEL"};
    platform::StateMachine gameplayMachine{"GamePlay", "NEW_GAME"};

    platform::TextConstant TAG_SliceContainer{"SliceContainer"};
    platform::TextConstant TAG_ParticleArrive{"ParticleArrive"};
    platform::TextConstant TAG_ParticleTrash{"ParticleTrash"};

    platform::ValueList<std::string> singles{std::vector<std::string>(6)};
    platform::ValueList<std::string> doubles{std::vector<std::string>(6)};
    platform::ValueList<std::string> triples{std::vector<std::string>(6)};
    platform::ValueList<std::string> quadruples{std::vector<std::string>(6)};
    // Nine entries whose order the tests know; DeckCapacity is 9 so a reshuffle keeps them all.
    platform::ValueList<std::string> deckList{
        std::vector<std::string>{"01", "2", "345", "4", "50", "1", "23", "0", "12"}};
    platform::ValueList<std::string> consecutive;
    platform::ValueList<platform::Vector3> positions{
        std::vector<platform::Vector3>{{-2.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -4.0f}, {2.0f, 0.0f, -4.0f}}};
    CV_MeshValueList meshes;
    SliceValueList slicesList;
    SliceValueList slicesPiece;
    std::array<SliceValueList, 3> pieces;

    SO_SlicesManager slicesManager;
    SO_DeckManager deck;
    SO_BoardManager board;
    SO_PieceManager pieceManager;

    // The scene object the managers are loaded with; destroying it is unloading the scene.
    platform::GameObject* sceneOwner = nullptr;
    std::vector<ContainerSlices*> containers;
    std::vector<std::shared_ptr<platform::Material>> rings;

    std::vector<std::string> subCommands, fsmCommands, fxLabels, vibrationLabels;

private:
    std::vector<platform::Subscription> recorders_;
};

}  // namespace game::test
