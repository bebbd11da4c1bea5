#include "content/meta/StoreBuilder.h"

#include <cstdint>
#include <memory>
#include <string>

#include "content/GameTheme.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/TextForms.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/CV_PurchaseHandler.h"
#include "services/IAP_PriceText.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::sdk::store::ProductPtr;
using platform::sdk::store::Store;

// Above every screen of the game (the level-end canvas is 30): an open store is the one thing the
// player deals with. Only the frame-rate display draws over it.
constexpr int kStoreSortingOrder = 35;
const Vector2 kMiddle{0.5f, 0.5f};
const Color kPanelColor = GameTheme().panel;
const Color kInkColor = GameTheme().panelText;
const Color kBuyColor = GameTheme().primary;
const Color kCloseColor = GameTheme().secondary;
constexpr float kButtonFontSize = 26.0f;

// Keeps one price caption in step with the store: the fetched price when the caption shows, and
// each fetch while it is on screen.
class StorePriceBinding : public platform::Component {
public:
    std::string productId;
    platform::Ref<cv::IAP_PriceText> price;

    void OnEnable() override {
        if (ProductPtr product = productId.empty() ? nullptr : Store::GetProduct(productId)) {
            Show(product);
        }
        // The store raises fetches on the main thread; the handle tells a destroyed binding.
        fetched_ = Store::OnProductFetched().Subscribe(
            [self = platform::Ref<StorePriceBinding>(*this)](ProductPtr product) {
                if (StorePriceBinding* binding = self.get();
                    binding && product && product->definition.id == binding->productId) {
                    binding->Show(product);
                }
            });
    }
    void OnDisable() override { Store::OnProductFetched().Unsubscribe(fetched_); }

private:
    void Show(const ProductPtr& product) {
        if (cv::IAP_PriceText* text = price.get()) {
            text->SetButtonPrice(product);
        }
    }
    std::uint64_t fetched_ = 0;
};

void BuildBadge(GameObject& hud, GameObject& screen) {
    // Over the coupon counter (centred at (472, 928), 112 x 52): the whole counter opens the store,
    // and the "+" at its right end says so.
    GameObject& button = GameObject::Create(kStoreButtonName, &hud.transform());
    AddRect(button, Vector2{0.5f, 1.0f}, Vector2{0.5f, 1.0f}, Vector2{112.0f, 52.0f},
            Vector2{202.0f, -32.0f});
    button.AddComponent<platform::Image>().SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
    button.AddComponent<platform::Button>().onClick.AddListener([screen = screen.ref()] {
        if (screen) {
            screen->SetActive(true);
        }
    });
    // On the counter's bottom right corner, right of its digits (which end 16 px before the edge).
    GameObject& badge = GameObject::Create("PlusBadge", &button.transform());
    AddRect(badge, kMiddle, kMiddle, Vector2{24.0f, 24.0f}, Vector2{54.0f, -22.0f});
    // The "+" picture, in its own colours.
    auto& image = badge.AddComponent<platform::Image>(
        std::make_shared<const platform::Sprite>("plus", nullptr, platform::Rect{0.0f, 0.0f, 28.0f, 28.0f}));
    image.SetRaycastTarget(false);
}

}  // namespace

GameObject& BuildStore(MetaAssets& meta, GameObject& hud) {
    GameObject& canvas = GameObject::Create("Canvas_Store");
    canvas.AddComponent<platform::Canvas>().SetSortingOrder(kStoreSortingOrder);

    // The backdrop covers the screen and takes every tap, so nothing under the open store hears one.
    GameObject& root = GameObject::Create(kStoreScreenName, &canvas.transform());
    AddRect(root, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    root.AddComponent<platform::Image>().SetColor(GameTheme().dim);
    root.AddComponent<platform::Button>();

    GameObject& panel = GameObject::Create("Panel", &root.transform());
    // Narrower than the purchase sheet's panel (460), which covers it while a pack is bought.
    AddRect(panel, kMiddle, kMiddle, Vector2{440.0f, 640.0f}, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);
    AddLabel(panel, "Title", "Coupons", Vector2{400.0f, 50.0f}, Vector2{0.0f, 272.0f}, 38.0f, kInkColor);
    AddLabel(panel, "Subtitle", "Every pack also removes ads", Vector2{400.0f, 32.0f}, Vector2{0.0f, 228.0f},
             22.0f, kInkColor);

    const auto& rewards = cv::CV_PurchaseHandler::CouponRewards();
    float y = 150.0f;
    for (const std::string& id : meta.storeProducts) {
        const auto pack = rewards.find(id);
        const std::string amount = pack != rewards.end() ? platform::TextForms::Int(pack->second) : "?";
        GameObject& row = GameObject::Create("Pack_" + id, &panel.transform());
        AddRect(row, kMiddle, kMiddle, Vector2{400.0f, 72.0f}, Vector2{0.0f, y});
        AddLabel(row, "Amount", amount + " coupons", Vector2{210.0f, 40.0f}, Vector2{-85.0f, 0.0f}, 28.0f,
                 kInkColor)
            .SetAlignment(platform::TextAlignment::Left);
        GameObject& button =
            AddTextButton(row, kStoreBuyPrefix + id, kPriceNotFetched, Vector2{150.0f, 56.0f},
                          Vector2{120.0f, 0.0f}, kBuyColor, kButtonFontSize);
        platform::Text& caption = *button.GetComponentInChildren<platform::Text>();
        button.GetComponent<platform::Button>()->onClick.AddListener([id] { Store::InitiatePurchase(id); });
        auto& price = caption.gameObject().AddComponent<cv::IAP_PriceText>();
        auto& binding = caption.gameObject().AddComponent<StorePriceBinding>();
        binding.productId = id;
        binding.price = platform::Ref<cv::IAP_PriceText>(price);
        y -= 84.0f;
    }

    GameObject& close = AddTextButton(panel, kStoreCloseName, "Close", Vector2{220.0f, 56.0f},
                                      Vector2{0.0f, -270.0f}, kCloseColor, kButtonFontSize);
    close.GetComponent<platform::Button>()->onClick.AddListener([screen = root.ref()] {
        if (screen) {
            screen->SetActive(false);
        }
    });

    BuildBadge(hud, root);
    // The tutorial finds the store through the game UI's tagged items.
    auto& item = hud.AddComponent<game::TagItemOnAwake>();
    item.objectTag = &meta.perks.TAG_Store;
    item.targetGO = root.ref();

    root.SetActive(false);
    return root;
}

}  // namespace content
