#pragma once

#include "game/meta/CV_Texture.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/timing/Routine.h"

namespace platform {
class RectTransform;
class ScrollRect;
class TextLabel;
}  // namespace platform

namespace game {

// The skin gallery: one cell per skin, built once before the first frame under the grid's
// content panel (a cell's skin is its sibling index), the counter of owned skins, and the panel
// opened on request. Main thread only.
class GalleryCreator : public platform::Component {
public:
    // Padding under the last row, so it clears the bottom edge of the viewport.
    static constexpr float kBottomPadding = 200.0f;

    CV_TextureValueList* skins = nullptr;
    platform::ValueList<int>* skinsCollected = nullptr;
    platform::Ref<platform::TextLabel> counter;
    platform::VoidEventChannel* OnOpenSkinsGallery = nullptr;
    platform::IntEventChannel* OnAddNewSkin = nullptr;
    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::GameObject> gallery;
    platform::Prefab itemTemplate;
    // Carries a grid layout with a fixed column count.
    platform::Ref<platform::RectTransform> contentPanel;

    // Rows of the content for n cells in `columns` columns; the bottom padding covers the row
    // that a count of one more than a multiple of the columns leaves out.
    static float Rows(int n, int columns);
    static float ContentHeight(int n, int columns, float cellHeight, float spacing);

    void OpenSkinGallery();
    void NewSkinAdded();
    void SetText();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine RefreshAfterStep();

    platform::Subscription open_;
    platform::Subscription added_;
    platform::RoutineHandle refresh_;
};

}  // namespace game
