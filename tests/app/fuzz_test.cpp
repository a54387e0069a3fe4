// Seeded mutation fuzzing of the two readers of outside text the game has:
// scene files and driver lines. Deterministic (fixed seeds, fixed counts), so
// a failure repeats; each case prints its seed and number when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/game.hpp"
#include "tests/app/game_engine.hpp"

namespace tl::app {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a mutation guarantees about its result.
enum class Expect { Anything, Refused };

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    size_t below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }

    // One to three mutations; Refused when one of them makes the text invalid for sure.
    Expect mutate(std::string& s) {
        Expect e = Expect::Anything;
        // Mostly one mutation, so a fair share of the results is still a file worth building.
        const size_t roll = below(20), n = roll < 12 ? 1 : roll < 17 ? 2 : 3;
        for (size_t i = 0; i < n; ++i)
            if (mutateOnce(s) == Expect::Refused) e = Expect::Refused;
        return e;
    }

private:
    Expect mutateOnce(std::string& s) {
        static const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "0", "-1",
                                              "1e39", "-1e39", "4294967296", "2147483648", "1e400", "\"\\u0000\"",
                                              "\"\\ud800\"", "\\", "\xff", "\xc3\x28", "NaN", "Infinity", "\"\"",
                                              "[]", "{}", "\"children\"", "\"include\"", "\"../x\""};
        const size_t at = below(s.size() + 1);
        switch (below(11)) {
            case 0:  // flip a byte
                if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1u << below(8));
                return Expect::Anything;
            case 1:  // insert a random byte
                s.insert(at, 1, static_cast<char>(below(256)));
                return s[at] == '\0' ? Expect::Refused : Expect::Anything;
            case 2:  // delete a run
                s.erase(at, below(16) + 1);
                return Expect::Anything;
            case 3: {  // duplicate a run
                const size_t len = below(64) + 1;
                s.insert(at, s.substr(at, len));
                return Expect::Anything;
            }
            case 4:  // insert a token
                s.insert(at, kTokens[below(std::size(kTokens))]);
                return Expect::Anything;
            case 5:  // cut short
                s.resize(at);
                return Expect::Anything;
            case 6: {  // a raw NUL
                s.insert(at, 1, '\0');
                return Expect::Refused;
            }
            case 7: {  // wrap a value in deep nesting: deeper than any reader allows
                const size_t colon = s.find(':', at);
                if (colon == std::string::npos) return Expect::Anything;
                const size_t end = s.find_first_of(",}]", colon);
                if (end == std::string::npos) return Expect::Anything;
                const size_t depth = 70 + below(5000);
                s.insert(end, std::string(depth, ']'));
                s.insert(colon + 1, std::string(depth, '['));
                return Expect::Refused;
            }
            case 8: {  // a position beyond a float
                const size_t p = s.find("\"position\": [", at);
                if (p == std::string::npos) return Expect::Anything;
                s.insert(p + 13, below(2) ? "1e39, " : "-3.5e38, ");
                const size_t close = s.find(']', p);
                // Still three numbers: drop the old last one.
                const size_t comma = s.rfind(',', close);
                if (comma == std::string::npos || comma < p) return Expect::Anything;
                s.erase(comma, close - comma);
                return Expect::Refused;
            }
            case 9: {  // a boolean written as a number
                const size_t p = s.find("\"active\": ", at);
                if (p == std::string::npos) return Expect::Anything;
                const size_t end = s.find_first_of(",}", p);
                s.replace(p + 10, end - (p + 10), below(2) ? "1" : "0");
                return Expect::Refused;
            }
            default: {  // swap two runs
                if (s.size() < 4) return Expect::Anything;
                const size_t a = below(s.size() / 2), b = s.size() / 2 + below(s.size() / 2);
                const size_t len = std::min<size_t>(below(32) + 1, std::min(b - a, s.size() - b));
                std::swap_ranges(s.begin() + a, s.begin() + a + len, s.begin() + b);
                return Expect::Anything;
            }
        }
    }

    std::mt19937 rng_;
};

