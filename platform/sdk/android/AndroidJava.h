#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/FailureSwitches.h"

namespace platform::sdk {
class SimulatedSdk;
}

// The Java bridge, simulated on every platform. It knows two classes:
//  - the engine's player class (kPlayerClass) with its static field "currentActivity";
//  - "<application identifier>.TermsAndConditionPopUp" with the static method "showPopup"(activity,
//    product name, terms address, privacy address), which shows the terms card (the product's name,
//    links to both addresses, "Accept"). Once accepted, the bridge's thread sends "OnDialogClosed" to the
//    object named by the knob "terms.receiver" (MessageReceivers).
// Opening any other class, reading another field or calling another method throws, as the JNI does.
// Setting "sdk.android": latency.min/max, failures.showPopup, terms.receiver, terms.autoAnswerSeconds.
namespace platform::sdk::android {

inline constexpr std::string_view kPlayerClass = "slicefit.engine.PlayerActivity";
inline constexpr std::string_view kTermsClassSuffix = ".TermsAndConditionPopUp";
inline constexpr std::string_view kAcceptLabel = "Accept";

// A Java object reference held by the engine side. Released by Dispose or when it goes.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}

    const std::string& className() const { return className_; }
    bool valid() const { return !className_.empty(); }
    void Dispose() { className_.clear(); }

private:
    std::string className_;
};

using JavaValue = std::variant<std::string, int, double, AndroidJavaObject>;

enum class BridgeCall { FindClass, GetStatic, CallStatic };

class AndroidJavaClass {
public:
    // Throws std::runtime_error when no such class exists (or while FindClass is switched to fail).
    explicit AndroidJavaClass(std::string className);
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;
    ~AndroidJavaClass();

    const std::string& className() const { return className_; }
    // Releases the class handle; later calls on it throw.
    void Dispose();

    // A static object field; throws for an unknown field.
    AndroidJavaObject GetStaticObject(std::string_view field) const;

    // A static void method; throws for an unknown method or arguments that do not fit it.
    void CallStaticWithArgs(std::string_view method, std::vector<JavaValue> args) const;
    template <typename... Args>
    void CallStatic(std::string_view method, Args&&... args) const {
        CallStaticWithArgs(method, std::vector<JavaValue>{JavaValue(std::forward<Args>(args))...});
    }

private:
    void CheckUsable(std::string_view what) const;

    std::string className_;
    bool disposed_ = false;
};

class AndroidBridge {
public:
    // Classes opened and not yet released; a caller that leaks handles shows here.
    static int openClassHandles();

    static SimulatedSdk& simulation();
    static FailureSwitches<BridgeCall>& failures();
    // Forgets scripts, failures and the run's pending answers; for tests.
    static void Reset();

    AndroidBridge() = delete;
};

}  // namespace platform::sdk::android
