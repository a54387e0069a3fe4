// Turning checked scene files into objects: values, refs settled before any
// hook runs, templates spawned as copies, parts and descriptions.

#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "tests/engine/scene_fixture.hpp"

using namespace tl;
using namespace tl::scene_test;

namespace {

// Covers a value for each kind of field, and paths that point forward (Player to Canvas) as well
// as back (Canvas to Player). Lists mix names, null and empty strings to show that a blank entry
// keeps its place. The two StartPanel children differ only by tag, so a test can tell which one a
// path found.
const char* kGoodScene = R"({
  "settings": {"look": "day", "terrain": {"size": 512}},
  "objects": [
    {"name": "Player", "tag": "Player", "position": [0, 1.7, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "LoaderProbe", "fields": {
          "flag": true, "number": 7, "amount": 2.5, "text": "hi", "point": [1, 2, 3], "turn": [0, 0, 45],
          "box": [10, 20, 30, 40], "ints": [1, 2], "floats": [0.5], "words": ["a", "b"],
          "target": "Canvas/StartPanel", "targets": ["Player/Gun", null, "Canvas"],
          "corpse": "Wolf", "spawns": ["Wolf", null],
          "picture": "stone", "sounds": ["shot", "", null], "style": null, "mesh": "wolf"}}
     ],
     "children": [
       {"name": "Gun", "position": [0.2, -0.1, 0.5],
        "components": [{"type": "LoaderProbe", "enabled": false}]}
     ]},
    {"name": "Canvas", "active": false,
     "components": [
       {"type": "UiButton", "fields": {"rect": [10, 10, 100, 40], "text": "Start", "style": "big", "picture": "wood",
                                       "target": "Player", "operation": "StartBtn", "hide": ["Canvas/StartPanel"]}}
     ],
     "children": [{"name": "StartPanel", "tag": "First"}, {"name": "StartPanel", "tag": "Second"}]}
  ],
  "templates": [{"name": "Wolf", "children": [{"name": "Root"}]}]
})";

