// The game's hit receivers. The kit calls OnHit for each bullet ray that meets
// the shape of their object. Hit_Body publishes the struck object's name in
// the engine's hunt state (`HuntState::hitName`) for the animals, which die when it equals the name of their own body; Hit_Head
// keeps its hit for the animals that tell head shots apart; Hit_Normal only
// plays the impact.
#pragma once

#include <string>

#include "kit/hit_receiver.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class Hit_Body : public kit::HitReceiver {
public:
    bool bodyshoot = false;               // this receiver was hit
    std::string bodyname;                 // the object this receiver last reported hit

    static void describe(TypeBuilder<Hit_Body>& t);
    // Clears this receiver and the published name, so every hunt starts with none.
    void onStart() override;
    // Publishes the struck object's name, plays the impact, then the kit's own handling.
    void OnHit(const RaycastHit& hit, GameObject& bullet) override;
};

class Hit_Head : public kit::HitReceiver {
public:
    std::string headname;
    bool headshoot = false;

    static void describe(TypeBuilder<Hit_Head>& t);
    void onStart() override;
    // Keeps the hit in this receiver only; publishes nothing to the hunt.
    void OnHit(const RaycastHit& hit, GameObject& bullet) override;
};

class Hit_Normal : public kit::HitReceiver {
public:
    static void describe(TypeBuilder<Hit_Normal>& t);
    // The impact sound, then the kit's own handling.
    void OnHit(const RaycastHit& hit, GameObject& bullet) override;
};

// The name of the object that carries the shape a ray met. `fallback` is the
// receiver's own object, for a record that has lost both shape and object.
std::string struckName(const RaycastHit& hit, const GameObject& fallback);

}  // namespace tl::game
