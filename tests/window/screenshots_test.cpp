// Screenshots of wolf hunt 1 through the driver with a window, kept under
// <build>/screenshots for whoever wants to look: the hunt running, the scope
// on a wolf (and the same view with the wolf switched off), and the
// mission-complete panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/registry.hpp"

namespace tl {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Picture load(const std::filesystem::path& file) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &n, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

// Pixels of a box that differ clearly between two pictures.
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
        }
    return n;
}

TEST(Screenshots, WolfHuntRunningScopedAndWon) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const std::filesystem::path dir = TL_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    const auto running = dir / "wolf_hunt_running.png", scope = dir / "wolf_hunt_scope.png",
               empty = dir / "wolf_hunt_scope_no_wolf.png", won = dir / "wolf_hunt_complete.png";
    const auto commands = dir / "commands.jsonl", answers = dir / "answers.jsonl";
    auto shot = [](const std::filesystem::path& f) { return R"({"cmd":"screenshot","file":")" + f.string() + R"("})"; };
    {
        std::ofstream in(commands);
        for (const std::string& line :
             {std::string(R"({"cmd":"launch","animal":"wolf","number":1})"),
              std::string(R"({"cmd":"press","x":640,"y":385})"),  // the Start button
              std::string(R"({"cmd":"step","seconds":1})"), std::string(R"({"cmd":"aim","object":"wolf1"})"),
              std::string(R"({"cmd":"step"})"), shot(running), std::string(R"({"cmd":"zoom","value":true})"),
              std::string(R"({"cmd":"aim","object":"wolf1"})"), std::string(R"({"cmd":"step"})"), shot(scope),
              std::string(R"({"cmd":"active","object":"wolf1","value":false})"), std::string(R"({"cmd":"step"})"),
              shot(empty), std::string(R"({"cmd":"field","name":"DragonCounter.headshoots","value":2})"),
              std::string(R"({"cmd":"step","seconds":3})"), shot(won), std::string(R"({"cmd":"gui"})"),
              std::string(R"({"cmd":"quit"})")})
            in << line << '\n';
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(TL_TIMBERLINE_BIN) +
                                " --driver --window --memory-store < " + commands.string() + " > " +
                                answers.string() + " 2>" + (dir / "log.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(answers);
    std::vector<Json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 18u);
    for (const Json& l : lines) EXPECT_TRUE(l["ok"].get<bool>()) << l.dump();

    // Running: a day sky above, the ground below, the HUD's countdown plate.
    const Picture run = load(running);
    ASSERT_EQ(run.width, 1280);
    const unsigned char* sky = run.at(640, 40);
    EXPECT_GT(sky[2], sky[0] + 30) << "blue sky at the top";
    const unsigned char* ground = run.at(640, 650);
    EXPECT_GT(ground[1], ground[2]) << "green-brown ground at the bottom";
    const unsigned char* plate = run.at(30, 60);
    EXPECT_LT(plate[0] + plate[1] + plate[2], 3 * 90) << "dark countdown plate";

    // The scope: black around its circle, the wolf's figure at its centre.
    const Picture sc = load(scope), none = load(empty);
    ASSERT_EQ(sc.width, 1280);
    const unsigned char* corner = sc.at(200, 360);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "outside the scope is black";
    EXPECT_GT(differing(sc, none, 560, 300, 720, 420), 200) << "the wolf stands where the scope points";

    // Won: the mission-complete panel's green with its summary.
    const Picture w = load(won);
    const unsigned char* panel = w.at(400, 260);
    EXPECT_GT(panel[1], panel[0] + 30) << "green mission-complete panel";
    bool total = false;
    for (const Json& c : lines[16]["calls"]) total = total || c.value("text", "").rfind("Total: ", 0) == 0;
    EXPECT_TRUE(total);
}

}  // namespace
}  // namespace tl

namespace tl {
namespace {

// The gun locker, the shop's pages of an owned and a locked gun, its cash
// box, and a test interstitial over the shop, all with test ads on.
TEST(Screenshots, GunLockerShopAndTestAd) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const std::filesystem::path dir = TL_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    const auto locker = dir / "gun_locker.png", ad = dir / "test_interstitial.png", owned = dir / "gun_shop_owned.png",
               locked = dir / "gun_shop_locked.png", box = dir / "gun_shop_cash_box.png";
    const auto commands = dir / "shop_commands.jsonl", answers = dir / "shop_answers.jsonl";
    auto shot = [](const std::filesystem::path& f) { return R"({"cmd":"screenshot","file":")" + f.string() + R"("})"; };
    {
        std::ofstream in(commands);
        for (const std::string& line : {
                 std::string(R"({"cmd":"load","scene":"Newmenu_OLD"})"), std::string(R"({"cmd":"step","seconds":1.5})"),
                 shot(locker), std::string(R"({"cmd":"pressButton","object":"Canvas/GunShop"})"),
                 std::string(R"({"cmd":"step","seconds":0.5})"), shot(ad), std::string(R"({"cmd":"closeAd"})"),
                 std::string(R"({"cmd":"step"})"), shot(owned),
                 std::string(R"({"cmd":"press","x":1213,"y":362})"),  // next: gun 2 (laid out above the banner)
                 std::string(R"({"cmd":"step","frames":2})"), shot(locked),
                 std::string(R"({"cmd":"key","key":"Earnings","int":100})"),
                 std::string(R"({"cmd":"press","x":1130,"y":534})"),  // buy with too little cash
                 std::string(R"({"cmd":"step","frames":2})"), shot(box), std::string(R"({"cmd":"ads"})"),
                 std::string(R"({"cmd":"quit"})")})
            in << line << '\n';
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(TL_TIMBERLINE_BIN) +
                                " --driver --window --memory-store --test-ads < " + commands.string() + " > " +
                                answers.string() + " 2>" + (dir / "shop_log.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(answers);
    std::vector<Json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 18u);
    for (const Json& l : lines) EXPECT_TRUE(l["ok"].get<bool>()) << l.dump();
    EXPECT_EQ(lines[6]["closed"], "interstitial timberline-interstitial") << "the shop's start asked for it";

    auto sum = [](const unsigned char* p) { return p[0] + p[1] + p[2]; };
    // The locker: the test banner strip along the bottom, brown like a plain button.
    const Picture l = load(locker);
    ASSERT_EQ(l.width, 1280);
    const unsigned char* strip = l.at(300, 712);
    EXPECT_GT(strip[0], strip[2]) << "brown banner strip";
    // The interstitial darkens the whole shop beneath it.
    const Picture a = load(ad), o = load(owned), k = load(locked);
    ASSERT_TRUE(a.width == 1280 && o.width == 1280 && k.width == 1280) << "every screenshot written";
    EXPECT_LT(sum(a.at(200, 600)), sum(o.at(200, 600))) << "the ad covers the screen";
    EXPECT_GT(differing(o, k, 560, 80, 1000, 300), 50) << "another gun's name on the locked page";
    // The cash box's brown plate in the middle.
    const Picture b = load(box);
    ASSERT_EQ(b.width, 1280);
    const unsigned char* mid = b.at(640, 360);
    EXPECT_NEAR(mid[0], 51, 30);
    EXPECT_NEAR(mid[2], 20, 30);
}

}  // namespace
}  // namespace tl
