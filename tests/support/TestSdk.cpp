/*
 * Simulates an SDK with a single kind of request. Both public request methods go through Send,
 * which records the request, settles its outcome straight away and schedules a callback that
 * records the answer and raises onAnswer. They differ only in the thread that runs the callback.
 */
#include "tests/support/TestSdk.h"

#include <stdexcept>

namespace platform::test {

TestSdk::TestSdk(std::string name)
    : SimulatedSdk(std::move(name), [](sdk::SdkBehaviour& b) {
          b.Latency(0.05, 0.25)
              .FailureRate("Request")
              .Number("answers.fillRate", 0.8, 0.0, 1.0)
              .Text("answers.network", "TestNetwork");
      }) {}

TestSdk::~TestSdk() {
    // Before the members go: no answer may run into them.
    Detach();
}

void TestSdk::Request(const std::string& request) {
    Send(request, false);
}

void TestSdk::RequestOnMainThread(const std::string& request) {
    Send(request, true);
}

void TestSdk::Send(const std::string& request, bool onMainThread) {
    // A failure is recorded with the request before it is thrown, and no answer follows.
    const auto failure = failures_.Failure(Call::Request);
    Record("Request", {{"request", request}, {"answerOn", onMainThread ? "main" : "sdk"}},
           failure ? *failure : std::string_view{});
    if (failure) {
        throw std::runtime_error(*failure);
    }

    sdk::Outcome outcome = Decide("Request");
    Reply answer;
    answer.request = request;
    answer.error = outcome.error;
    // A scripted "filled" wins over the fill rate. With an error, filled stays false and no chance
    // is drawn.
    if (outcome.error.empty()) {
        answer.filled = outcome.answer.contains("filled") ? outcome.answer["filled"].get<bool>()
                                                          : Chance(behaviour().GetNumber("answers.fillRate"));
    }
    answer.network = outcome.answer.value("network", behaviour().GetText("answers.network"));
    const double latency = outcome.latency.value_or(0.0);
    // Set before scheduling, so a listener can compare it with answeredAt: a request at 2.0 with
    // latency 0.2 is due at 2.2.
    answer.due = sdk::SdkClock::Now() + latency;

    // Holds its own copy of the reply, since Send has returned by the time a delayed answer runs;
    // mutable lets it fill in the time and thread.
    auto run = [this, answer]() mutable {
        answer.answeredAt = sdk::SdkClock::Now();
        answer.thread = std::this_thread::get_id();
        Record("OnAnswer",
               {{"request", answer.request},
                {"filled", answer.filled},
                {"network", answer.network},
                {"at", answer.answeredAt}},
               answer.error);
        onAnswer.Raise(answer);
    };
    if (onMainThread) {
        AnswerOnMainThread(latency, std::move(run));
    } else {
        Answer(latency, std::move(run));
    }
}

}  // namespace platform::test