TEST_F(SceneLoaderTest, GoodFileBuildsTreeWithValuesAndResolvedRefs) {
    content.scene("Good", kGoodScene);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(engine->sceneName(), "Good");
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_EQ(engine->sceneSettings()["look"], "day");
    EXPECT_EQ(engine->sceneSettings()["terrain"]["size"], 512);

    // Roots come in the order of the file, and the Wolf template is not among them.
    const auto roots = engine->roots();
    ASSERT_EQ(roots.size(), 2u);
    GameObject* player = roots[0];
    GameObject* canvas = roots[1];
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_TRUE(player->activeSelf());
    expectVec(player->localPosition(), {0, 1.7f, 0});
    expectRotation(player->localRotation(), {0, 90, 0});
    expectVec(player->localScale(), {2, 2, 2});

    GameObject* gun = player->findChild("Gun");
    ASSERT_NE(gun, nullptr);
    // Gun writes no tag, rotation or scale, so these checks fix the defaults: "Untagged", no turn
    // and a scale of one.
    EXPECT_EQ(gun->tag(), "Untagged");
    expectVec(gun->localPosition(), {0.2f, -0.1f, 0.5f});
    expectRotation(gun->localRotation(), {0, 0, 0});
    expectVec(gun->localScale(), {1, 1, 1});
    // A disabled component is still created and attached; only its enabled flag differs.
    ASSERT_NE(probeOf(gun), nullptr);
    EXPECT_FALSE(probeOf(gun)->enabled());

    EXPECT_FALSE(canvas->activeSelf());
    ASSERT_EQ(canvas->children().size(), 2u);  // same-named siblings are both kept
    GameObject* firstPanel = canvas->children()[0];
    // The panel writes no active field of its own. It counts as inactive because its parent Canvas
    // is.
    EXPECT_FALSE(firstPanel->activeInHierarchy());

    LoaderProbe* p = probeOf(player);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, 7);
    EXPECT_FLOAT_EQ(p->amount, 2.5f);
    EXPECT_EQ(p->text, "hi");
    expectVec(p->point, {1, 2, 3});
    expectRotation(p->turn, {0, 0, 45});
    EXPECT_EQ(p->box, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    // A path picks the first of same-named siblings.
    EXPECT_EQ(p->target.get(), firstPanel);
    EXPECT_EQ(p->target->tag(), "First");
    // A null in a list of refs becomes an empty ref in the same position, so the indexes still
    // match the file.
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].get(), gun);
    EXPECT_FALSE(p->targets[1]);
    EXPECT_EQ(p->targets[2].get(), canvas);
    ASSERT_TRUE(p->corpse);
    EXPECT_EQ(p->corpse.name, "Wolf");
    ASSERT_EQ(p->spawns.size(), 2u);
    EXPECT_EQ(p->spawns[0].name, "Wolf");
    // Two fields that name the same template share its data instead of each holding a separate
    // one.
    EXPECT_EQ(p->spawns[0].data, p->corpse.data);
    EXPECT_FALSE(p->spawns[1]);
    EXPECT_EQ(p->picture.name, "stone");
    ASSERT_EQ(p->sounds.size(), 3u);
    EXPECT_EQ(p->sounds[0].name, "shot");
    // An empty string and a null both give an empty asset name, and neither shortens the list.
    EXPECT_TRUE(p->sounds[1].empty());
    EXPECT_TRUE(p->sounds[2].empty());
    EXPECT_TRUE(p->style.empty());
    EXPECT_EQ(p->mesh.name, "wolf");

    // The component is found and fully filled in although its object is inactive.
    auto* button = canvas->getComponent<UiButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (Rect{10, 10, 100, 40}));
    EXPECT_EQ(button->text, "Start");
    EXPECT_EQ(button->style.name, "big");
    EXPECT_EQ(button->picture.name, "wood");
    EXPECT_EQ(button->target.get(), player);
    EXPECT_EQ(button->operation, "StartBtn");
    ASSERT_EQ(button->hide.size(), 1u);
    // Paths inside a list follow the same rule as a single one: the first of the two same-named
    // panels is taken.
    EXPECT_EQ(button->hide[0].get(), firstPanel);

    // Same-named siblings are allowed without a word.
    EXPECT_TRUE(log::tail().empty());
}

TEST_F(SceneLoaderTest, HooksRunOnlyAfterTheWholeSceneIsBuiltAndRefsAreSet) {
    // A refers forward to B, B back to A: each must see the other complete in awake.
    const std::string text = R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "fields": {"number": 1, "target": "B/Inner"}}]},
        {"name": "B", "children": [
            {"name": "Inner", "components": [{"type": "LoaderProbe", "fields": {"number": 2, "target": "A"}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "LoaderProbe"}]}
    ]})";
    content.scene("Good", text);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));

    LoaderProbe* a = probeOf(engine->find("A"));
    LoaderProbe* inner = probeOf(engine->find("B/Inner"));
    ASSERT_TRUE(a && inner);
    // A comes first in the file, so its target exists at awake only if objects are built and refs
    // set before the hooks begin. The number 2 shows that the target's fields were filled in by
    // then too.
    EXPECT_TRUE(a->targetAtAwake);
    EXPECT_EQ(a->targetNumberAtAwake, 2);
    // Three roots, counting the inactive Off, which comes after A in the file.
    EXPECT_EQ(a->rootsAtAwake, 3u);
    EXPECT_TRUE(inner->targetAtAwake);
    EXPECT_EQ(inner->targetNumberAtAwake, 1);
    EXPECT_EQ(events(), (std::vector<std::string>{"awake A", "awake Inner"}));  // not the inactive one

    // Loading runs awake but not start; start follows on the first frame, in the same order. Off
    // gets neither.
    engine->frame();
    EXPECT_EQ(events(), (std::vector<std::string>{"awake A", "awake Inner", "start A", "start Inner"}));

    // The prepared step defers hooks by itself too, when run outside a scene load.
    events().clear();
    std::string error;
    // Preparing the text yields a callable that can be run on an engine later; when it comes back
    // empty, the error string tells why.
    auto build = source().prepareText("inline.json", text, error);
    ASSERT_TRUE(build) << error;
    Engine bare;
    // No frame is run on this engine, so awake must have been called by the time build returns.
    build(bare);
    LoaderProbe* a2 = probeOf(bare.find("A"));
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(a2->targetAtAwake);
    EXPECT_EQ(a2->targetNumberAtAwake, 2);
    EXPECT_EQ(a2->rootsAtAwake, 3u);
}

