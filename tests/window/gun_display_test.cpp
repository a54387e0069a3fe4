// The rifles as the player sees them, at 1280 x 720 and 800 x 600: on their
// stand in the gun locker and the gun shop, and held at the lower right of
// the hunter's view, gone while the scope is up. Pictures are kept under
// <build>/screenshots/figures (locker_gunN, shop_gunN, held_gunN, with the
// window's size after the name when it is not 1280 x 720).
#include <string>

#include "engine/render/model.hpp"
#include "game/shop/gun_select.hpp"
#include "game/shop/main_menu.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

class GunDisplay : public WindowTest {
protected:
    std::string suffix() const {
        return width() == 1280 && height() == 720 ? "" : "_" + std::to_string(width()) + "x" + std::to_string(height());
    }
    void keep(const Picture& p, const std::string& name) { keepPicture(p, "figures/" + name + suffix() + ".png"); }

    void lockerAndShop() {
        show("Newmenu_OLD");
        auto* locker = engine->findObjectOfType<game::MainMenu>();
        ASSERT_NE(locker, nullptr);
        for (int n = 1; n <= 7; ++n) {
            if (n == 1 || n == 4 || n == 7) keep(screen(), "locker_gun" + std::to_string(n));
            locker->NextGun();
            engine->frame();
        }
        show("GunSelection");
        auto* shop = engine->findObjectOfType<game::Gun_Select>();
        ASSERT_NE(shop, nullptr);
        for (int n : {2, 5}) {
            shop->no = n;
            engine->frame();
            keep(screen(), "shop_gun" + std::to_string(n));
        }
    }

    void held() {
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE("gun " + std::to_string(n));
            game::carryGun(engine->keys(), n);
            hunt("wolf", 1);
            start(1.0);
            if (GameObject* panel = engine->find("Canvas/StartPanel")) panel->setActive(false);
            engine->frame();
            keep(screen(), "held_gun" + std::to_string(n));
            if (n != 1 && n != 7) continue;
            GameObject* player = engine->findWithTag("Player");
            ASSERT_NE(player, nullptr);
            player->sendMessage("Zoom");
            engine->frame();
            keep(screen(), "held_gun" + std::to_string(n) + "_scoped");
        }
    }
};

class GunDisplaySmall : public GunDisplay {
protected:
    static void SetUpTestSuite() { openWindow(800, 600); }
};

TEST_F(GunDisplay, EachRifleOnItsStandInTheLockerAndTheShop) { lockerAndShop(); }
TEST_F(GunDisplaySmall, EachRifleOnItsStandInTheLockerAndTheShop) { lockerAndShop(); }
TEST_F(GunDisplay, TheCarriedRifleHeldLowRightAndGoneThroughTheScope) { held(); }
TEST_F(GunDisplaySmall, TheCarriedRifleHeldLowRightAndGoneThroughTheScope) { held(); }

}  // namespace
}  // namespace tl::window_test
