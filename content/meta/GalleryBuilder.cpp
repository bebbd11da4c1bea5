#include "content/meta/GalleryBuilder.h"

#include <string>

#include "content/GameTheme.h"
#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "game/ui/GalleryCreator.h"
#include "game/ui/SkinItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

// Above the settings panel (20), below the level-end screens (30).
constexpr int kGallerySortingOrder = 25;
const Vector2 kMiddle{0.5f, 0.5f};
const Vector2 kPanelSize{500.0f, 760.0f};
// Four columns of 110 x 110 cells, 10 apart: 470 wide; three rows and the bottom padding make
// 560, which the 580 high viewport shows whole, so every cell is tappable without scrolling.
constexpr int kColumns = 4;
const Vector2 kCellSize{110.0f, 110.0f};
const Vector2 kCellSpacing{10.0f, 10.0f};
const Vector2 kViewportSize{480.0f, 580.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
const Color kPanelColor = GameTheme().panel;
const Color kTextColor = GameTheme().panelText;
const Color kVideoColor = GameTheme().neutral;
const Color kCouponColor = GameTheme().accent;
// A skin not yet offered shows its own wheel, faded towards grey, under the lock.
const Color kLockedSkinTint{0.72f, 0.74f, 0.8f, 0.6f};

// A null sprite gives a picture with no sprite yet, as for the selection frame, whose two sprites
// go to the item instead. Raycasts are off so that a tap on the picture reaches the button beneath
// it.
platform::Image& AddPicture(GameObject& parent, const char* name, const char* sprite, Vector2 size,
                            Vector2 position) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    AddRect(object, kMiddle, kMiddle, size, position);
    auto& image =
        object.AddComponent<platform::Image>(sprite != nullptr ? platform::Sprite::Named(sprite) : nullptr);
    image.SetRaycastTarget(false);
    return image;
}

// A cell's wheel sits above the middle, so that a claim button fits under it; the frame rings
// it.
const Vector2 kWheelSize{76.0f, 76.0f};
const Vector2 kWheelCentre{0.0f, 8.0f};
const Vector2 kFrameSize{96.0f, 96.0f};

// A small claim button at the bottom of a cell, under the wheel, its icon telling how it pays.
GameObject& AddClaimButton(GameObject& cell, const char* name, const char* icon, Color color) {
    GameObject& button = GameObject::Create(name, &cell.transform());
    AddRect(button, kMiddle, kMiddle, Vector2{84.0f, 28.0f}, Vector2{0.0f, -40.0f});
    button.AddComponent<platform::Image>().SetColor(color);
    button.AddComponent<platform::Button>();
    AddPicture(button, "Icon", icon, Vector2{24.0f, 24.0f}, Vector2{0.0f, 0.0f});
    return button;
}

// A cell: its own button (pressed to equip) with the skin's wheel on it, the selection frame, the
// picture of a skin not owned (the skin's own wheel, faded, until it is offered), the lock, and
// the two claim buttons.
void BuildCell(GameObject& cell, MetaAssets& meta, GameAssets& game) {
    cell.AddComponent<platform::RectTransform>();
    // The whole cell takes the tap; it shows nothing itself.
    cell.AddComponent<platform::Image>().SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& own = cell.AddComponent<platform::Button>();
    // Worn, offered and locked cells cannot be pressed to wear, and their frame, claim buttons and
    // lock already say why: they are not faded as well.
    own.SetTransition(platform::Button::Transition::None);
    platform::Image& swatch = AddPicture(cell, "Picture", nullptr, kWheelSize, kWheelCentre);
    platform::Image& frame = AddPicture(cell, "Selection", nullptr, kFrameSize, kWheelCentre);
    platform::Image& icon = AddPicture(cell, "Icon", nullptr, kWheelSize, kWheelCentre);
    // The cell is made in its place among the grid's cells, which is its skin's index.
    icon.SetSprite(meta.skinManager.GetSprite(cell.transform().GetSiblingIndex()));
    icon.SetColor(kLockedSkinTint);
    platform::Image& lock = AddPicture(cell, "Lock", "lock", Vector2{38.0f, 38.0f}, kWheelCentre);
    GameObject& video = AddClaimButton(cell, "ClaimVideo", "video", kVideoColor);
    GameObject& coupon = AddClaimButton(cell, "ClaimCoupon", "coupon", kCouponColor);

    auto& item = cell.AddComponent<game::SkinItem>();
    item.skinManager = &meta.skinManager;
    item.OnEquipSkin = &meta.OnEquipSkin;
    item.OnAddNewSkin = &meta.OnAddANewSkin;
    item.collectedItems = &meta.currentCollectionSkins;
    item.currentIndex = &meta.currentSkinIndex;
    item.buttonImage = platform::Ref<platform::Image>(swatch);
    item.selectionON = platform::Sprite::Named("selection_on");
    item.selectionOFF = platform::Sprite::Named("selection_off");
    item.SelectionImage = platform::Ref<platform::Image>(frame);
    item.iconImage = platform::Ref<platform::Image>(icon);
    item.claimButton = video.ref();
    item.lockIcon = lock.gameObject().ref();
    item.btClaim = platform::Ref<platform::Button>(*video.GetComponent<platform::Button>());
    item.OnFx = &game.OnFX;
    item.OnVibration = &game.OnVibration;
    item.OnRequest_RV = &meta.perks.OnRequest_RV;
    item.OnReward = &meta.perks.OnReward;
    item.data = &meta.dataManager;
    item.claimButtonTickets = coupon.ref();
    item.btClaim_Tickets = platform::Ref<platform::Button>(*coupon.GetComponent<platform::Button>());
    item.Coupons_Used = &meta.OnUsedACupon;

    own.onClick.AddListener([cell = platform::Ref<game::SkinItem>(item)] {
        if (game::SkinItem* target = cell.get()) {
            target->ClickEquip();
        }
    });
}

}  // namespace

