#include "game/flow/GameManager.h"

#include "game/meta/MachineNames.h"
#include "platform/core/Time.h"
#include "services/CV_Logs.h"

namespace game {
namespace {
constexpr const char* kPrefix = "CV_GameManager :";
}

void GameManager::Start() {
    // Waiting one fixed step lets every component of the scene wake and register first, and
    // lets the scene reset the machines, before the load phase raises anything.
    startCheck_ = platform::Delay(
        platform::Time::fixedDeltaTime(), [this] { StartCheck(); }, platform::TimeKind::Real, this);
}

void GameManager::StartCheck() {
    const std::string value = gameStateMachine != nullptr ? gameStateMachine->Value() : std::string();
    if (value == states::kLoadData) {
        FSM_STATE_LoadData.Invoke();
        return;
    }
    cv::CV_Logs::Error("initial state is not LOAD_STATE!!! It is = " + value, "");
}

void GameManager::EnterState(const std::string& state) {
    // "LOAD_DATA" has no entry here: only the start check runs the load phase, once.
    if (state == states::kGenerateLevel) {
        cv::CV_Logs::Log("call code for generate level status", kPrefix, cv::CV_Logs::LOG_COLOR::NONE);
        FSM_STATE_GENERATE_LEVEL.Invoke();
    } else if (state == states::kInGame) {
        cv::CV_Logs::Log("call code for generate star in game SUB FSM", kPrefix,
                         cv::CV_Logs::LOG_COLOR::NONE);
        FSM_STATE_INGAME.Invoke();
    }
}

}  // namespace game
