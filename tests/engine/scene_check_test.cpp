// Reading and checking scene files: a file with any fault is refused whole,
// named with the place inside it, and the scene in the engine stays as it was.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/json_read.hpp"
#include "engine/scene/scene_check.hpp"
#include "tests/engine/scene_fixture.hpp"

using namespace tl;
using namespace tl::scene_test;

namespace {

// One faulty scene file and what its refusal must say. Both tests below take the same rows: one
// hands the text straight to the reader, the other writes it to disk and loads it through an
// engine, so a new row is checked both ways.
struct BadFile {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores, as googletest asks.
    std::string name;
    // The whole file as bytes. A std::string keeps its length, so a row may hold a raw NUL in the
    // middle, where a plain C string would end.
    std::string text;
    // The first one has a second use: the engine test looks for that fragment alone in the log, so
    // a row needs at least one and the most telling belongs in front.
    std::vector<std::string> fragments;  // each must appear in the error
};

// Descriptions "a" to "f", each of ten children made from the next.
std::string tenfold() {
    // Each level multiplies by ten. An object made from "f" is 1 + 10 = 11 objects, from "e" 1 +
    // 10 * 11 = 111, then 1111 for "d", 11111 for "c", 111111 for "b" and 1111111 for "a". The
    // limit of 100000 is thus first passed at "b", which is the description the table expects the
    // error to name.
    std::string text = R"({"descriptions": {)";
    for (char d = 'a'; d <= 'f'; ++d) {
        text += std::string(d == 'a' ? "" : ", ") + "\"" + d + "\": {\"children\": [";
        for (int i = 0; i < 10; ++i)
            text += std::string(i ? ", " : "") +
                    (d == 'f' ? std::string(R"({"name": "x"})") : "{\"from\": \"" + std::string(1, d + 1) + "\"}");
        text += "]}";
    }
    return text + "}}";
}

// `n` plain objects, the inside of a list.
std::string plainObjects(int n) {
    // The comma goes in front of each object but the first, so n = 0 gives an empty text and n = 2
    // two objects with one comma between them. The names may all be alike, since same-named
    // siblings are allowed.
    std::string text;
    for (int i = 0; i < n; ++i) text += i ? R"(, {"name": "x"})" : R"({"name": "x"})";
    return text;
}

// A description of `n` plain children, the inside of "descriptions".
std::string wide(int n) { return R"("wide": {"children": [)" + plainObjects(n) + "]}"; }

// The bound rows pass 100000 by one object or by adding up. A description counts as one object
// plus its children: wide(40000) is 40001, and two templates made from it bring the total to 3 *
// 40001 = 120003. The first still fits at 80002, so the error falls on templates[1]. With plain
// lists the object that tips the count is the 100001st: index 100000 among roots, but
// children[99999] below a Root that counts itself.
const std::vector<BadFile> kBadFiles = {
    // Nesting: refused before anything recurses, however deep.
    {"DeepChildren",
     R"({"objects": [)" + nested(20000, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}") + "]}",
     {"nested deeper than 64 levels"}},
    {"DeepSettings", R"({"settings": {"a": )" + nested(100000, "[", "1", "]") + "}}", {"nested deeper than 64"}},
    {"DeepFieldValue", onPlayer("LoaderProbe", R"("number": )" + nested(5000, R"({"a": )", "1", "}")),
     {"nested deeper than 64"}},
    // Numbers outside their field's type, and booleans that are not.
    {"PositionBeyondFloat", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
     {"objects[0] \"A\" > \"position\"", "out of range for a float"}},
    {"ScaleBeyondDouble", R"({"objects": [{"name": "A", "scale": [1, 1e400, 1]}]})",
     {"number overflow parsing '1e400'"}},
    {"FloatFieldBeyondFloat", onPlayer("LoaderProbe", R"("amount": -3.5e38)"),
     {"field \"amount\"", "out of range for a float"}},
    {"FloatListBeyondFloat", onPlayer("LoaderProbe", R"("floats": [1, 1e39])"), {"field \"floats\"", "1e+39"}},
    {"IntFieldBeyondInt", onPlayer("LoaderProbe", R"("number": 4294967296)"),
     {"field \"number\"", "out of range for a 32-bit int"}},
    {"IntListBeyondInt", onPlayer("LoaderProbe", R"("ints": [1, -2147483649])"), {"field \"ints\""}},
    {"ActiveAsNumber", R"({"objects": [{"name": "A", "active": 2}]})",
     {"objects[0] \"A\" > \"active\": expected true or false"}},
    {"FlagAsNumber", onPlayer("LoaderProbe", R"("flag": 1)"), {"field \"flag\": expected true or false"}},
    // NUL bytes: raw anywhere, or escaped inside a text.
    {"NulAfterTheDocument", std::string(R"({"objects": []})") + std::string("\0 garbage", 9), {"a NUL byte at byte 16"}},
    {"NulInIncludePath", R"({"include": ["parts/common.json\u0000.bak"]})", {"NUL character"}},
    {"NulInKey", R"({"objects": [{"name": "A", "ta\u0000g": "x"}]})", {"NUL character"}},

    {"NotJson",
     "{\n \"objects\": [\n  {\"name\": \"A\",, }\n ]\n}",
     {"not valid JSON at byte 32", "line 3, column 16", "unexpected ','"}},
    {"EmptyFile", " \n", {"the file is empty"}},
    {"DuplicateKey",
     R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})",
     {"key \"tag\" is written twice", "inside objects"}},
    {"TopIsNotObject", "[1, 2]", {"expected an object"}},
    {"UnknownTopKey",
     R"({"objects": [], "lights": []})",
     {"unknown top-level key \"lights\"", "allowed: settings, include, objects, templates"}},
    {"IncludeMissing", R"({"include": ["parts/none.json"]})", {"include[0] \"parts/none.json\": no such file"}},
    {"IncludeOutsideContent", R"({"include": ["../escape.json"]})", {"include[0]", "inside the content folder"}},
    {"IncludeWithSettings", R"({"include": ["parts/settings.json"]})", {"unknown part file key \"settings\""}},
    {"FaultInsideAPart", R"({"include": ["parts/bad.json"]})",
     {"include \"parts/bad.json\" > objects[0] \"Broken\"", "\"colour\""}},
    {"SettingsNotObject", R"({"settings": 3})", {"\"settings\": expected an object"}},
    {"UnknownObjectKey",
     R"({"objects": [{"name": "Player", "colour": "red"}]})",
     {"objects[0] \"Player\": unknown object key \"colour\""}},
    {"MissingName", R"({"objects": [{"name": "Player"}, {"tag": "Enemy"}]})", {"objects[1]: missing \"name\""}},
    {"EmptyName",
     R"({"objects": [{"name": "Player", "children": [{"name": ""}]}]})",
     {"objects[0] \"Player\" > children[0]: \"name\" must be a non-empty text"}},
    {"WrongPositionType",
     R"({"objects": [{"name": "Player", "position": [1, 2]}]})",
     {"objects[0] \"Player\" > \"position\": expected [x, y, z]"}},
    {"WrongActiveType",
     R"({"objects": [{"name": "Player", "active": "yes"}]})",
     {"objects[0] \"Player\" > \"active\": expected true or false"}},
    {"UnknownComponent",
     R"({"objects": [{"name": "Player", "components": [{"type": "Jetpack"}]}]})",
     {"objects[0] \"Player\" > components[0]: unknown component type \"Jetpack\""}},
    {"UnknownComponentKey",
     R"({"objects": [{"name": "Player", "components": [{"type": "UiText", "feilds": {}}]}]})",
     {"components[0] UiText: unknown component key \"feilds\""}},
    {"UnknownField",
     R"({"objects": [{"name": "Player", "components": [
            {"type": "UiText"}, {"type": "LoaderProbe", "fields": {"nmber": 3}}]}]})",
     {"objects[0] \"Player\" > components[1] LoaderProbe: LoaderProbe has no field \"nmber\"", "number"}},
    {"ClassWideField", onPlayer("LoaderProbe", R"("sharedCount": 3)"), {"\"sharedCount\" is a class-wide field"}},
    {"WrongValueType",
     onPlayer("LoaderProbe", R"("number": "seven")"),
     {"components[0] LoaderProbe > field \"number\": expected a whole number, got \"seven\""}},
    {"WrongRefType", onPlayer("LoaderProbe", R"("target": 5)"), {"field \"target\": expected a path or null, got 5"}},
    {"MissingObjectPath",
     R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Panel"}]},
        {"name": "Player", "children": [{"name": "Gun", "components": [
            {"type": "UiText"}, {"type": "LoaderProbe", "fields": {"target": "Canvas/MissionCom"}}]}]}]})",
     {"objects[1] \"Player\" > children[0] \"Gun\" > components[1] LoaderProbe > field \"target\": "
      "no object at path \"Canvas/MissionCom\""}},
    {"MissingPathInList",
     onPlayer("UiButton", R"("hide": ["Player", "Ghost"])"),
     {"field \"hide\"[1]: no object at path \"Ghost\""}},
    {"EmptyPath", onPlayer("UiButton", R"("target": "")"), {"field \"target\": empty object path"}},
    {"UnknownTemplate",
     onPlayer("LoaderProbe", R"("corpse": "Bear")", R"(, "templates": [{"name": "Wolf"}])"),
     {"field \"corpse\": no template \"Bear\""}},
    {"DuplicateTemplate",
     R"({"templates": [{"name": "Wolf"}, {"name": "Wolf"}]})",
     {"templates[1] \"Wolf\": a template of that name comes earlier"}},
    {"PathMissingInTemplate",
     R"({"objects": [{"name": "Hunter"}], "templates": [{"name": "Wolf",
        "children": [{"name": "Root"}],
        "components": [{"type": "LoaderProbe", "fields": {"target": "Root/Spine"}}]}]})",
     {"templates[0] \"Wolf\" > components[0] LoaderProbe > field \"target\": "
      "no object at path \"Root/Spine\" inside template \"Wolf\""}},
    {"UnknownAsset",
     onPlayer("UiButton", R"("picture": "marble")"),
     {"components[0] UiButton > field \"picture\": no texture \"marble\" in assets.json"}},
    {"AssetOfOtherKind",
     onPlayer("LoaderProbe", R"("sounds": ["wood"])"),
     {"field \"sounds\"[0]: no sound \"wood\"", "section \"sounds\""}},
    // Descriptions: refused where they are written, used or not.
    {"DescriptionUnknownComponent",
     R"({"descriptions": {"beast": {"components": [{"type": "Jetpack"}]}}})",
     {"descriptions \"beast\" > components[0]: unknown component type \"Jetpack\""}},
    {"DescriptionUnknownField",
     R"({"descriptions": {"beast": {"components": [{"type": "LoaderProbe", "fields": {"colour": 1}}]}}})",
     {"descriptions \"beast\" > components[0] LoaderProbe: LoaderProbe has no field \"colour\""}},
    {"DescriptionBadValue",
     R"({"descriptions": {"beast": {"components": [{"type": "LoaderProbe", "fields": {"number": "many"}}]}}})",
     {"descriptions \"beast\" > components[0] LoaderProbe > field \"number\""}},
    {"DescriptionUnknownKey", R"({"descriptions": {"beast": {"colour": "red"}}})",
     {"descriptions \"beast\": unknown object key \"colour\""}},
    {"DescriptionsNotAnObject", R"({"descriptions": [{"name": "beast"}]})",
     {"\"descriptions\": expected an object of named descriptions"}},
    {"DescriptionNotAnObject", R"({"descriptions": {"beast": 3}})", {"descriptions \"beast\": expected an object"}},
    {"UnknownDescription", R"({"objects": [{"name": "A"}, {"name": "B", "from": "ghost"}]})",
     {"objects[1] > \"from\": no description \"ghost\""}},
    {"UnknownDescriptionInADescription",
     R"({"descriptions": {"beast": {"children": [{"name": "Leg", "from": "limb"}]}}})",
     {"descriptions \"beast\" > children[0] > \"from\": no description \"limb\""}},
    {"FromNotAText", R"({"objects": [{"name": "A", "from": 3}]})", {"objects[0] > \"from\": expected the name"}},
    {"DescriptionCycle", R"({"descriptions": {"a": {"from": "b"}, "b": {"from": "c"}, "c": {"from": "a"}}})",
     {"descriptions \"a\" > \"b\" > \"c\" > \"a\" form a cycle"}},
    {"DescriptionCycleThroughAChild", R"({"descriptions": {"a": {"children": [{"name": "x", "from": "a"}]}}})",
     {"descriptions \"a\" > children[0] > \"from\": descriptions \"a\" > \"a\" form a cycle"}},
    // A million objects from a few lines: refused before the tree outgrows memory.
    {"DescriptionsMultiplyBeyondBounds", tenfold(),
     {"descriptions \"b\" > children[", "more than 100000 objects in one file"}},
    // The bound counts every object of the file, plain or made, used or not.
    {"PlainRootsBeyondBounds", R"({"objects": [)" + plainObjects(100001) + "]}",
     {"objects[100000] \"x\": more than 100000 objects in one file"}},
    {"PlainChildrenBeyondBounds", R"({"objects": [{"name": "Root", "children": [)" + plainObjects(100000) + "]}]}",
     {"objects[0] \"Root\" > children[99999] \"x\": more than 100000 objects"}},
    {"UnusedDescriptionBeyondBounds", R"({"descriptions": {)" + wide(100000) + "}}",
     {"descriptions \"wide\" > children[99999] \"x\": more than 100000 objects"}},
    {"TemplatesTogetherBeyondBounds",
     R"({"descriptions": {)" + wide(40000) +
         R"(}, "templates": [{"name": "A", "from": "wide"}, {"name": "B", "from": "wide"}]})",
     {"templates[1] \"B\": more than 100000 objects"}},
    {"UnusedDescriptionsTogetherBeyondBounds",
     R"({"descriptions": {)" + wide(40000) + R"(, "x1": {"from": "wide"}, "x2": {"from": "wide"}}})",
     {"descriptions \"x2\": more than 100000 objects"}},
    {"DescriptionTwice", R"({"include": ["parts/kinds.json"], "descriptions": {"beast": {}}})",
     {"descriptions \"beast\": a description of that name comes earlier"}},
    {"FaultInAPartsDescription", R"({"include": ["parts/bad_kinds.json"]})",
     {"include \"parts/bad_kinds.json\" > descriptions \"fox\" > components[0] LoaderProbe: LoaderProbe has no field"}},
    {"InstanceUnknownField",
     R"({"include": ["parts/kinds.json"], "objects": [{"name": "Wolf", "from": "beast",
         "components": [{"type": "LoaderProbe", "fields": {"colour": 1}}]}]})",
     {"objects[0] \"Wolf\" > components[0] LoaderProbe: LoaderProbe has no field \"colour\""}},
    {"InstanceUnknownKey", R"({"include": ["parts/kinds.json"], "objects": [{"from": "beast", "colour": 1}]})",
     {"objects[0] \"beast\": unknown object key \"colour\""}},
    {"DescriptionPathMissingWhereUsed",
     R"({"include": ["parts/kinds.json"], "objects": [{"name": "Hunter"}, {"name": "Wolf", "from": "beast"}]})",
     {"objects[1] \"Wolf\" > include \"parts/kinds.json\" > descriptions \"beast\" > components[0] LoaderProbe > "
      "field \"targets\"[1]: no object at path \"Points/Wolf_p1\""}},
    {"ChangedChildMadeFromAnother",
     R"({"include": ["parts/kinds.json"], "objects": [
         {"name": "Hunter"}, {"name": "Points", "children": [{"name": "W_p1"}]},
         {"name": "W", "from": "beast", "children": [{"name": "Tail", "from": "head"}]}]})",
     {"objects[2] \"W\" > children[0] \"Tail\" > \"from\": this child changes the description's child"}},
};

