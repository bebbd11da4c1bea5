#include "content/game/GameAssets.h"

#include "content/game/BoardLayout.h"
#include "content/game/Machines.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace content {
GameAssets::GameAssets() {
    ConfigureGameplayMachine(gameplayMachine);
    ConfigureGameMachine(gameMachine, gameplayMachine);
    ConfigureChannels();
    MakeRenderAssets();
    ConfigureManagers();
    BuildDeck();
}

GameAssets::~GameAssets() {
    progressBarManager.OnUnload();
    scoreManager.OnUnload();
}

void GameAssets::ConfigureChannels() {
    // A machine's channels tell of one transition each: a listener that registers later must not
    // be handed an old state change as if it had just happened.
    for (platform::StateMachine* machine : {&gameMachine, &gameplayMachine}) {
        machine->StateChanged().SetBufferSize(0);
        machine->StateChangedWithHistory().SetBufferSize(0);
        machine->TransitionStarted().SetBufferSize(0);
        machine->TransitionCompleted().SetBufferSize(0);
    }
}

std::vector<std::string> GameAssets::PieceIds(int size) {
    // For six slots: "0".."5", "01".."50", "012".."501".
    std::vector<std::string> ids;
    for (int first = 0; first < kCapacity; ++first) {
        std::string id;
        for (int k = 0; k < size; ++k) {
            id += std::to_string((first + k) % kCapacity);
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<game::CV_Mesh> GameAssets::SliceMeshes() {
    std::vector<game::CV_Mesh> list;
    for (int slot = 0; slot < kCapacity; ++slot) {
        list.push_back(game::CV_Mesh{platform::Mesh::Create("slice_" + std::to_string(slot))});
    }
    return list;
}

std::vector<platform::Vector3> GameAssets::SlotPositions() {
    // In a row at the bottom of the camera's view (it sees x within +-3.26 and z from -6.21),
    // below the band kept free for the perk row; 1.8 apart, so the slots' touch areas (radius
    // 0.8) do not overlap.
    return {{-1.8f, 0.0f, -5.0f}, {0.0f, 0.0f, -5.0f}, {1.8f, 0.0f, -5.0f}};
}

void GameAssets::MakeRenderAssets() {
    selectMaterial = platform::Material::Create("SelectVFX");
    selectMaterial->SetColor("_Fill_Color", platform::Color::white());
    textWhite = platform::Material::Create("Text_White");
    textWhite->SetColor("_FaceColor", platform::Color::white());
    textYellow = platform::Material::Create("Text_Yellow");
    textYellow->SetColor("_FaceColor", platform::Color{1.0f, 0.85f, 0.1f, 1.0f});
    // Generated dots (the front end draws textures of these names): a dim one while the goal is
    // ahead, a lit yellow one once it is reached.
    const platform::Rect dotRect{0.0f, 0.0f, 28.0f, 28.0f};
    dotGoalPlay = std::make_shared<const platform::Sprite>(
        "dot_goal", platform::Texture::Create("dot#5F6B82", 28, 28), dotRect);
    dotGoalReached = std::make_shared<const platform::Sprite>(
        "dot_goal_reached", platform::Texture::Create("dot_lit#FFD21A", 28, 28), dotRect);

    sliceMaterial = platform::Material::Create("Slice");
    sliceMaterial->SetColor(platform::Color::white());
    nextSkinMaterial = platform::Material::Create("NextSkin");
    nextSkinMaterial->SetColor(platform::Color::white());
    const auto& layout = BoardLayout();
    for (size_t i = 0; i < layout.size(); ++i) {
        ContainerMaterials m;
        m.ring = platform::Material::Create("Ring_" + std::to_string(i));
        for (int n : layout[i].neighbours) {
            m.bars.push_back(
                platform::Material::Create("Bar_" + std::to_string(i) + "_" + std::to_string(n)));
        }
        containerMaterials.push_back(std::move(m));
    }
}

void GameAssets::ConfigureManagers() {
    // The pool: one slice per slot of every container, plus three pieces of three slices, so a
    // full board and a full hand never make it grow.
    slicesManager.numberOfSlices = static_cast<int>(BoardLayout().size()) * kCapacity + 9;
    slicesManager.slicesList = &slicesList;
    slicesManager.sliceTemplate = [this](platform::GameObject& root) {
        root.SetName("Slice");
        // The template is switched off: copies stay free until a taker sets their rest position
        // and switches them on, which runs their enable step.
        root.SetActive(false);
        platform::GameObject& model = platform::GameObject::Create("Model", &root.transform());
        auto& filter = model.AddComponent<platform::MeshFilter>();
        model.AddComponent<platform::MeshRenderer>(
            std::vector<std::shared_ptr<platform::Material>>{sliceMaterial});
        platform::GameObject& burst = platform::GameObject::Create("Explosion", &root.transform());
        auto& effect = burst.AddComponent<platform::ParticleSystem>();
        effect.SetDuration(0.6f);
        auto& slice = root.AddComponent<game::Slice>();
        slice.OnFX = &OnFX;
        slice.OnVibration = &OnVibration;
        slice.meshFilter = platform::Ref<platform::MeshFilter>(filter);
        slice.modelGO = model.ref();
        slice.fallFromY = 3.0f;
        slice.alertJumpY = 0.3f;
        slice.riseAmount = 0.5f;
        // A piece in its slot (1.8 apart, at y 100 of the screen) reaches 37 px from the slot's
        // centre, and 48 px raised as the selected piece: clear of the banner strip's bottom 50 px.
        slice.scaledDimension = 0.52f;
        slice.moveEase = platform::Ease::OutQuad;
        slice.alertEase = platform::Ease::OutQuad;
        slice.explosion = platform::Ref<platform::ParticleSystem>(effect);
    };

    // The board and the dealer see the same three slot lists.
    for (game::SliceValueList& slot : pieces) {
        boardManager.pieces.push_back(&slot);
        pieceManager.pieces.push_back(&slot);
    }
    boardManager.adiacentExplosions = &adiacentExplosions;
    boardManager.containerTag = &TAG_SliceContainer;
    boardManager.riseDuration = 0.3f;
    boardManager.rotationDuration = 0.3f;
    boardManager.SkeletalAnimation_Avatar = &SkeletalAnimation_Avatar;
    boardManager.SUBFSM_dispatch = &SUBFSM_dispatch;
    boardManager.templatePSComplete = [](platform::GameObject& root) {
        root.SetName("PS_Complete");
        root.transform().SetPosition(platform::Vector3{0.0f, 0.5f, 0.0f});
        auto& effect = root.AddComponent<platform::ParticleSystem>();
        effect.SetDuration(1.0f);
        effect.SetStartSize(2.0f);
    };

    scoreManager.initialScore = &initialScore;
    scoreManager.growthFactor = &growthFactor;
    scoreManager.scoreToReach = &scoreToReach;
    scoreManager.Currentlevel = &CurrentLevel;
    scoreManager.TAG_score = &TAG_score;
    scoreManager.TAG_scoreToReach = &TAG_scoreToReach;
    scoreManager.OnScoreUpdated = &OnScoreUpdated;
    scoreManager.OnLoad();

    progressBarManager.currentLevel = &CurrentLevel;
    progressBarManager.tagProgress = &tagProgress;
    progressBarManager.textWhite = textWhite;
    progressBarManager.textYellow = textYellow;
    progressBarManager.dotGoalSprites = {dotGoalPlay, dotGoalReached};
    progressBarManager.TAG_dotGoal = &TAG_dotGoal;
    progressBarManager.TAG_fillBar = &TAG_fillBar;
    progressBarManager.OnScoreUpdated = &OnScoreUpdated;
    // After the score manager: the bar follows a score that is already up to date.
    progressBarManager.OnLoad();

    checkerStatusManager.FSM_dispatch = &FSM_dispatch;
    checkerStatusManager.SUBFSM_dispatch = &SUBFSM_dispatch;
    checkerStatusManager.boardManager = &boardManager;
    checkerStatusManager.progressbar = &progressBarManager;
    checkerStatusManager.won = &won;

    deckManager.DeckCapacity = &DeckCapacity;
    // The same variable as the containers' capacity: the deck's ids and the slots agree.
    deckManager.capacityPiesVariable = &capacityPie;
    deckManager.attemptLimit = 10;
    deckManager.maxConsecutiveRepetition = 3;
    // Mostly single slices, so that most pieces fit somewhere.
    deckManager.frequency_single = 70;
    deckManager.frequency_double = 20;
    deckManager.frequency_triple = 10;
    deckManager.singlePieceIDS = &singlePieceIDS;
    deckManager.doublePieceIDS = &doublePieceIDS;
    deckManager.triplePieceIDS = &triplePieceIDS;
    deckManager.quadruplePieceIDS = &quadruplePieceIDS;
    deckManager.deck = &deck;

    pieceManager.undoPiecePos = &undoPiecePos;
    pieceManager.OnFX = &OnFX;
    pieceManager.OnVibration = &OnVibration;
    pieceManager.dispatchFSM = &FSM_dispatch;
    pieceManager.dispatchSUBFSM = &SUBFSM_dispatch;
    pieceManager.gameStateMachine = &gameMachine;
    pieceManager.TAG_ParticleTrash = &TAG_ParticleTrash;
    pieceManager.TAG_ParticleArrive = &TAG_ParticleArrive;
    pieceManager.PositionsPieces = &PositionsPieces;
    pieceManager.slicesManager = &slicesManager;
    pieceManager.deckManger = &deckManager;
    pieceManager.consecutivePieces = &consecutivePieces;
    pieceManager.slicesPiece = &slicesPiece;
    pieceManager.meshes = &meshes;
    pieceManager.boardManager = &boardManager;
    pieceManager.CurrentLevel = &CurrentLevel;
    pieceManager.numberOfPerfectLevels = &numberOfPerfectLevels;
    pieceManager.numberOfNextPieces = &numberOfNextPieces;
    // Tuning placeholders: short enough to keep play brisk, long enough to follow the pieces.
    pieceManager.fallDuration = 0.3f;
    pieceManager.moveDuration = 0.3f;
    pieceManager.alertDuration = 0.2f;
}

void GameAssets::BuildDeck() {
    // A data-build step: the same deck on every run, from a fixed seed.
    deckManager.LoadIDS();
    platform::Random::Seed(kDeckBuildSeed);
    deckManager.CreateDeck();
}

}  // namespace content
