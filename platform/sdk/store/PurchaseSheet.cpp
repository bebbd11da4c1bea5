#include "platform/sdk/store/PurchaseSheet.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SdkHarness.h"

namespace platform::sdk::store {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<const PurchaseSheet> current;
    bool autoAnswer = true;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

}  // namespace

PurchaseSheet::PurchaseSheet(std::uint64_t id, std::string productId, std::string priceText, double shownAt,
                             double autoAnswerSeconds, std::function<void(Choice)> answer, std::string title)
    : id_(id),
      productId_(std::move(productId)),
      priceText_(std::move(priceText)),
      shownAt_(shownAt),
      autoAnswerSeconds_(autoAnswerSeconds),
      answer_(std::move(answer)),
      title_(std::move(title)) {}

// Shown at 10.0 with 2.0 seconds to go, a sheet reports 0.5 at 11.5 and 0 from 12.0 on. This is
// for display; the store times the answer itself.
double PurchaseSheet::timeLeft() const {
    if (autoAnswerSeconds_ < 0.0) {
        return 0.0;
    }
    return std::max(0.0, shownAt_ + autoAnswerSeconds_ - SdkClock::Now());
}

void PurchaseSheet::Tap(Choice choice) const {
    if (answer_) {
        answer_(choice);  // the store keeps the first answer of a sheet
    }
}

std::shared_ptr<const PurchaseSheet> PurchaseSheets::Current() {
    std::lock_guard lock(S().mutex);
    return S().current;
}

void PurchaseSheets::SetAutoAnswer(bool autoAnswer) {
    std::lock_guard lock(S().mutex);
    S().autoAnswer = autoAnswer;
}

bool PurchaseSheets::autoAnswer() {
    std::lock_guard lock(S().mutex);
    return S().autoAnswer;
}

void PurchaseSheets::Show(std::shared_ptr<const PurchaseSheet> sheet) {
    std::lock_guard lock(S().mutex);
    S().current = std::move(sheet);
}

// Matching the id lets a late removal of sheet 1 leave sheet 2 on screen.
void PurchaseSheets::Remove(std::uint64_t id) {
    std::shared_ptr<const PurchaseSheet> gone;  // released outside the lock
    std::lock_guard lock(S().mutex);
    if (S().current && S().current->id() == id) {
        gone = std::move(S().current);
    }
}

void PurchaseSheets::Reset() {
    // Declared before the lock and so destroyed after it, as in `Remove`.
    std::shared_ptr<const PurchaseSheet> gone;
    std::lock_guard lock(S().mutex);
    gone = std::move(S().current);
    S().autoAnswer = true;
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("PurchaseSheets", [] { PurchaseSheets::Reset(); });
}  // namespace

}  // namespace platform::sdk::store