class SceneLoaderBadFile : public SceneLoaderTest, public ::testing::WithParamInterface<BadFile> {};

// Checks the reader without an engine. The path given here is just the label that must lead the
// message: the text comes as an argument, so no file of that name is needed, while includes are
// still looked up in the test's content folder.
TEST_P(SceneLoaderBadFile, IsRefusedWholeWithFileAndPlace) {
    const BadFile& bad = GetParam();
    std::string error;
    auto build = source().prepareText("content/scenes/Bad.json", bad.text, error);
    EXPECT_FALSE(build);
    // rfind with a start of 0 can match at the very beginning and nowhere else, so this asks
    // whether the error starts with the file name.
    EXPECT_EQ(error.rfind("content/scenes/Bad.json: ", 0), 0u) << error;
    for (const auto& f : bad.fragments)
        EXPECT_NE(error.find(f), std::string::npos) << "want: " << f << "\ngot:  " << error;
}

// Loads a good scene, tries the bad one over it and checks that the first is still there as the
// same objects, not as a rebuilt copy.
TEST_P(SceneLoaderBadFile, LeavesTheCurrentSceneInPlace) {
    content.scene(
        "Good", R"({"settings": {"look": "night"}, "objects": [{"name": "Keeper", "children": [{"name": "Child"}]}]})");
    // Written byte for byte, under a name the fixture's build order lists; a name outside that
    // list would be refused for that reason and not for the row's fault.
    content.scene("Bad", GetParam().text);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* keeper = engine->find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Refs are taken while both objects are known to live. After the failed load they tell whether
    // the objects survived, which a raw pointer could not.
    const ObjectRef keeperRef = keeper->ref(), childRef = engine->find("Keeper/Child")->ref();

    // Drops what the first load may have logged, so the searches below can match messages of the
    // failed load alone.
    log::clear();
    EXPECT_FALSE(engine->loadSceneNow("Bad"));
    EXPECT_TRUE(log::contains((content.path() / "scenes" / "Bad.json").string() + ": ")) << log::tail().back();
    EXPECT_TRUE(log::contains(GetParam().fragments.front()));
    EXPECT_EQ(engine->sceneName(), "Good");
    EXPECT_EQ(engine->sceneSettings()["look"], "night");
    EXPECT_EQ(engine->roots().size(), 1u);
    EXPECT_EQ(keeperRef.get(), keeper);
    EXPECT_TRUE(childRef);
    engine->frame();  // nothing half-built lingers either
    EXPECT_EQ(engine->roots().size(), 1u);
}