// Shows how paths work inside a template. "Root/Spine" is looked up below the template's own root,
// and "." means that root even when written on the nested Spine. "Hunter" is not part of the
// template, so it is looked for in the scene. Wolf also names itself as its corpse, which must not
// lead to endless building.
const char* kTemplateScene = R"({
  "objects": [
    {"name": "Hunter", "components": [{"type": "LoaderProbe", "fields": {"corpse": "Wolf"}}]}
  ],
  "templates": [
    {"name": "Wolf", "tag": "Animal",
     "components": [{"type": "LoaderProbe", "fields": {
         "target": "Root/Spine", "targets": [".", "Hunter"], "corpse": "Wolf", "spawns": ["Bones"]}}],
     "children": [
       {"name": "Root", "position": [0, 1, 0], "children": [
         {"name": "Spine", "components": [{"type": "LoaderProbe", "fields": {"number": 3, "target": "."}}]}]}]},
    {"name": "Bones"}
  ]
})";

TEST_F(SceneLoaderTest, SpawningATemplateTwiceGivesIndependentCopies) {
    content.scene("Good", kTemplateScene);
    content.scene("Other", R"({"objects": [{"name": "Hunter"}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* hunter = engine->find("Hunter");
    // Held by value, since the Hunter it is read from goes away when the other scene is loaded
    // further down.
    const TemplateRef wolf = probeOf(hunter)->corpse;
    ASSERT_TRUE(wolf);
    EXPECT_EQ(engine->roots().size(), 1u);  // templates are not objects of the scene

    const ObjectRef a = engine->spawn(wolf, {5, 0, 0}, kIdentity);
    const ObjectRef b = engine->spawn(wolf, {-5, 0, 0}, quatFromEulerDegrees({0, 180, 0}));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // Spawned copies become roots at once, without a frame in between: Hunter and two wolves.
    EXPECT_EQ(engine->roots().size(), 3u);
    expectVec(a->position(), {5, 0, 0});
    expectVec(b->position(), {-5, 0, 0});
    expectRotation(b->rotation(), {0, 180, 0});

    for (const ObjectRef& copy : {a, b}) {
        EXPECT_EQ(copy->name(), "Wolf");
        EXPECT_EQ(copy->tag(), "Animal");
        GameObject* spine = copy->findPath("Root/Spine");
        ASSERT_NE(spine, nullptr);
        expectVec(copy->findChild("Root")->localPosition(), {0, 1, 0});
        LoaderProbe* root = probeOf(copy.get());
        ASSERT_NE(root, nullptr);
        // The spine was found by walking this copy, so a ref leading into the template or the
        // other copy would fail here.
        EXPECT_EQ(root->target.get(), spine);
        EXPECT_TRUE(root->targetAtAwake);
        // Awake already sees the 3 of the nested Spine, so the hooks of a spawned copy also wait
        // until the whole copy is built.
        EXPECT_EQ(root->targetNumberAtAwake, 3);
        ASSERT_EQ(root->targets.size(), 2u);
        EXPECT_EQ(root->targets[0], copy);
        EXPECT_EQ(root->targets[1].get(), hunter);  // a scene path from inside a template
        EXPECT_EQ(root->corpse.data, wolf.data);    // a template may name itself
        ASSERT_EQ(root->spawns.size(), 1u);
        EXPECT_EQ(root->spawns[0].name, "Bones");
        // Spine's "." leads to the root of its copy and not to Spine itself.
        EXPECT_EQ(probeOf(spine)->target, copy);
    }

    // Removing one copy leaves the other whole.
    engine->remove(*a.get());
    // The frame lets the removal take effect before the refs are checked.
    engine->frame();
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(probeOf(b.get())->target.get(), b->findPath("Root/Spine"));

    // A held template outlives its scene; scene paths then find the live scene's objects.
    ASSERT_TRUE(engine->loadSceneNow("Other"));
    GameObject* newHunter = engine->find("Hunter");
    ASSERT_NE(newHunter, nullptr);
    const ObjectRef c = engine->spawn(wolf, {0, 0, 0}, kIdentity);
    ASSERT_TRUE(c);
    // The name is looked up at each spawn, so this copy gets the Hunter of the new scene although
    // the template was read with the old one.
    EXPECT_EQ(probeOf(c.get())->targets[1].get(), newHunter);
    EXPECT_EQ(probeOf(c.get())->target.get(), c->findPath("Root/Spine"));
}

TEST_F(SceneLoaderTest, IncludedPartsComeFirstAndShareOnePathSpace) {
    std::string error;
    // The main text names an object that it doesn't define itself; the path works because the
    // included part is merged in before refs are settled.
    auto build = source().prepareText("inc.json", onPlayer("LoaderProbe", R"("target": "Shared/Panel", "corpse": "Corpse")",
                                                           R"(, "include": ["parts/common.json"])"),
                                      error);
    ASSERT_TRUE(build) << error;
    Engine engine;
    build(engine);
    const auto roots = engine.roots();
    ASSERT_EQ(roots.size(), 2u);
    // The included object is the first root, ahead of the Player of the including text.
    EXPECT_EQ(roots[0]->name(), "Shared");
    auto* probe = roots[1]->getComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->target.get(), engine.find("Shared/Panel"));
    EXPECT_EQ(probe->corpse.name, "Corpse");
}

