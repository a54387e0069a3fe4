// Every list the scene loader reads grows with its length, not its square:
// build_order.json and an assets.json section of n names, and the lists of a
// scene file (templates naming each other, objects pointing at each other by
// path, objects made from a description, children and components written
// over a description's). A scene's cases are sized by the objects the file
// holds in all, so the largest stays within the loader's limit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"

namespace {

namespace fs = std::filesystem;

// A component with an object field and a template field to point with.
class ListProbe : public tl::Component {
public:
    tl::ObjectRef target;
    tl::TemplateRef next;
    int number = 0;
    static void describe(tl::TypeBuilder<ListProbe>& t) {
        t.field("target", &ListProbe::target).field("next", &ListProbe::next).field("number", &ListProbe::number);
    }
};

// A content folder of the benchmark's own, gone with it.
class Content {
public:
    Content() : dir_(fs::temp_directory_path() / ("tl-scene-lists-bench-" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
        write("build_order.json", R"({"scenes": []})");
        write("assets.json", "{}");
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

std::string names(int64_t n, const char* open, const char* close) {
    std::string text;
    for (int64_t i = 0; i < n; ++i) text += (i ? "," : "") + std::string(open) + std::to_string(i) + close;
    return text;
}

void BM_ReadBuildOrder(benchmark::State& state) {
    tl::log::setEcho(false);
    Content content;
    content.write("build_order.json", R"({"scenes": [)" + names(state.range(0), "\"Scene", "\"") + "]}");
    for (auto _ : state) {
        tl::FileSceneSource source(content.dir());
        if (source.buildOrder().size() != static_cast<size_t>(state.range(0))) state.SkipWithError("not read");
    }
}
BENCHMARK(BM_ReadBuildOrder)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ReadAssets(benchmark::State& state) {
    tl::log::setEcho(false);
    Content content;
    content.write("assets.json", R"({"textures": {)" + names(state.range(0), "\"tex", "\": {}") + "}}");
    for (auto _ : state) {
        tl::FileSceneSource source(content.dir());
        if (!source.hasAsset(tl::AssetKind::Texture, "tex0")) state.SkipWithError("not read");
    }
}
BENCHMARK(BM_ReadAssets)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Checks a scene text over and over; the text is made once per size.
void prepareScene(benchmark::State& state, const std::string& text) {
    tl::log::setEcho(false);
    tl::registry().add<ListProbe>("ListProbe");
    Content content;
    tl::FileSceneSource source(content.dir());
    for (auto _ : state) {
        std::string error;
        auto build = source.prepareText("bench.json", text, error);
        if (!build) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(build);
    }
}

std::string probe(const std::string& fields) {
    return R"("components": [{"type": "ListProbe", "fields": {)" + fields + "}}]";
}

// n templates, each naming the next.
void BM_PrepareTemplates(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = R"({"templates": [)";
    for (int64_t i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "t)") + std::to_string(i) + "\", " +
                probe(R"("next": "t)" + std::to_string((i + 1) % n) + "\"") + "}";
    prepareScene(state, text + "]}");
}

// n root objects, each pointing at the one written after it.
void BM_PrepareObjectPaths(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = R"({"objects": [)";
    for (int64_t i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + "\", " +
                probe(R"("target": "o)" + std::to_string((i + 1) % n) + "\"") + "}";
    prepareScene(state, text + "]}");
}

// n - 1 root objects made from a description of one object.
void BM_PrepareObjectsFromADescription(benchmark::State& state) {
    std::string text = R"({"descriptions": {"one": {}}, "objects": [)";
    for (int64_t i = 0; i + 1 < state.range(0); ++i)
        text += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + R"(", "from": "one"})";
    prepareScene(state, text + "]}");
}

// One object changing each child of its description: half the file is the
// description, half the object made from it.
void BM_PrepareChangedChildren(benchmark::State& state) {
    const int64_t k = state.range(0) / 2 - 1;
    const std::string children = names(k, R"({"name": "c)", "\"}");
    const std::string changed = names(k, R"({"name": "c)", R"(", "active": false})");
    prepareScene(state, R"({"descriptions": {"many": {"children": [)" + children +
                            R"(]}}, "objects": [{"name": "M", "from": "many", "children": [)" + changed + "]}]}");
}

// One object changing each of the n components of its description.
void BM_PrepareChangedComponents(benchmark::State& state) {
    const int64_t k = state.range(0);
    const std::string written = names(k, R"({"type": "ListProbe", "fields": {"number": )", "}}");
    prepareScene(state, R"({"descriptions": {"many": {"components": [)" + written +
                            R"(]}}, "objects": [{"name": "M", "from": "many", "components": [)" + written + "]}]}");
}

BENCHMARK(BM_PrepareTemplates)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareObjectPaths)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareObjectsFromADescription)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareChangedChildren)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareChangedComponents)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
