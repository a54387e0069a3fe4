// The rifles as the player sees them, at 1280 x 720 and 800 x 600: on their
// stand in the gun locker and the gun shop, and held at the lower right of
// the hunter's view, gone while the scope is up. Pictures are kept under
// <build>/screenshots/figures (locker_gunN, shop_gunN, held_gunN, with the
// window's size after the name when it is not 1280 x 720).
#include <algorithm>
#include <string>

#include "engine/render/model.hpp"
#include "kit/gun_handle.hpp"
#include "game/shop/gun_select.hpp"
#include "game/shop/main_menu.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

// Where two pictures differ: how many pixels, and the box round them.
struct Change {
    int pixels = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Change change(const Picture& a, const Picture& b) {
    Change c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.at(float(x), float(y)).near(b.at(float(x), float(y)), 10)) continue;
            ++c.pixels;
            c.left = std::min(c.left, x), c.right = std::max(c.right, x);
            c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
        }
    return c;
}

// The share of a picture that is sky (blue over red) or the field's grass (green over both).
float outdoors(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Pixel q = p.at(float(x), float(y));
            n += (q.b > q.r + 30) || (q.g > q.r + 15 && q.g > q.b + 25);
        }
    return static_cast<float>(n) / static_cast<float>(p.width * p.height);
}

class GunDisplay : public WindowTest {
protected:
    std::string suffix() const {
        return width() == 1280 && height() == 720 ? "" : "_" + std::to_string(width()) + "x" + std::to_string(height());
    }
    void keep(const Picture& p, const std::string& name) { keepPicture(p, "figures/" + name + suffix() + ".png"); }

    // The rifle on show in its studio: nothing of the field around it, and turning.
    void studio(const std::string& name) {
        SCOPED_TRACE(name);
        keep(screen(), name);
        const Picture before = world();
        EXPECT_LT(outdoors(before), 0.002f) << "the studio fills the view";
        for (int i = 0; i < 60; ++i) engine->frame();
        const Change turned = change(before, world());
        EXPECT_GT(turned.pixels, width() * height() / 200) << "a second later the rifle has turned";
        // Three seconds on, at 45 degrees.
        for (int i = 0; i < 120; ++i) engine->frame();
        keep(screen(), name + "_turned");
    }

    void lockerAndShop() {
        show("Newmenu_OLD");
        auto* locker = engine->findObjectOfType<game::MainMenu>();
        ASSERT_NE(locker, nullptr);
        for (int n = 1; n <= 7; ++n) {
            if (n == 1 || n == 4 || n == 7) studio("locker_gun" + std::to_string(n));
            locker->NextGun();
            engine->frame();
        }
        show("GunSelection");
        auto* shop = engine->findObjectOfType<game::Gun_Select>();
        ASSERT_NE(shop, nullptr);
        for (int n : {2, 5}) {
            shop->no = n;
            engine->frame();
            studio("shop_gun" + std::to_string(n));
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
            const Picture held = screen();
            keep(held, "held_gun" + std::to_string(n));
            const Change rifle = withoutTheRifle(held);
            EXPECT_GT(rifle.pixels, width() * height() / 50) << "the rifle shows";
            EXPECT_GT(rifle.left, width() / 2) << "right of the middle, clear of the crosshair";
            EXPECT_GT(rifle.top, height() / 2) << "low in the view";
            if (n != 1 && n != 7) continue;
            GameObject* player = engine->findWithTag("Player");
            ASSERT_NE(player, nullptr);
            if (n == 1) {
                // The shot's flash at the muzzle, the rifle kicked.
                player->sendMessage("Shoot");
                keep(screen(), "held_gun1_shot");
                engine->stepSeconds(2.0);
            }
            player->sendMessage("Zoom");
            engine->frame();
            const Picture scoped = screen();
            keep(scoped, "held_gun" + std::to_string(n) + "_scoped");
            EXPECT_EQ(withoutTheRifle(scoped).pixels, 0) << "nothing of it through the scope";
        }
    }
    // What the held rifle adds to the screen: the same frame drawn with it switched off.
    Change withoutTheRifle(const Picture& with) {
        auto* gun = engine->findObjectOfType<kit::GunHandle>();
        GameObject* held = gun ? gun->currentGunObject() : nullptr;
        EXPECT_NE(held, nullptr);
        if (!held) return {};
        held->setActive(false);
        const Picture without = screen();
        held->setActive(true);
        return change(with, without);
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