// An object made from a description has its components, fields and children,
// with its own written over them; the description's paths start below it.
TEST_F(SceneLoaderTest, ObjectsMadeFromDescriptionsCarryTheirOwnFieldsBeside) {
    // Layers three sources: the beast from the included part, big_beast built on it, and the
    // objects' own entries. Points holds a "_p1" child for each name that a beast is given here,
    // because the description forms one of its paths from the object's name. The last object has
    // no name, which is why beast_p1 is there.
    content.scene("Good", R"({
      "include": ["parts/kinds.json"],
      "descriptions": {
        "big_beast": {"from": "beast", "scale": [2, 2, 2],
                      "components": [{"type": "LoaderProbe", "fields": {"amount": 3}}]}
      },
      "objects": [
        {"name": "Hunter"},
        {"name": "Points", "children": [
          {"name": "Wolf_p1"}, {"name": "Bear_p1"}, {"name": "Cub_p1"}, {"name": "beast_p1"}]},
        {"name": "Wolf", "from": "beast", "position": [5, 0, 0]},
        {"name": "Bear", "from": "big_beast", "active": false, "tag": "Big",
         "components": [
           {"type": "LoaderProbe", "fields": {"number": 2, "targets": ["Hunter"]}},
           {"type": "LoaderProbe", "fields": {"number": 3}},
           {"type": "AudioSource", "enabled": false}],
         "children": [
           {"name": "Bear", "position": [0, 2, 0], "components": [{"type": "LoaderProbe", "fields": {"flag": true}}]},
           {"name": "Cub", "from": "beast"}]},
        {"from": "beast"}
      ]})");
    auto engine = makeEngine();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Good", &error)) << error;

    // As described, placed where it says.
    GameObject* wolf = engine->find("Wolf");
    ASSERT_NE(wolf, nullptr);
    // The object writes no tag, so this one comes from the description, while the position is its
    // own.
    EXPECT_EQ(wolf->tag(), "Beast");
    expectVec(wolf->localPosition(), {5, 0, 0});
    LoaderProbe* w = probeOf(wolf);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->number, 1);
    EXPECT_FLOAT_EQ(w->amount, 0.5f);
    EXPECT_EQ(w->corpse.name, "Carcass");
    ASSERT_EQ(wolf->children().size(), 2u);
    GameObject* head = wolf->children()[0];
    EXPECT_EQ(head->name(), "Wolf");  // the name mark
    EXPECT_EQ(wolf->children()[1]->name(), "Tail");
    expectVec(head->localPosition(), {0, 1, 0});
    EXPECT_EQ(w->target.get(), head);  // "{name}" below the object made
    ASSERT_EQ(w->targets.size(), 4u);
    EXPECT_EQ(w->targets[0].get(), wolf);
    EXPECT_EQ(w->targets[1].get(), engine->find("Points/Wolf_p1"));
    EXPECT_EQ(w->targets[2].get(), engine->find("Hunter"));  // not below it: among the scene's objects
    // The description's last target is blank and still takes up a slot, giving four entries in
    // total.
    EXPECT_FALSE(w->targets[3]);
    ASSERT_NE(probeOf(head), nullptr);
    EXPECT_EQ(probeOf(head)->number, 9);
    EXPECT_EQ(probeOf(head)->target.get(), head);  // "." of the head's own description
    ASSERT_NE(wolf->getComponent<AudioSource>(), nullptr);
    EXPECT_EQ(wolf->getComponent<AudioSource>()->clip.name, "shot");

    // A description built on another, and an object changing it: fields merge
    // by component (the k-th of a type into the k-th), children by name.
    GameObject* bear = engine->find("Bear");
    ASSERT_NE(bear, nullptr);
    EXPECT_FALSE(bear->activeSelf());
    EXPECT_EQ(bear->tag(), "Big");
    // Wolf wrote its own position, but Bear did not, so the one from the description remains. The
    // scale comes from big_beast in between.
    expectVec(bear->localPosition(), {0, 0, 1});
    expectVec(bear->localScale(), {2, 2, 2});
    std::vector<LoaderProbe*> probes;
    for (const auto& c : bear->components())
        if (auto* p = dynamic_cast<LoaderProbe*>(c.get())) probes.push_back(p);
    ASSERT_EQ(probes.size(), 2u);
    // One component with a value from each layer: number 2 from the object, amount 3 from
    // big_beast in place of the beast's 0.5, and the words from the beast.
    EXPECT_EQ(probes[0]->number, 2);
    EXPECT_FLOAT_EQ(probes[0]->amount, 3.0f);
    EXPECT_EQ(probes[0]->words, (std::vector<std::string>{"base"}));
    // Wolf, which doesn't write this field, has four targets; Bear's single "Hunter" stands in for
    // the whole list and is not appended.
    ASSERT_EQ(probes[0]->targets.size(), 1u);  // a list field is replaced whole
    EXPECT_EQ(probes[1]->number, 3);           // a second of the type is added
    // The added component starts from the defaults: it takes neither the amount 3 nor the words of
    // the first one.
    EXPECT_EQ(probes[1]->amount, 0.0f);
    auto* sound = bear->getComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    // Bear's entry says only that the source is disabled, so the clip from the description is
    // kept.
    EXPECT_FALSE(sound->enabled());
    EXPECT_EQ(sound->clip.name, "shot");
    // The head, the tail and the added Cub. Bear's child written as "Bear" did not add a fourth,
    // because the described head already bears the object's name when children are matched.
    ASSERT_EQ(bear->children().size(), 3u);
    GameObject* bearHead = bear->children()[0];
    EXPECT_EQ(bearHead->name(), "Bear");
    // The written position replaces the head's height of 1 and the flag is added, while the number
    // 9 is left as described.
    expectVec(bearHead->localPosition(), {0, 2, 0});
    EXPECT_TRUE(probeOf(bearHead)->flag);
    EXPECT_EQ(probeOf(bearHead)->number, 9);
    EXPECT_EQ(probes[0]->target.get(), bearHead);
    // A child made from a description inside the object: its paths start below it.
    GameObject* cub = bear->children()[2];
    EXPECT_EQ(cub->name(), "Cub");
    // The name mark takes the name of the nearest object made from the description, so Cub's head
    // is called Cub and not Bear.
    EXPECT_EQ(probeOf(cub)->target.get(), engine->find("Bear/Cub/Cub"));
    EXPECT_EQ(probeOf(cub)->targets[0].get(), cub);
    EXPECT_EQ(probeOf(cub)->targets[1].get(), engine->find("Points/Cub_p1"));

    // Without a name of its own, an object takes the description's.
    GameObject* plain = engine->find("beast");
    ASSERT_NE(plain, nullptr);
    // The name taken from the description also fills the name mark, so the head is called beast as
    // well.
    EXPECT_EQ(probeOf(plain)->target.get(), engine->find("beast/beast"));
    EXPECT_TRUE(log::tail().empty());
}

