/*
 * Gives mediation tests a manager whose scene events are written down as texts, ready-made ad
 * infos and records, and filtered views of the SDK event log and the message log. The manager is
 * created and bound to the scene log on first use, after which its events append to that log as
 * they are raised. SDK calls are read from the shared event log instead, so a test can compare
 * what the SDKs were asked with what the scene was told.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "tests/mediation/MediationFixture.h"

namespace vora::test {

// What the manager's scene events told, as short texts ("closed INTERSTITIAL"), with the thread each
// was raised on.
struct SceneLog {
    // Entry i of both vectors belongs to the same event, so they may only grow together, through
    // Note.
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;

    void Note(std::string text) {
        texts.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    // Compares whole texts: "started INTERSTITIAL" does not count an entry that goes on with a
    // placement.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

// The mediation with the real package listeners, the manager's scene events recorded.
class PackageFixture : public MediationFixture {
protected:
    void SetUp() override {
        MediationFixture::SetUp();
        // Cleared here because a test may call SetUp again on the same fixture object, as one that
        // loops over cases does.
        scene = {};
    }

    // Binds only when it creates the manager, so repeated calls do not record an event twice. A
    // manager made directly with CreateManager has to be passed to Bind by the test.
    VORA_Manager& Manager() {
        if (VORA_Manager::Instance.get() == nullptr) {
            CreateManager();
            Bind(*VORA_Manager::Instance.get());
        }
        return *VORA_Manager::Instance.get();
    }

    void Bind(VORA_Manager& m) {
        // The listeners keep this address and not a copy, so clearing the log by assignment leaves
        // them writing to the same object.
        auto* log = &scene;
        m.UE_OnInitialized.AddListener([log] { log->Note("initialized"); });
        m.UE_FirstLoad_Banner.AddListener([log] { log->Note("firstBanner"); });
        m.UE_AdLoaded.AddListener([log](VORA_Type t) { log->Note("loaded " + std::string(ToString(t))); });
        m.UE_AdClosed.AddListener([log](VORA_Type t) { log->Note("closed " + std::string(ToString(t))); });
        // The showing flag is read while the event is being raised, so the text tells whether it
        // was already set by then, as in "started INTERSTITIAL menu showing".
        m.UE_AdStarted.AddListener([log, &m](VORA_Type t, const std::string& placement) {
            log->Note("started " + std::string(ToString(t)) + " " + placement +
                      (m.IsShowingAnAd ? " showing" : " not showing"));
        });
        m.UE_AdPaid.AddListener([log](AdInfoPtr info, VORA_Type t) {
            log->Note("paid " + std::string(ToString(t)) + " " +
                      (info ? info->GetAdNetwork().value_or("none") : std::string("no info")));
        });
    }

    // A fresh record with these cool-downs, saved to the data folder.
    static AdData& MakeRecord(float interstitialCooldown = 30.0f, float rewardedCooldown = 3.0f) {
        AdDataManager::Initialize({}, {}, {}, {}, {}, {}, {}, {}, interstitialCooldown, rewardedCooldown,
                                  1800.0f);
        // Refers to the record the data manager holds, not to a copy, so a test's changes reach
        // the code that reads it there.
        return *AdDataManager::adData;
    }

    static AdInfoPtr MaxInfo(std::string network, double revenue = 0.01) {
        auto info = std::make_shared<platform::sdk::max::AdInfo>();
        info->NetworkName = std::move(network);
        info->Revenue = revenue;
        return std::make_shared<AdInfo_MAX>(info);
    }
    static AdInfoPtr LevelPlayInfo(std::string network, double revenue = 0.01) {
        auto info = std::make_shared<platform::sdk::levelplay::LevelPlayAdInfo>();
        info->adNetwork = std::move(network);
        info->revenue = revenue;
        return std::make_shared<AdInfo_LEVELPLAY>(info);
    }

    // The calls and events of the two ad SDKs in recording order, as "max.Call" texts; only the given
    // names when some are given.
    static std::vector<std::string> SdkCalls(const std::set<std::string>& only = {}) {
        std::vector<std::string> out;
        for (const auto& e : platform::sdk::EventLog::Events()) {
            // An empty set lets every call name through, but events of other SDKs are still
            // dropped.
            if ((e.sdk == "max" || e.sdk == "levelplay") && (only.empty() || only.count(e.call) != 0)) {
                out.push_back(e.sdk + "." + e.call);
            }
        }
        return out;
    }
    // The label needs its SDK prefix, as in "levelplay.OnApplicationPause"; a bare call name
    // counts 0.
    static int SdkCallCount(const std::string& label) {
        const auto calls = SdkCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), label));
    }

    std::vector<std::string> Errors() { return log().Texts(platform::LogSeverity::Error); }
    std::vector<std::string> Warnings() { return log().Texts(platform::LogSeverity::Warning); }

    SceneLog scene;
};

}  // namespace vora::test
