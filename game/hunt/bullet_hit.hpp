// Objects that swallow bullets: a bullet that touches them is removed at once.
#pragma once

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class BulletHit : public tl::Component {
public:

    static void describe(TypeBuilder<BulletHit>& t);
    void onStart() override;
    void onContact(const Contact& contact) override;
};

class Bulletdestroy : public tl::Component {
public:
    static void describe(TypeBuilder<Bulletdestroy>& t);
    void onContact(const Contact& contact) override;
};

}  // namespace tl::game
