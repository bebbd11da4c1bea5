#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "content/meta/StoreBuilder.h"
#include "game/board/ContainerSlices.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/storage/Application.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/Hierarchy.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

// What the whole-program runs of the services share: a first-run session on a fresh data folder of a
// player past the tutorials, stepped by hand, with the game played and the screens tapped through the
// input layer as a player would.
namespace servicesrun {

using platform::test::Below;

inline bool StepUntil(app::Session& session, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; !done(); t += session.FrameDelta()) {
        if (t > maxSeconds) {
            return false;
        }
        session.Step(session.FrameDelta());
    }
    return true;
}

inline void StepTo(app::Session& session, double time) {
    while (session.elapsed() < time - 1e-9) {
        session.Step(session.FrameDelta());
    }
}

inline const std::string& StateOf(app::Session& session) {
    return session.assets().game.gameplayMachine.CurrentState();
}

inline platform::Vector2 ScreenOf(platform::Vector3 world) {
    const platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) {
        return {-1.0f, -1.0f};
    }
    const auto p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// The centre of the first piece slot that holds a piece, screen pixels (origin bottom left).
inline platform::Vector2 APiece(app::Session& session) {
    auto& game = session.assets().game;
    for (size_t s = 0; s < 3; ++s) {
        if (game.consecutivePieces.list().size() > s && !game.consecutivePieces.list()[s].empty()) {
            return ScreenOf(game.PositionsPieces[s]);
        }
    }
    ADD_FAILURE() << "no piece in the slots";
    return {};
}

// A UI element's centre in screen pixels (origin bottom left), as a tap names it.
inline std::optional<platform::Vector2> CentreOf(const platform::GameObject* object) {
    const auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return std::nullopt;
    }
    return rect->screenRect().center();
}

// Settings whose simulated server answers its own values with `changes` over them.
inline nlohmann::json ServerValuesSettings(const nlohmann::json& changes) {
    nlohmann::json values = platform::sdk::firebase::DefaultServerValues();
    values.update(changes);
    return {{"sdk.firebase", {{"remoteConfig", {{"serverValues", values}}}}}};
}

// A box of the SDK screens (origin top left) as the point of a tap at its centre (origin bottom left).
inline platform::Vector2 TapPointOf(const platform::sdk::ScreenBox& box) {
    return {box.centreX(), static_cast<float>(platform::Screen::height()) - box.centreY()};
}

// A button of the purchase sheet, in screen pixels (origin bottom left).
inline platform::Vector2 SheetButton(bool buy) {
    const platform::sdk::SdkScreenLayout layout(platform::Screen::width(), platform::Screen::height());
    return TapPointOf(buy ? layout.buyButton() : layout.cancelButton());
}

// A button of an SDK prompt (the terms, consent and review cards) by its label, in screen pixels
// (origin bottom left); none when the prompt has no such button.
inline std::optional<platform::Vector2> PromptButton(const platform::sdk::SdkPrompt& prompt,
                                                     std::string_view label) {
    const auto& labels = prompt.buttons();
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == label) {
            const platform::sdk::SdkScreenLayout layout(platform::Screen::width(),
                                                        platform::Screen::height());
            return TapPointOf(layout.buttons(static_cast<int>(labels.size()))[i]);
        }
    }
    return std::nullopt;
}

// The full-screen ad card's close button, in screen pixels (origin bottom left).
inline platform::Vector2 CardCloseButton() {
    const platform::sdk::SdkScreenLayout layout(platform::Screen::width(), platform::Screen::height());
    return TapPointOf(layout.closeButton());
}

// A press delivered in the frame that runs next.
inline void Press(app::Session& session, platform::Vector2 at) {
    session.Press(at.x, at.y, /*touch=*/false);
    session.Step(session.FrameDelta());
}

