#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::sdk::store {

// The store's confirmation sheet while a purchase waits for the player: drawn by the front end as the
// ad card is, with the product's price and two buttons, "Buy" and "Cancel". The store creates it when a
// purchase starts and takes it away once answered. Thread-safe.
class PurchaseSheet {
public:
    enum class Choice { Buy, Cancel };
    static constexpr const char* kBuyLabel = "Buy";
    static constexpr const char* kCancelLabel = "Cancel";

    // title: the product's title in the catalogue; empty when it has none.
    PurchaseSheet(std::uint64_t id, std::string productId, std::string priceText, double shownAt,
                  double autoAnswerSeconds, std::function<void(Choice)> answer, std::string title = {});

    std::uint64_t id() const { return id_; }
    const std::string& productId() const { return productId_; }
    const std::string& priceText() const { return priceText_; }
    // What the sheet names the product by: its title, else its id.
    const std::string& displayName() const { return title_.empty() ? productId_ : title_; }
    // SDK seconds until the sheet answers itself (headless runs), never below 0; 0 when it waits for a
    // tap.
    double timeLeft() const;

    // The player's tap on a button; the first answer counts, later ones (and the self-answer after a
    // tap) do nothing. Any thread.
    void Tap(Choice choice) const;

private:
    std::uint64_t id_;
    std::string productId_;
    std::string priceText_;
    double shownAt_;
    double autoAnswerSeconds_;  // < 0: waits for a tap
    std::function<void(Choice)> answer_;
    std::string title_;
};

// The sheet on screen, if any, for the front end and scripted taps.
class PurchaseSheets {
public:
    static std::shared_ptr<const PurchaseSheet> Current();

    // Self-answer (on by default: headless runs and tests) makes a sheet answer with the knob
    // "sheet.autoChoice" after "sheet.autoAnswerSeconds"; a front end that draws the sheet switches it
    // off and lets the player tap. Read when a sheet appears.
    static void SetAutoAnswer(bool autoAnswer);
    static bool autoAnswer();

    // The store's side.
    static void Show(std::shared_ptr<const PurchaseSheet> sheet);
    static void Remove(std::uint64_t id);
    // No sheet, self-answer on; for tests.
    static void Reset();

    PurchaseSheets() = delete;
};

}  // namespace platform::sdk::store