// Shards of one run, so ctest can spread them over the cores.
class FuzzScenes : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FuzzScenes, MutatedSceneFilesAreRefusedOrBuiltWhole) {
    log::setEcho(false);
    game::registerAllTypes();
    FileSceneSource source(TL_CONTENT_DIR);
    std::vector<std::pair<std::string, std::string>> corpus;
    for (const auto& dir : {fs::path(TL_CONTENT_DIR) / "scenes", fs::path(TL_CONTENT_DIR) / "parts"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") corpus.emplace_back(e.path().filename().string(), readText(e.path()));
    std::sort(corpus.begin(), corpus.end());
    ASSERT_GE(corpus.size(), 5u);

    const uint32_t kSeed = GetParam();
    constexpr int kCases = 750;
    Mutator m(kSeed);
    int refused = 0, built = 0;
    for (int i = 0; i < kCases; ++i) {
        const auto& [name, original] = corpus[m.below(corpus.size())];
        std::string text = original;
        const Expect expect = m.mutate(text);
        std::string error;
        auto build = source.prepareText(name, text, error);
        const bool invalidJson = !Json::accept(text) || text.find('\0') != std::string::npos;
        if (!build) {
            ++refused;
            EXPECT_FALSE(error.empty()) << "case " << i;
            continue;
        }
        ASSERT_FALSE(invalidJson) << "case " << i << " of seed " << kSeed << ": text that is not JSON was accepted";
        ASSERT_NE(expect, Expect::Refused) << "case " << i << " of seed " << kSeed << ": an invalid file was accepted";
        // Now and then the accepted file is built and run for a frame.
        if (built++ % 20 == 0) {
            Engine engine;
            build(engine);
            engine.frame();
        }
    }
    // The mix should exercise both sides; a change that refuses everything would pass otherwise.
    EXPECT_GT(refused, kCases / 4);
    EXPECT_GT(built, kCases / 40);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FuzzScenes, ::testing::Values(14u, 114u, 214u, 314u));

TEST(FuzzDriver, MutatedDriverLinesAreAnsweredInJson) {
    auto engine = test::makeTestEngine();
    Driver driver(*engine);
    const std::vector<std::string> corpus = {
        R"({"cmd":"time","id":1})",
        R"({"cmd":"key","key":"Earnings","int":700})",
        R"({"cmd":"key","key":"Gun2","text":"true","id":"x"})",
        R"({"cmd":"field","name":"GUI_Controller.gameover","value":true})",
        R"({"cmd":"field","name":"GUI_Controller.time_Limit","value":20})",
        R"({"cmd":"timescale","value":1.5})",
        R"({"cmd":"press","x":10.5,"y":20})",
        R"({"cmd":"gui"})",
        R"({"cmd":"scene"})",
        R"({"cmd":"log","lines":3})",
        R"({"cmd":"device"})",
        R"({"cmd":"sounds"})",
        R"({"cmd":"object","object":"Player"})",
        R"({"cmd":"call","object":"Player","op":"StartBtn","args":[1,"a",[2]]})",
        R"({"cmd":"active","object":"Player","value":false})",
        R"({"cmd":"ground","x":1,"z":2})",
    };
    constexpr uint32_t kSeed = 15;
    constexpr int kCases = 3000;
    Mutator m(kSeed);
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        std::string line = corpus[m.below(corpus.size())];
        const Expect expect = m.mutate(line);
        // Commands that run frames or load scenes are slow, not interesting: left out.
        if (Json::accept(line) && line.find('\0') == std::string::npos) {
            const Json parsed = Json::parse(line);
            if (parsed.is_object() && parsed.contains("cmd") && parsed["cmd"].is_string()) {
                const std::string cmd = parsed["cmd"];
                if (cmd == "step" || cmd == "launch" || cmd == "load" || cmd == "quit") continue;
            }
        }
        const std::string text = driver.handle(line);
        Json answer;
        ASSERT_NO_THROW(answer = Json::parse(text)) << "case " << i << " of seed " << kSeed << ": " << text;
        ASSERT_TRUE(answer.is_object() && answer["ok"].is_boolean()) << "case " << i << ": " << text;
        const bool okay = answer["ok"].get<bool>();
        if (!okay) ++refused;
        if (!Json::accept(line) || line.find('\0') != std::string::npos || expect == Expect::Refused) {
            ASSERT_FALSE(okay) << "case " << i << " of seed " << kSeed << ": accepted " << text;
        }
    }
    EXPECT_GT(refused, kCases / 4);
    EXPECT_LT(refused, kCases);
}

}  // namespace
}  // namespace tl::app