// Twins: the k-th written of a name or type changes the k-th given, in order,
// and one beyond those given is added.
TEST_F(SceneLoaderTest, ChangesTakeTheKthOfANameOrTypeInOrder) {
    // The described pair has two probes with a UiText between them and two Legs with a Tail
    // between them, so matching by plain position would hit the wrong entries. The object writes
    // three of each, one more than is given.
    content.scene("Good", R"({
      "descriptions": {"pair": {
        "components": [{"type": "LoaderProbe", "fields": {"number": 1}}, {"type": "UiText"},
                       {"type": "LoaderProbe", "fields": {"number": 2}}],
        "children": [{"name": "Leg", "tag": "a"}, {"name": "Tail"}, {"name": "Leg", "tag": "b"}]}},
      "objects": [{"name": "P", "from": "pair",
        "components": [{"type": "LoaderProbe", "fields": {"amount": 1}},
                       {"type": "LoaderProbe", "fields": {"amount": 2}},
                       {"type": "LoaderProbe", "fields": {"amount": 3}}],
        "children": [{"name": "Leg", "scale": [1, 1, 1]}, {"name": "Leg", "active": false}, {"name": "Leg"}]}]})");
    auto engine = makeEngine();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Good", &error)) << error;
    GameObject* p = engine->find("P");
    ASSERT_NE(p, nullptr);
    std::vector<std::pair<int, float>> probes;
    for (const auto& c : p->components())
        if (auto* probe = dynamic_cast<LoaderProbe*>(c.get())) probes.emplace_back(probe->number, probe->amount);
    // Numbers come from the description and amounts from the object. The third probe has no
    // partner, so its number stays at the default 0.
    EXPECT_EQ(probes, (std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 2.0f}, {0, 3.0f}}));
    std::vector<std::string> children;
    for (GameObject* c : p->children())
        children.push_back(c->name() + " " + c->tag() + (c->activeSelf() ? "" : " off"));
    // Changed children keep their places, with Tail still between the Legs, and the extra one goes
    // to the end. It gets the default tag, as nothing described is copied into it.
    EXPECT_EQ(children, (std::vector<std::string>{"Leg a", "Tail Untagged", "Leg b off", "Leg Untagged"}));
}