// Each row runs once through both tests. The function names the case after the row, so a failing
// row can be picked out by a filter that ends in, say, EmptyFile.
INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// Each description is made from the one after it, d0 from d1 up to d99 from d100. Following d0
// would lead through all 101, so the reader has to give up at the limit of 64 and not at the end
// of the chain.
TEST_F(SceneLoaderTest, DescriptionsNestingTooDeepAreRefused) {
    std::string text = R"({"descriptions": {)";
    for (int i = 0; i < 100; ++i)
        text += "\"d" + std::to_string(i) + "\": {\"from\": \"d" + std::to_string(i + 1) + "\"}, ";
    // The last one is plain and has to exist: without it d99 would name an unknown description,
    // which is a different error.
    text += R"("d100": {}}})";
    std::string error;
    EXPECT_FALSE(source().prepareText("deep.json", text, error));
    EXPECT_NE(error.find("descriptions nest more than 64 deep"), std::string::npos) << error;
}

// The limit itself is allowed. The first text has a Root and 99999 children, 100000 objects in
// all. In the second the description counts 1 + 49999 = 50000 though it is not itself an object of
// the scene, and the object made from it adds another 50000.
TEST_F(SceneLoaderTest, AFileOfExactlyTheBoundLoads) {
    for (const std::string& text :
         {R"({"objects": [{"name": "Root", "children": [)" + plainObjects(99999) + "]}]}",
          R"({"descriptions": {)" + wide(49999) + R"(}, "objects": [{"name": "W", "from": "wide"}]})"}) {
        std::string error;
        EXPECT_TRUE(source().prepareText("bound.json", text, error)) << error;
    }
}