// One move that fits: the first piece, in slot order, that some container takes, into the first such
// container. False when nothing fits or the move did not play out.
inline bool PlayOneMove(app::Session& session) {
    auto& game = session.assets().game;
    const auto& list = game.boardManager.containerList;
    for (size_t s = 0; s < 3; ++s) {
        if (game.consecutivePieces.list().size() <= s || game.consecutivePieces.list()[s].empty()) {
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]->CanRecivePiece(&game.pieces[s])) {
                continue;
            }
            Press(session, ScreenOf(game.PositionsPieces[s]));
            Press(session, ScreenOf(content::BoardLayout()[i].position));
            const bool settled = StepUntil(
                session, [&] { return StateOf(session) == "WAIT_TOUCH" || StateOf(session) == "FINISH"; },
                5.0);
            // Past the frame a touch could still land in the move just played.
            session.Step(session.FrameDelta());
            return settled;
        }
    }
    return false;
}

// Where the taps of a purchase land, screen pixels (origin bottom left).
struct StoreTaps {
    platform::Vector2 storeButton;
    platform::Vector2 pack;
    platform::Vector2 buy;
};

// Opens the store by the counter's badge unless it is open, taps the pack's buy button and, once the
// sheet is up, its "Buy" or "Cancel"; false (with a failure) when one of them does not come.
inline bool BuyByTaps(app::Session& session, const std::string& pack, StoreTaps* taps = nullptr,
                      bool buy = true) {
    StoreTaps at;
    const auto button = CentreOf(platform::GameObject::Find(content::kStoreButtonName));
    if (!button) {
        ADD_FAILURE() << "no store button";
        return false;
    }
    at.storeButton = *button;
    if (platform::GameObject::Find(content::kStoreScreenName) == nullptr) {
        Press(session, at.storeButton);
    }
    platform::GameObject* screen = platform::GameObject::Find(content::kStoreScreenName);
    if (screen == nullptr) {
        ADD_FAILURE() << "the tap on the badge opened no store";
        return false;
    }
    const auto packButton = CentreOf(Below(*screen, content::kStoreBuyPrefix + pack));
    if (!packButton) {
        ADD_FAILURE() << "no buy button for " << pack;
        return false;
    }
    at.pack = *packButton;
    Press(session, at.pack);
    if (!StepUntil(
            session, [] { return platform::sdk::store::PurchaseSheets::Current() != nullptr; }, 1.0)) {
        ADD_FAILURE() << "the pack's button brought no sheet";
        return false;
    }
    at.buy = SheetButton(buy);
    Press(session, at.buy);
    if (taps != nullptr) {
        *taps = at;
    }
    return true;
}

// The lines of the data folder's SDK event log, parsed; lines that do not parse are left out.
inline std::vector<nlohmann::json> LoggedEvents(const std::string& dataDir) {
    std::vector<nlohmann::json> events;
    std::ifstream in(std::filesystem::path(dataDir) / std::string(platform::sdk::EventLog::kFileName));
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (event.is_object()) {
            events.push_back(std::move(event));
        }
    }
    return events;
}

// Events of one SDK's call; with `name`, only those whose "name" argument is it.
inline size_t CountLogged(const std::vector<nlohmann::json>& events, std::string_view sdk,
                          std::string_view call, std::optional<std::string_view> name = std::nullopt) {
    size_t n = 0;
    for (const auto& e : events) {
        if (e.value("sdk", "") != sdk || e.value("call", "") != call) {
            continue;
        }
        if (name && !(e.contains("args") && e["args"].value("name", "") == *name)) {
            continue;
        }
        ++n;
    }
    return n;
}

class ServicesRunBase : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        options_.headless = true;
        options_.startScene = content::kGameSceneBuildIndex;
        options_.seed = 7;
        options_.dataDir = scratch_.Path("data");
        options_.logLevel = platform::LogSeverity::Error;
        platform::test::StoreTutorialsDone(options_.dataDir);
    }
    void TearDown() override {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    bool WaitingForATouch(app::Session& session) {
        return StepUntil(
            session, [&] { return StateOf(session) == "WAIT_TOUCH"; }, 5.0);
    }

    platform::test::ScratchFolder scratch_{"slicefit_services_"};
    app::Options options_;
};

}  // namespace servicesrun
