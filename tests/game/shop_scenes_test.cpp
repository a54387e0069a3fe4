// The gun locker and the gun shop as shipped in content/: their buttons reach
// the screens' operations with the arguments of their set-up.
#include "content_fixture.hpp"

#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/ads/new_admob.hpp"
#include "game/core/keys.hpp"
#include "game/shop/gun_select.hpp"
#include "game/shop/main_menu.hpp"

namespace tl::game::test {

// Buttons are found by object path and pressed through their component, not by a point on the
// screen. That runs the operation with the argument stored in the content, whatever the layout is.
class ShopScenesTest : public ContentTest {
protected:
    void press(const std::string& path) {
        GameObject* o = engine->find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->getComponent<UiButton>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
        engine->frame();
    }
    // The path must name an existing object, which may be inactive: the tests also ask for hidden
    // ones.
    bool active(const std::string& path) { return engine->find(path)->activeInHierarchy(); }
};

TEST_F(ShopScenesTest, TheLockersButtonsBuyUnlockCarryAndPage) {
    load("Newmenu_OLD");
    EXPECT_NE(NewAdmob::instance(*engine), nullptr) << "the menu makes the ad manager";
    // Enough for gun 2 at 4000 but not for gun 3 afterwards: the 3000 left makes the second
    // purchase open the NotEnoughCash panel.
    engine->keys().setInt(keys::kEarnings, 7000);
    press("Canvas/Next");
    EXPECT_TRUE(active("Guns/Gun2"));
    EXPECT_FALSE(active("Guns/Gun1"));
    press("Canvas/WeaponButtons/Weapon2/Lock/Buy");
    EXPECT_EQ(engine->keys().getInt(keys::kEarnings), 3000);
    EXPECT_EQ(engine->keys().getString("Gun2"), "true");
    EXPECT_FALSE(active("Canvas/WeaponButtons/Weapon2/Lock"));
    EXPECT_EQ(engine->find("Canvas/Cash")->getComponent<UiText>()->text, "3000");
    press("Canvas/WeaponButtons/Weapon2/Carry");
    EXPECT_EQ(engine->keys().getInt(keys::kPlayerGuns), 2);

    press("Canvas/Next");
    press("Canvas/WeaponButtons/Weapon3/Lock/Buy");
    EXPECT_TRUE(active("Canvas/NotEnoughCash"));
    press("Canvas/NotEnoughCash/Ok");
    EXPECT_FALSE(active("Canvas/NotEnoughCash"));

    press("Canvas/GunShop");
    EXPECT_EQ(engine->sceneName(), "GunSelection");
}

TEST_F(ShopScenesTest, TheShopDrawsItsPagesAndGoesBack) {
    load("GunSelection");
    engine->frame();
    auto* shop = engine->find("Shop")->getComponent<Gun_Select>();
    ASSERT_NE(shop, nullptr);
    bool name = false;
    // The shop's page is looked for among the draw calls; |= keeps a hit when later calls have
    // other texts.
    for (const DrawCall& d : engine->gui().lastPass()) name |= d.text == "M24:Sniper";
    EXPECT_TRUE(name);
    EXPECT_TRUE(active("Guns/Gun1"));
    press("Canvas/Back");
    // The shop leaves only after a short wait, so a single frame would still find the old scene.
    engine->stepSeconds(0.5);
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
}

}  // namespace tl::game::test
