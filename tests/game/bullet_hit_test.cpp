// Objects that swallow the bullets that touch them.
#include "game/hunt/bullet_hit.hpp"

#include "content_fixture.hpp"

namespace tl::game::test {
namespace {

class BulletHitTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        build(R"({ "objects": [
          { "name": "Water", "components": [ { "type": "BulletHit" } ] },
          { "name": "Rock", "components": [ { "type": "Bulletdestroy" } ] } ] })");
        // By the end of this frame the scene start has cleared hitbullet, so a value set later in
        // a test stays put.
        engine->frame();
    }
    GameObject& toucher(const std::string& tag) {
        GameObject& o = engine->createObject("Toucher");
        o.setTag(tag);
        return o;
    }
};

TEST_F(BulletHitTest, ABulletThatTouchesIsRemovedAtOnceOtherObjectsAreLeft) {
    const struct {
        const char* receiver;
        const char* tag;
        bool removed;
    } rows[] = {
        {"Water", "Bullet", true},   {"Rock", "Bullet", true},   {"Water", "Player", false},
        {"Rock", "Untagged", false}, {"Water", "bullet", false}, {"Rock", "Bullets", false},
    };
    for (const auto& r : rows) {
        // The Water and Bullet row leaves the flag true, and the Rock row after it expects false,
        // so the flag is cleared per row.
        hunt().hitbullet = false;
        GameObject& other = toucher(r.tag);
        // The ref is taken before the contact because it turns false once its object is removed.
        const ObjectRef ref = other.ref();
        for (const auto& c : obj(r.receiver).components()) c->onContact(Contact{ref, r.tag});
        EXPECT_EQ(!ref, r.removed) << r.receiver << " touched by " << r.tag;
        // Both receivers remove a bullet, but only Water raises hitbullet. The "bullet" and
        // "Bullets" rows show that the tag has to match in full, case included.
        EXPECT_EQ(hunt().hitbullet, r.removed && std::string(r.receiver) == "Water") << r.receiver << " " << r.tag;
    }
}

TEST_F(BulletHitTest, TheObjectsTagNowDecidesOverTheReportedOne) {
    GameObject& renamed = toucher("Bullet");
    obj("Rock").getComponent<Bulletdestroy>()->onContact(Contact{renamed.ref(), "Untagged"});
    EXPECT_TRUE(renamed.removed());

    GameObject& stone = toucher("Untagged");
    obj("Water").getComponent<BulletHit>()->onContact(Contact{stone.ref(), "Bullet"});
    EXPECT_FALSE(stone.removed());
    EXPECT_FALSE(hunt().hitbullet);
}

TEST_F(BulletHitTest, ABulletGoneBeforeItsReportCountsAndRemovesNothingElse) {
    // An empty ref leaves no object whose tag could be asked, so the reported tag decides. The hit
    // still counts, and the receiver must not be removed in place of the bullet that is gone.
    obj("Water").getComponent<BulletHit>()->onContact(Contact{ObjectRef{}, "Bullet"});
    EXPECT_TRUE(hunt().hitbullet);
    EXPECT_NE(engine->find("Water"), nullptr);
    EXPECT_FALSE(obj("Water").removed());
}

TEST_F(BulletHitTest, TheSceneStartingClearsTheFlag) {
    hunt().hitbullet = true;
    build(R"({ "objects": [ { "name": "Pond", "components": [ { "type": "BulletHit" } ] } ] })");
    engine->frame();
    EXPECT_FALSE(hunt().hitbullet);
}

}  // namespace
}  // namespace tl::game::test