// One chain of descriptions and whether it should load. The rows stand on both sides of the limit,
// 64 and 65, and vary how each link leans on the one before it and whether the scene uses the
// chain, as none of that may move the limit.
struct DescriptionChain {
    const char* name;
    int length;         // descriptions, each made from the one before it
    bool throughChild;  // made from it in a child rather than whole
    bool used;          // an object of the scene is made from the last
    bool loads;
};
// googletest finds this by the argument's type and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const DescriptionChain& c, std::ostream* os) { *os << c.name; }

// Named so that they sort leaf first: read unused, each finds the one it is
// made from read already, so the depth must be carried, not counted on the way.
std::string chainText(const DescriptionChain& c) {
    // Pads the number to three digits and adds quotes, so 7 gives "d007". Without the zeros "d10"
    // would sort before "d2" and the leaf-first order would be lost. The padding length is
    // unsigned, so numbers must stay below 1000.
    auto name = [](int i) {
        const std::string n = std::to_string(i);
        return "\"d" + std::string(3 - n.size(), '0') + n + "\"";
    };
    std::string text = R"({"descriptions": {)" + name(0) + ": {}";
    // With length 3 and whole links this adds "d001" made from "d000" and "d002" made from "d001".
    // Through a child, the same link sits one level lower, in a child called "c".
    for (int i = 1; i < c.length; ++i)
        text += ", " + name(i) +
                (c.throughChild ? R"(: {"children": [{"name": "c", "from": )" + name(i - 1) + "}]}"
                                : R"(: {"from": )" + name(i - 1) + "}");
    text += "}";
    // The object is made from the last link, so using it goes through the whole chain.
    if (c.used) text += R"(, "objects": [{"name": "Top", "from": )" + name(c.length - 1) + "}]";
    return text + "}";
}

