#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/SO_FinishGameManager.h"
#include "game/ui/SO_SettingsManager.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

// A container tagged for a manager's search, holding one TagItemOnAwake per item, in order.
class TaggedFields : public platform::test::EngineFixture {
protected:
    GameObject& Container(const platform::TextConstant& tag) {
        GameObject& container = GameObject::Create("Container");
        container.AddComponent<platform::Tag>(tag);
        return container;
    }
    static GameObject& Item(GameObject& container, const platform::TextConstant& tag, const char* name) {
        platform::BuildScope scope;
        GameObject& target = GameObject::Create(name);
        auto& item = container.AddComponent<TagItemOnAwake>();
        item.targetGO = target.ref();
        item.objectTag = &tag;
        return target;
    }
    static std::vector<std::string> Names(const std::vector<platform::Ref<GameObject>>& objects) {
        std::vector<std::string> names;
        for (const auto& object : objects) {
            names.push_back(object.get() != nullptr ? object.get()->name() : "-");
        }
        return names;
    }
};

// A tag given to two fields fills the first one only; the new-skin items add to those the tag
// search found, and a later item of that tag adds again.
TEST_F(TaggedFields, TheLevelEndsTableFillsTheFirstMatchingFieldAndAppendsTheNewSkinItems) {
    platform::TextConstant ui{"GameUI"}, shared{"Shared"}, skin{"NewSkin"}, percent{"Percent"};
    SO_FinishGameManager manager;
    manager.gameUI = &ui;
    manager.winTAG = &shared;
    manager.loseTAG = &shared;
    manager.newSkin = &skin;
    manager.TAG_percComplation = &percent;

    GameObject& tagged = GameObject::Create("TaggedSkin");
    tagged.AddComponent<platform::Tag>(skin);
    GameObject& container = Container(ui);
    GameObject& both = Item(container, shared, "Both");
    Item(container, skin, "ItemSkin");
    Item(container, percent, "NoLabel");  // no label: the field stays empty

    manager.LoadScreens();
    EXPECT_EQ(manager.win.get(), &both);
    EXPECT_EQ(manager.lose.get(), nullptr);
    EXPECT_EQ(manager.percComplation.get(), nullptr);
    // The item's own tag makes the search find it as well as the item adding it.
    EXPECT_EQ(Names(manager.newSkinUIObjects),
              (std::vector<std::string>{"TaggedSkin", "ItemSkin", "ItemSkin"}));
}

// The same for the settings panel, where an item without a button empties its field and a later
// item of the same tag replaces the earlier one.
TEST_F(TaggedFields, TheSettingsTableFillsTheFirstMatchingFieldAndTheLastItemOfATagWins) {
    platform::TextConstant box{"SettingsBox"}, shared{"Shared"}, music{"Music"};
    SO_SettingsManager manager;
    manager.TAG_settingsCountainer = &box;
    manager.TAG_settings_fx = &shared;
    manager.TAG_settings_music = &shared;
    manager.TAG_settings_vibration = &music;

    GameObject& container = Container(box);
    GameObject& fx = Item(container, shared, "Fx");
    fx.AddComponent<platform::Button>();
    GameObject& first = Item(container, music, "Vibration1");
    first.AddComponent<platform::Button>();
    Item(container, music, "Vibration2");  // no button

    manager.Load();
    EXPECT_EQ(manager.buttonFX.get(), fx.GetComponent<platform::Button>());
    EXPECT_EQ(manager.buttonMusic.get(), nullptr);
    EXPECT_EQ(manager.buttonVibration.get(), nullptr);
    manager.OnUnload();
}

}  // namespace
}  // namespace game
