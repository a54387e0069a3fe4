// The guns are what the screens say: each of the seven carried from the gun
// locker by its Carry button starts a hunt with the magazine and the scope
// the gun shop's figures give it, held in the hunter's view until the scope
// comes up; a locked gun's Carry takes no press.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/shop/gun_select.hpp"
#include "kit/gun_tables.hpp"
#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

class GunFiguresTest : public test::GameDriverTest {
protected:
    int key(const std::string& name) { return ok({{"cmd", "key"}, {"key", name}})["int"]; }
    // The locker with gun `gun` on show.
    void lockerAt(int gun) {
        ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
        step(1.5);
        for (int n = 1; n < gun; ++n) ok({{"cmd", "call"}, {"object", "Menu"}, {"op", "NextGun"}});
        step(0.1);
    }
    static int figure(std::string_view text) { return std::stoi(std::string(text)); }
    // The meshes of the guns the hunter holds in view now: the player's gun objects
    // switched on with a Model switched on. What is held casts no shade on the ground.
    std::vector<std::string> held() {
        std::vector<std::string> out;
        for (int n = 1; n <= 8; ++n) {
            const Json o = ok({{"cmd", "object"}, {"object", "Player/Gun" + std::to_string(n)}});
            if (!o["active"].get<bool>()) continue;
            for (const Json& c : o["components"])
                if (c["type"] == "Model" && c["enabled"].get<bool>()) {
                    out.push_back(c["fields"]["mesh"]);
                    EXPECT_EQ(c["fields"]["shadow"], false) << c["fields"]["mesh"];
                }
        }
        return out;
    }
};

TEST_F(GunFiguresTest, EachCarriedGunHuntsWithTheShopsBulletsAndZoom) {
    for (int gun = 1; gun <= 7; ++gun) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        ok({{"cmd", "key"}, {"key", "Gun" + std::to_string(gun)}, {"text", "true"}});
        lockerAt(gun);
        press("Carry", 0.5);
        EXPECT_EQ(key("PlayerGuns"), gun);
        EXPECT_EQ(key("Gun"), gun) << "the shop's page for the carried gun says Equipped";

        const game::GunRow& row = game::kGunTable[static_cast<size_t>(gun - 1)];
        ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
        press("Start", 1.0);
        const Json kit = ok({{"cmd", "kit"}});
        EXPECT_EQ(kit["bulletsLoaded"], figure(row.capacity)) << "the first magazine: " << row.capacity;
        EXPECT_EQ(kit["capacity"], figure(row.capacity));
        EXPECT_EQ(held(), std::vector<std::string>{"gun" + std::to_string(gun)}) << "the rifle held in view is the one carried";
        const Json zoom = ok({{"cmd", "zoom"}, {"value", true}});
        const float strongest = kit::magnificationOf(60.0f, zoom["fieldOfView"].get<float>());
        EXPECT_NEAR(strongest, static_cast<float>(figure(row.zoom)), 0.05f) << "the scope: " << row.zoom;
        EXPECT_EQ(held(), std::vector<std::string>{}) << "none held in view through the scope";
        ok({{"cmd", "zoom"}, {"value", false}});
        EXPECT_EQ(held().size(), 1u);
    }
}

TEST_F(GunFiguresTest, ALockedGunsCarryTakesNoPress) {
    lockerAt(3);
    press("Carry", 0.5);
    EXPECT_NE(key("PlayerGuns"), 3) << "the Magnum was never bought";
}

}  // namespace
}  // namespace tl::app
