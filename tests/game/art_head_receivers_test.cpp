// The drawn head keeps to its head receiver, or to the body's where there is
// none: a hunter who aims at the head he sees hits the animal. Each species as the content builds it (its receivers,
// its clips), each clip that moves the neck sampled over whole cycles.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "engine/animation/animation.hpp"
#include "engine/render/model.hpp"
#include "game/art/art.hpp"
#include "game/hunt/hit_receivers.hpp"

namespace tl::game::test {
namespace {

constexpr float kSampleEvery = 0.02f, kSampleFor = 14.0f;  // seconds: two grazes, many strides and attacks

struct Species {
    const char* description;  // of content/parts/animals.json
    const char* mesh;
};
const Species kSpecies[] = {{"stag_body", "stag"}, {"wolf_body", "wolf"}, {"rabbit_body", "rabbit"},
                            {"boar_body", "boar"}, {"lion", "lion"},      {"snow_bear", "bear"}};

// A head receiver's shape in the animal's space (the animal at the origin, unturned).
struct Receiver {
    std::string shape;
    Vec3 centre;
    Vec3 half;  // a box's half size; a sphere's radius in x
    bool holds(const Vec3& p) const {
        if (shape == "sphere") return glm::length(p - centre) <= half.x;
        const Vec3 d = glm::abs(p - centre);
        return d.x <= half.x && d.y <= half.y && d.z <= half.z;
    }
};

class HeadReceivers : public ContentTest {
protected:
    // One animal of each species at the origin, built from the shipped
    // descriptions, with the points and the player their controllers ask for.
    void SetUp() override {
        ContentTest::SetUp();
        registerGameContent(*engine);
        std::string objects, points;
        for (const Species& s : kSpecies) {
            objects += R"({"name": ")" + std::string(s.mesh) + R"(", "from": ")" + s.description + R"("}, )";
            for (const char* p : {"p1", "p2", "p3", "p4", "a1", "a2"})
                points += std::string(points.empty() ? "" : ", ") + R"({"name": ")" + s.mesh + "_" + p + R"("})";
        }
        build(R"({"include": ["parts/animals.json"], "objects": [)" + objects +
              R"({"name": "Player"}, {"name": "AnimalPoints", "children": [)" + points + "]}]}");
    }
    // Every receiver of the kind on the animal and under it.
    template <class Kind> static void receiversOf(const GameObject& o, std::vector<Receiver>& out) {
        const auto* shape = o.getComponent<Collider>();
        if (o.getComponent<Kind>() && shape) {
            const Vec3 scale = o.localScale();
            const Vec3 half = shape->shape == "sphere" ? Vec3{shape->radius * scale.x} : 0.5f * shape->size * scale;
            out.push_back({shape->shape, o.position() + o.rotation() * (scale * shape->center), half});
        }
        for (const GameObject* child : o.children()) receiversOf<Kind>(*child, out);
    }
    float heightOf(const std::string& mesh) {
        Vec3 lo, hi;
        engine->meshes().find(mesh)->bounds(lo, hi);
        return hi.y - lo.y;
    }
};

bool movesTheHead(PoseKind k) {
    // A dead figure's head lies where it fell; the hunt is over for it.
    return k == PoseKind::Walk || k == PoseKind::Run || k == PoseKind::Graze || k == PoseKind::Attack;
}

TEST_F(HeadReceivers, TheDrawnHeadsCentreStaysInsideItsReceiverInEveryPose) {
    int checked = 0;
    for (const Species& s : kSpecies) {
        SCOPED_TRACE(s.mesh);
        const GameObject& animal = obj(s.mesh);
        // Without a head receiver the body's takes a shot at the head.
        std::vector<Receiver> heads;
        receiversOf<Hit_Head>(animal, heads);
        if (heads.empty()) receiversOf<Hit_Body>(animal, heads);
        ASSERT_EQ(heads.size(), 1u) << "one receiver for the head";
        const Receiver& receiver = heads.front();
        ASSERT_TRUE(receiver.shape == "sphere" || receiver.shape == "box") << receiver.shape;
        const auto* model = animal.getComponent<Model>();
        const auto* anim = animal.getComponent<Animation>();
        const auto head = figureHead(s.mesh);
        const MeshData* mesh = engine->meshes().find(s.mesh);
        ASSERT_TRUE(model && anim && head && mesh);
        const auto neck = std::find_if(mesh->parts.begin(), mesh->parts.end(),
                                       [](const MeshPart& p) { return p.joint == Joint::Neck; });
        ASSERT_NE(neck, mesh->parts.end());
        const glm::mat4 figure = glm::scale(glm::translate(glm::mat4(1.0f), model->offset), Vec3{model->scale});
        const float height = heightOf(s.mesh);
        EXPECT_TRUE(receiver.holds(Vec3(figure * glm::vec4(head->centre, 1.0f)))) << "standing";
        for (size_t i = 0; i < anim->clips.size(); ++i) {
            const PoseKind kind = engine->poses().kindOf(s.mesh, anim->clips[i]);
            if (!movesTheHead(kind)) continue;
            SCOPED_TRACE(anim->clips[i]);
            ClipState c;
            c.name = anim->clips[i];
            c.length = i < anim->lengths.size() ? anim->lengths[i] : 1.0f;
            c.weight = 1.0f;
            c.playing = true;
            int outside = 0;
            std::ostringstream first;
            for (c.time = 0.0f; c.time < kSampleFor; c.time += kSampleEvery) {
                const Pose p = poseFor({c}, height, engine->poses(), s.mesh);
                const Vec3 at = Vec3(figure * poseMatrix(p, height) * partMatrix(p, *neck) * glm::vec4(head->centre, 1.0f));
                if (!receiver.holds(at) && outside++ == 0)
                    first << "at " << c.time << " s the head's centre is at (" << at.x << ", " << at.y << ", " << at.z
                          << "), the receiver's at (" << receiver.centre.x << ", " << receiver.centre.y << ", "
                          << receiver.centre.z << ")";
            }
            EXPECT_EQ(outside, 0) << first.str();
            ++checked;
        }
    }
    EXPECT_GE(checked, 3 * std::size(kSpecies)) << "each one's graze, walk and run at least";
}

}  // namespace
}  // namespace tl::game::test