void BuildGallery(MetaAssets& meta, GameAssets& game) {
    GameObject& canvas = GameObject::Create("Canvas_Gallery");
    canvas.AddComponent<platform::Canvas>().SetSortingOrder(kGallerySortingOrder);

    GameObject& root = GameObject::Create("Gallery", &canvas.transform());
    AddRect(root, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    root.AddComponent<platform::Image>().SetColor(kDim);
    // The button has no listener: a tap beside the panel is swallowed by the backdrop and does not
    // close the gallery.
    root.AddComponent<platform::Button>();

    GameObject& panel = GameObject::Create("Panel", &root.transform());
    AddRect(panel, kMiddle, kMiddle, kPanelSize, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);

    GameObject& counter = GameObject::Create("Counter", &panel.transform());
    AddRect(counter, kMiddle, kMiddle, Vector2{200.0f, 50.0f}, Vector2{0.0f, 330.0f});
    auto& counterText = counter.AddComponent<platform::Text>("");
    counterText.SetFontSize(34.0f);
    counterText.SetColor(kTextColor);
    counterText.SetRaycastTarget(false);

    GameObject& close = GameObject::Create("ButtonClose", &panel.transform());
    AddRect(close, kMiddle, kMiddle, Vector2{52.0f, 52.0f}, Vector2{218.0f, 348.0f});
    close.AddComponent<platform::Image>(platform::Sprite::Named("close")).SetColor(kTextColor);
    // Only the panel's root is switched off; the canvas and the creator's holder stay active, so
    // the gallery can be opened again.
    close.AddComponent<platform::Button>().onClick.AddListener([root = root.ref()] {
        if (root) {
            root->SetActive(false);
        }
    });

    GameObject& view = GameObject::Create("ScrollView", &panel.transform());
    // Shifted down by 10, the viewport covers y -300 to 280 of the panel, which leaves the counter
    // (305 to 355) and the close button (322 to 374) clear above it.
    AddRect(view, kMiddle, kMiddle, kViewportSize, Vector2{0.0f, -10.0f});
    auto& scroll = view.AddComponent<platform::ScrollRect>();

    // Hangs from the viewport's top, so the creator's sizing grows it downwards.
    GameObject& content = GameObject::Create("Content", &view.transform());
    auto& contentRect = content.AddComponent<platform::RectTransform>();
    contentRect.SetAnchors(Vector2{0.5f, 1.0f}, Vector2{0.5f, 1.0f});
    contentRect.SetPivot(Vector2{0.5f, 1.0f});
    // Four cells and three gaps: 4 * 110 + 3 * 10 = 470, so 5 remain on either side of the 480
    // wide viewport. The height is one row to begin with.
    contentRect.SetSizeDelta(Vector2{kColumns * kCellSize.x + (kColumns - 1) * kCellSpacing.x, kCellSize.y});
    contentRect.SetAnchoredPosition(Vector2{});
    auto& grid = content.AddComponent<platform::GridLayoutGroup>();
    grid.SetCellSize(kCellSize);
    grid.SetSpacing(kCellSpacing);
    // The same constant sets the width above, so a change in the number of columns keeps the rect
    // and the grid in step.
    grid.SetConstraintCount(kColumns);
    scroll.SetContent(&contentRect);

    // Made without a parent, outside the panel's root, because the root is switched off below and
    // would take the creator with it.
    GameObject& holder = GameObject::Create("GalleryCreator");
    auto& creator = holder.AddComponent<game::GalleryCreator>();
    creator.skins = &meta.skinsToUse;
    creator.skinsCollected = &meta.currentCollectionSkins;
    creator.counter = platform::Ref<platform::TextLabel>(counterText);
    creator.OnOpenSkinsGallery = &meta.OnOpenSkinsGallery;
    creator.OnAddNewSkin = &meta.OnAddANewSkin;
    creator.scrollRect = platform::Ref<platform::ScrollRect>(scroll);
    creator.gallery = root.ref();
    creator.itemTemplate = [&meta, &game](GameObject& cell) { BuildCell(cell, meta, game); };
    creator.contentPanel = platform::Ref<platform::RectTransform>(contentRect);

    root.SetActive(false);
}

}  // namespace content