class SceneLoaderDescriptionChain : public SceneLoaderTest, public ::testing::WithParamInterface<DescriptionChain> {};

// A chain of 64 is accepted and one of 65 refused, by whole links or through children. An object
// made from the last of 64 still loads, so the object does not count as a level of its own.
TEST_P(SceneLoaderDescriptionChain, NestsAtMost64DeepUsedOrNot) {
    const DescriptionChain& c = GetParam();
    std::string error;
    const bool loaded = static_cast<bool>(source().prepareText("chain.json", chainText(c), error));
    EXPECT_EQ(loaded, c.loads) << error;
    if (!c.loads) {
        // The chains are shorter than 100, so each padded name begins with d0, and the message
        // must name a description even when an object uses the chain.
        EXPECT_EQ(error.rfind("chain.json: descriptions \"d0", 0), 0u) << error;
        EXPECT_NE(error.find("descriptions nest more than 64 deep"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderDescriptionChain,
                         ::testing::Values(DescriptionChain{"Unused64", 64, false, false, true},
                                           DescriptionChain{"Used64ThroughChildren", 64, true, true, true},
                                           DescriptionChain{"Unused65", 65, false, false, false},
                                           DescriptionChain{"Unused65ThroughChildren", 65, true, false, false},
                                           DescriptionChain{"Used65", 65, false, true, false}),
                         [](const ::testing::TestParamInfo<DescriptionChain>& info) {
                             return std::string(info.param.name);
                         });

// The builder makes rows in order and gives each its parent by index, so the
// checked form must list a parent before its children, keep each row's
// children and the roots in step with the parents, and point every object
// field at a row of its own tree; grafted descriptions are where it could slip.
void expectRowsInOrder(const scene_detail::Tree& tree, const std::string& what) {
    // The roots and child lists are worked out afresh from the parent indices alone, then held
    // against what the tree has written down. Filled in row order, both come out ascending.
    std::vector<size_t> roots;
    std::vector<std::vector<size_t>> children(tree.nodes.size());
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const int parent = tree.nodes[i].parent;
        // A parent must stand on an earlier row; a negative one marks a root and passes too. This
        // has to be an assertion that leaves the function, since the next line uses the parent as
        // an index and needs it to be in range.
        ASSERT_LT(parent, static_cast<int>(i)) << what << " row " << i;
        (parent < 0 ? roots : children[static_cast<size_t>(parent)]).push_back(i);
        for (const auto& c : tree.nodes[i].components)
            for (const auto& f : c.fields)
                for (const auto& t : f.objects) {
                    // A local target is a row number in this same tree, so it is held against the
                    // tree's size. Targets of another kind are passed over.
                    if (t.where == scene_detail::ObjectTarget::Where::Local) {
                        EXPECT_LT(t.node, tree.nodes.size()) << what << " " << f.place;
                    }
                }
    }
    EXPECT_EQ(tree.roots, roots) << what;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        // A sorted copy is compared, so the check is about which children belong to a row and not
        // about their order.
        std::vector<size_t> written = tree.nodes[i].children;
        std::sort(written.begin(), written.end());  // a changed child keeps its place, the rest follow
        EXPECT_EQ(written, children[i]) << what << " row " << i;
    }
}

// Grafts descriptions at several levels: Pack is made from pack, whose children A and B are each
// made from beast, which makes its own child from head, and Pack adds a further Cub. Hunter and
// the three points are there because beast's paths name Hunter and Points/{name}_p1, here for the
// names A, B and Cub.
TEST_F(SceneLoaderTest, CheckedRowsListParentsFirstAndPointInsideTheirTree) {
    // The child B written under B changes a child instead of adding one: beast calls its first
    // child {name}, which becomes "B" in an object of that name.
    const std::string text = R"({"include": ["parts/kinds.json", "parts/common.json"],
      "descriptions": {"pack": {"children": [{"name": "A", "from": "beast"}, {"name": "B", "from": "beast",
                                              "children": [{"name": "B", "position": [1, 0, 0]}]}]}},
      "objects": [{"name": "Hunter"}, {"name": "Points", "children": [{"name": "A_p1"}, {"name": "B_p1"},
                                                                       {"name": "Cub_p1"}]},
                  {"name": "Pack", "from": "pack", "children": [{"name": "Cub", "from": "beast"}]}],
      "templates": [{"name": "Litter", "from": "pack"}, {"name": "Pup", "from": "head"}]})";
    Json doc;
    std::string error;
    ASSERT_TRUE(readJson(text, doc, error)) << error;
    const FileSceneSource src = source();
    const auto file = scene_detail::checkScene(doc, "rows.json", content.path(), src.assets(), error);
    ASSERT_TRUE(file) << error;
    // Keeps the check from passing on a nearly empty tree. The scene has 17 rows: 2 from
    // common.json, Hunter, Points with 3 children, and Pack with three beasts of 3 rows each.
    EXPECT_GT(file->scene.nodes.size(), 10u);
    expectRowsInOrder(file->scene, "scene");
    // Carcass from kinds.json and Corpse from common.json, then Litter and Pup.
    ASSERT_EQ(file->templates.size(), 4u);  // the parts' first
    for (const auto& t : file->templates) {
        EXPECT_EQ(t.file, file.get());
        // A template is one tree with its root on row 0, however many rows the descriptions put
        // below it.
        EXPECT_EQ(t.tree.roots, std::vector<size_t>{0}) << t.name;
        expectRowsInOrder(t.tree, t.name);
    }
}

}  // namespace
