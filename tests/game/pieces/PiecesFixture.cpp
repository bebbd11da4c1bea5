/*
 * Builds the world in which the piece tests run, wiring the managers to lists, variables and
 * dispatchers that the fixture holds. SetUp connects them, loads the deck and the slice pool, and
 * binds the piece manager to a scene object; BuildBoard has to follow before containers can be
 * filled or touched. Commands and effect labels are collected in vectors, which tests compare and
 * clear between steps.
 */
#include "tests/game/pieces/PiecesFixture.h"

#include "game/score/SO_ScoreManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "services/CV_Logs.h"

namespace game::test {

using platform::GameObject;
using platform::Vector3;

void PiecesFixture::SetUp() {
    EngineFixture::SetUp();
    // Tests also look for informational messages, so debug output is on during a test and off
    // again in TearDown.
    cv::CV_Logs::debugLogs = true;
    // These are static and would otherwise carry over from the previous test in the same process.
    SO_PieceManager::IndexPiecePlaced = -1;
    SO_BoardManager::touchedContainer = nullptr;
    SO_ScoreManager::protectedScore = 0;
    SO_ScoreManager::protectedScoreToReach = 1000;

    gameMachine.AddTransition("GENERATE_LEVEL", "ingame", "INGAME");
    gameMachine.SetNestedMachine("INGAME", &gameplayMachine);
    // This table has no transition for back_touch; tests see that command through the recorder,
    // not through a state.
    for (const auto& [from, command, to] : std::vector<std::array<const char*, 3>>{
             {"NEW_GAME", "start_game", "WAIT_TOUCH"},
             {"WAIT_TOUCH", "valid_touch", "VALID_TOUCH"},
             {"WAIT_TOUCH", "invalid_touch", "INVALID_TOUCH"},
             {"WAIT_TOUCH", "hammer", "HAMMER"},
             {"HAMMER", "wait", "WAIT_TOUCH_HAMMER"},
             {"VALID_TOUCH", "next_piece", "NEXT_PIECE"},
             {"NEXT_PIECE", "check", "CHECK_STATUS"},
         }) {
        gameplayMachine.AddTransition(from, command, to);
    }

    deck.DeckCapacity = &DeckCapacity;
    deck.capacityPiesVariable = &capacityPie;
    deck.singlePieceIDS = &singles;
    deck.doublePieceIDS = &doubles;
    deck.triplePieceIDS = &triples;
    deck.quadruplePieceIDS = &quadruples;
    deck.deck = &deckList;
    // Comes after the pointers above, which tell the deck where its id lists and sizes are.
    deck.LoadIDS();

    // The list position equals the slice id, 0 to 5, which lets FillContainer use a digit as the
    // index.
    for (int d = 0; d < 6; ++d) {
        meshes.Add(CV_Mesh{platform::Mesh::Create("slice_" + std::to_string(d))});
    }

    slicesManager.numberOfSlices = 20;
    slicesManager.slicesList = &slicesList;
    // Describes one pooled slice: an inactive root with the Slice and a child with the mesh. It
    // must be set before LoadSlicesPooling.
    slicesManager.sliceTemplate = [this](GameObject& root) {
        root.SetName("Slice");
        root.SetActive(false);
        GameObject& model = GameObject::Create("Model", &root.transform());
        auto& filter = model.AddComponent<platform::MeshFilter>();
        auto& slice = root.AddComponent<Slice>();
        slice.OnFX = &OnFX;
        slice.OnVibration = &OnVibration;
        slice.meshFilter = platform::Ref<platform::MeshFilter>(filter);
        slice.modelGO = model.ref();
    };
    slicesManager.LoadSlicesPooling();

    // Board and piece manager point to the same lists in the same order, so index k means the same
    // slot in both and a change by one is seen by the other.
    for (SliceValueList& slot : pieces) {
        board.pieces.push_back(&slot);
        pieceManager.pieces.push_back(&slot);
    }
    board.containerTag = &TAG_SliceContainer;
    board.adiacentExplosions = &adiacentExplosions;
    board.SUBFSM_dispatch = &SUB;

    pieceManager.undoPiecePos = &undoPiecePos;
    pieceManager.OnFX = &OnFX;
    pieceManager.OnVibration = &OnVibration;
    pieceManager.dispatchFSM = &FSM;
    pieceManager.dispatchSUBFSM = &SUB;
    pieceManager.gameStateMachine = &gameMachine;
    pieceManager.TAG_ParticleArrive = &TAG_ParticleArrive;
    pieceManager.TAG_ParticleTrash = &TAG_ParticleTrash;
    pieceManager.PositionsPieces = &positions;
    pieceManager.slicesManager = &slicesManager;
    pieceManager.deckManger = &deck;
    pieceManager.consecutivePieces = &consecutive;
    pieceManager.slicesPiece = &slicesPiece;
    pieceManager.meshes = &meshes;
    pieceManager.boardManager = &board;
    pieceManager.CurrentLevel = &CurrentLevel;
    pieceManager.numberOfPerfectLevels = &numberOfPerfectLevels;
    pieceManager.numberOfNextPieces = &numberOfNextPieces;

    // What the managers' delayed calls belong to, as the game scene's flow object does.
    sceneOwner = &GameObject::Create("Scene");
    // One arrival effect per slot and three trash effects.
    for (int k = 0; k < 3; ++k) {
        GameObject& arrive = GameObject::Create("PS_Arrive_" + std::to_string(k));
        arrive.AddComponent<platform::ParticleSystem>();
        arrive.AddComponent<platform::Tag>(TAG_ParticleArrive);
        GameObject& trash = GameObject::Create("PS_Trash_" + std::to_string(k));
        trash.AddComponent<platform::ParticleSystem>();
        trash.AddComponent<platform::Tag>(TAG_ParticleTrash);
    }

    // Runs once the wiring and the tagged effects exist. It also checks the size variables and
    // ties later delayed calls to this owner, so destroying the owner cancels them.
    pieceManager.LoadParticles(sceneOwner->ref());

    // The callbacks capture this fixture, so their handles are kept and dropped first in TearDown.
    recorders_.push_back(SUB.Register([this](const std::string& c) { subCommands.push_back(c); }));
    recorders_.push_back(FSM.Register([this](const std::string& c) { fsmCommands.push_back(c); }));
    recorders_.push_back(OnFX.Register([this](const std::string& c) { fxLabels.push_back(c); }));
    recorders_.push_back(
        OnVibration.Register([this](const std::string& c) { vibrationLabels.push_back(c); }));
}

void PiecesFixture::TearDown() {
    recorders_.clear();
    cv::CV_Logs::debugLogs = false;
    EngineFixture::TearDown();
}

// Lines the containers up 2 apart: x = 2i - 4 gives -4, -2 and 0 for three. It appends, so a
// second call leaves earlier entries in front. With n = 0 the board is still loaded.
void PiecesFixture::BuildBoard(int n) {
    for (int i = 0; i < n; ++i) {
        GameObject& object = GameObject::Create("Container_" + std::to_string(i));
        object.transform().SetPosition(Vector3(2.0f * static_cast<float>(i) - 4.0f, 0.0f, 0.0f));
        object.AddComponent<platform::Tag>(TAG_SliceContainer);
        auto ring = platform::Material::Create("Ring_" + std::to_string(i));
        // The same material goes to the renderer, so RingFill can read the ring's fill from here.
        rings.push_back(ring);
        auto& renderer = object.AddComponent<platform::MeshRenderer>(
            std::vector<std::shared_ptr<platform::Material>>{ring});
        object.AddComponent<platform::CircleCollider>(0.8f);
        auto& c = object.AddComponent<ContainerSlices>();
        c.pointOnPlace = &pointOnPlace;
        c.ids_single = &singles;
        c.ids_double = &doubles;
        c.ids_triple = &triples;
        c.pieceManager = &pieceManager;
        c.OnFX = &OnFX;
        c.OnVibration = &OnVibration;
        c.OnScoreUpdated = &OnScoreUpdated;
        c.capacityPie = &capacityPie;
        c.slicesPiece = &slicesPiece;
        c.meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
        c.indexCircleBarMat = 0;
        for (const char* popup : {"PointSingle", "PointExplosion", "PointFull"}) {
            GameObject& parent = GameObject::Create(popup, &object.transform());
            GameObject& label = GameObject::Create("Label", &parent.transform());
            auto& text = label.AddComponent<platform::TextMesh>("+0");
            parent.SetActive(false);
            platform::Ref<platform::TextLabel> ref(text);
            if (std::string(popup) == "PointSingle") {
                c.pointSingle = ref;
            }
            if (std::string(popup) == "PointExplosion") {
                c.pointExplosion = ref;
            }
            if (std::string(popup) == "PointFull") {
                c.pointFull = ref;
            }
        }
        containers.push_back(&c);
    }
    // The containers are tagged and wired by now, and sceneOwner must still be a living object.
    board.LoadBoard(sceneOwner->ref());
    StepFrames(1);
}

// Puts slices straight into a container, without a selection or a move. For '4' the digit gives 4,
// which serves as mesh index and slice id, so digits must lie in 0 to 5. An empty status adds
// nothing.
void PiecesFixture::FillContainer(int i, const std::string& status) {
    ContainerSlices& c = *containers[static_cast<size_t>(i)];
    for (char digit : status) {
        GameObject* object = slicesManager.GetASlice();
        Slice* slice = object->GetComponent<Slice>();
        slice->startPosition = c.transform().position();
        object->SetActive(true);
        slice->ShowUndoPiece(meshes[static_cast<size_t>(digit - '0')].Mesh, digit - '0');
        c.slices.emplace_back(slice);
    }
}

// Skips references whose slice is gone, so the size counts living slices and an index may differ
// from the one in the slot's own list.
std::vector<Slice*> PiecesFixture::SlotSlices(int k) const {
    std::vector<Slice*> live;
    for (const auto& ref : pieces[static_cast<size_t>(k)].list()) {
        if (Slice* s = ref.get()) {
            live.push_back(s);
        }
    }
    return live;
}

float PiecesFixture::RingFill(int i) const {
    return rings[static_cast<size_t>(i)]->GetFloat("Slider_Fill_Ref");
}

// The game machine must still be in GENERATE_LEVEL for ingame to work. Later commands reach the
// nested gameplay machine through it; without them that machine stays in its first state.
void PiecesFixture::EnterGameplay(const std::vector<std::string>& commands) {
    gameMachine.Dispatch("ingame");
    for (const std::string& command : commands) {
        gameMachine.Dispatch(command);
    }
}

// The log is not cleared here; tests that count messages clear it themselves.
void PiecesFixture::ClearRecords() {
    subCommands.clear();
    fsmCommands.clear();
    fxLabels.clear();
    vibrationLabels.clear();
}

}  // namespace game::test
