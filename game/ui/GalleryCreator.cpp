/*
 * Fills the skin gallery once at start, sizes its scrolling content to fit, and keeps an
 * "owned/all" counter. While enabled it listens to two channels: one opens the panel, the other
 * reports a new skin. Both refresh the counter through SetText, and a new skin also starts a short
 * routine that refreshes it a second time.
 */
#include "game/ui/GalleryCreator.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace game {

float GalleryCreator::Rows(int n, int columns) {
    // The division is done in float so that ceil sees the fraction; columns must be above zero.
    // With 3 columns, 8 cells give 7/3 and so 3 rows, while 7 cells give exactly 2.
    return std::ceil(static_cast<float>(n - 1) / static_cast<float>(columns));
}

float GalleryCreator::ContentHeight(int n, int columns, float cellHeight, float spacing) {
    const float rows = Rows(n, columns);
    // Spacing is counted once per row: 10 cells in 3 columns, 100 high with spacing 10, need 300 +
    // 30 + 200 = 530.
    return rows * cellHeight + rows * spacing + kBottomPadding;
}

void GalleryCreator::Start() {
    platform::RectTransform* content = contentPanel.get();
    if (content == nullptr || skins == nullptr) {
        return;
    }
    const int n = static_cast<int>(skins->Count());
    if (itemTemplate) {
        for (int i = 0; i < n; ++i) {
            // Creation order sets the sibling index that ties a cell to its skin, so the loop must
            // run in list order.
            platform::Instantiate(itemTemplate, &content->transform());
        }
    }
    if (auto* grid = content->gameObject().GetComponent<platform::GridLayoutGroup>()) {
        // Starts from the current size so that only the height changes.
        platform::Vector2 size = content->sizeDelta();
        size.y = ContentHeight(n, grid->constraintCount(), grid->cellSize().y, grid->spacing().y);
        content->SetSizeDelta(size);
    }
}

void GalleryCreator::OnEnable() {
    if (OnOpenSkinsGallery != nullptr) {
        open_ = OnOpenSkinsGallery->Register(std::function<void()>([this] { OpenSkinGallery(); }));
    }
    if (OnAddNewSkin != nullptr) {
        added_ = OnAddNewSkin->Register(std::function<void()>([this] { NewSkinAdded(); }));
    }
}

void GalleryCreator::OnDisable() {
    open_ = {};
    added_ = {};
}

void GalleryCreator::OpenSkinGallery() {
    // Refreshed before the panel is switched on, so it opens with the current count.
    SetText();
    if (platform::GameObject* panel = gallery.get()) {
        panel->SetActive(true);
    }
    if (platform::ScrollRect* scroll = scrollRect.get()) {
        // One is the top of the list, so each opening starts at the first row.
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

void GalleryCreator::NewSkinAdded() {
    SetText();
    // This handler hears the add before the player data stores the skin, so the count read now
    // is one short: read it again once the add has gone through.
    StopRoutine(refresh_);
    // The previous routine is stopped first, so several adds in a row leave a single pending
    // refresh.
    refresh_ = StartRoutine(RefreshAfterStep());
}

platform::Routine GalleryCreator::RefreshAfterStep() {
    // Waits in real time, so the refresh also arrives while game time is stopped.
    co_await platform::WaitRealSeconds{platform::Time::fixedDeltaTime()};
    SetText();
}

void GalleryCreator::SetText() {
    platform::TextLabel* label = counter.get();
    if (label == nullptr) {
        return;
    }
    const size_t owned = skinsCollected != nullptr ? skinsCollected->Count() : 0;
    const size_t all = skins != nullptr ? skins->Count() : 0;
    label->SetText(std::to_string(owned) + "/" + std::to_string(all));
}

}  // namespace game
