/*
 * Exercises the looks table and the scene view settings against JSON. One path loads the shipped
 * content and compares its looks with each other; a second feeds documents held in memory to
 * `Looks::read`; a third gives `Looks::load` real files that are broken or absent. Failures come
 * back as false plus a message, so the tests check the wording as well as the result. Scene view
 * settings are more lenient: values of the wrong type give defaults instead of an error.
 */
#include "engine/render/look.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/json_read.hpp"

namespace {

using tl::Json;
using tl::Look;
using tl::Looks;

// A failed load is recorded with the loader's message but does not stop the test, so the caller's
// own expectations may fail after it; the first message is the one to read.
Looks contentLooks() {
    Looks looks;
    std::string error;
    EXPECT_TRUE(Looks::load(Looks::fileOf(TL_CONTENT_DIR), looks, error)) << error;
    return looks;
}

TEST(Looks, DayNightAndSnowDiffer) {
    const Looks looks = contentLooks();
    const Look &day = looks.named("day"), &night = looks.named("night"), &snow = looks.named("snow");
    EXPECT_GT(day.skyTop.b, day.skyTop.r + 0.3f);
    EXPECT_LT(night.skyTop.r + night.skyTop.g + night.skyTop.b, 0.2f);
    EXPECT_LT(night.sunColor.r, 0.5f * day.sunColor.r);
    // The smallest of the three channels is above 0.8, so the horizon is close to white and not
    // merely bright in one colour.
    EXPECT_GT(std::min({snow.skyHorizon.r, snow.skyHorizon.g, snow.skyHorizon.b}), 0.8f);
    EXPECT_TRUE(snow.snowy);
    EXPECT_FALSE(day.snowy);
    EXPECT_TRUE(night.stars && night.nightVision);
    EXPECT_FALSE(day.stars || day.nightVision || snow.nightVision);
    EXPECT_NEAR(glm::length(night.sunDirection), 1.0f, 1e-6f) << "the sun's direction is made unit length";
    // Both the empty name and a name the file does not hold fall back to the day look.
    EXPECT_EQ(looks.named("").name, "day");
    EXPECT_EQ(looks.named("fog").name, "day");
}

// Each way a looks file can be wrong is refused with a reason that names what is wrong.
TEST(Looks, ABadFileIsRefusedWithAReason) {
    const Json good = Json::parse(R"({"day": {"skyTop": [0.2, 0.4, 0.8], "skyHorizon": [0.6, 0.8, 0.9],
        "fogColor": [0.6, 0.7, 0.8], "fogDensity": 0.005, "sunDirection": [0.4, 0.7, 0.3], "sunColor": [1, 1, 1],
        "ambient": [0.3, 0.4, 0.4], "groundLow": [0.2, 0.3, 0.1], "groundHigh": [0.4, 0.3, 0.2],
        "sunDisc": [1, 1, 1], "snowy": false, "stars": false, "nightVision": false}})");
    Looks looks;
    std::string error;
    ASSERT_TRUE(Looks::read(good, looks, error)) << error;
    struct Case {
        const char* what;
        const char* patch;  // merged over the good document
        const char* reason;
    };
    // In a JSON merge patch, null deletes a key, nested objects are merged and arrays are replaced
    // whole. So `"stars": null` takes out that one field, and the two-number `skyTop` stands alone
    // instead of keeping the old third number.
    const Case cases[] = {
        {"no day", R"({"day": null, "night": {}})", "no look \"day\""},
        {"a look not an object", R"({"day": 3})", "not an object"},
        {"a field missing", R"({"day": {"stars": null}})", "no \"stars\""},
        {"an unknown field", R"({"day": {"moon": true}})", "unknown field \"moon\""},
        {"a colour of two numbers", R"({"day": {"skyTop": [0.1, 0.2]}})", "\"skyTop\" is not three numbers"},
        {"a colour of text", R"({"day": {"fogColor": ["grey", 0, 0]}})", "\"fogColor\" is not three numbers"},
        {"a negative fog", R"({"day": {"fogDensity": -1}})", "\"fogDensity\" is not a number of at least 0"},
        {"a flag as a number", R"({"day": {"snowy": 1}})", "\"snowy\" is not true or false"},
        {"a sun in no direction", R"({"day": {"sunDirection": [0, 0, 0]}})", "has no direction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc = good;
        doc.merge_patch(Json::parse(c.patch));
        // Starts with the one good look already in it, so the size check below shows that a
        // refused read has not emptied it.
        Looks out = looks;
        std::string why;
        EXPECT_FALSE(Looks::read(doc, out, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(out.all().size(), 1u) << "what was read before stays";
    }
}

TEST(Looks, AFileThatCannotBeReadIsNamed) {
    const auto dir = std::filesystem::temp_directory_path() / "tl_looks_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "looks.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before `load`
    // opens the file.
    std::ofstream(file) << R"({"day": {"skyTop": [0, 0, 0],)";  // cut short
    Looks looks;
    std::string error;
    EXPECT_FALSE(Looks::load(file, looks, error));
    // `rfind` from position 0 can match at the very start alone, which makes this a "begins with"
    // test.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(Looks::load(dir / "missing.json", looks, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(SceneView, ReadFromTheSettings) {
    struct Case {
        const char* settings;
        bool world;
        const char* look;
    };
    // Each key falls back by itself: 0 is not a boolean and 5 is not text, so that row reads as if
    // both were left out.
    const Case cases[] = {
        {"{}", true, "day"},
        {R"({"look": "night"})", true, "night"},
        {R"({"world": false, "look": "snow"})", false, "snow"},
        {R"({"world": 0, "look": 5})", true, "day"},
        {"null", true, "day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const tl::SceneView view = tl::readSceneView(Json::parse(c.settings));
        EXPECT_EQ(view.world, c.world);
        EXPECT_EQ(view.look, c.look);
    }
}

}  // namespace