TEST_F(SceneLoaderTest, TemplatesMadeFromDescriptionsPointIntoEachCopy) {
    // Uses the same description twice in one template, on its root and on a child, so a "." could
    // lead to the wrong one of the two.
    content.scene("Good", R"({"include": ["parts/kinds.json"],
      "objects": [{"name": "Hunter", "components": [{"type": "LoaderProbe", "fields": {"corpse": "Pup"}}]}],
      "templates": [{"name": "Pup", "from": "head", "children": [{"name": "Ear", "from": "head"}]}]})");
    auto engine = makeEngine();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Good", &error)) << error;
    const TemplateRef pup = probeOf(engine->find("Hunter"))->corpse;
    ASSERT_TRUE(pup);
    GameObject* a = engine->spawn(pup, {1, 0, 0}, kIdentity).get();
    GameObject* b = engine->spawn(pup, {2, 0, 0}, kIdentity).get();
    ASSERT_TRUE(a && b && a != b);
    // Each copy's ref leads to that copy, so refs are settled anew per spawn and not shared
    // through the template.
    EXPECT_EQ(probeOf(a)->target.get(), a);
    EXPECT_EQ(probeOf(b)->target.get(), b);
    ASSERT_EQ(a->children().size(), 1u);
    // Ear's "." is Ear itself and not the root Pup, because paths from a description start at the
    // object made from it. In a template written out without descriptions, a nested "." means the
    // template's root.
    EXPECT_EQ(probeOf(a->children()[0])->target.get(), a->children()[0]);
}
}  // namespace
