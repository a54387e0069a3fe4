// The game's ad manager: one instance, kept across scene loads, reached
// through `singleton`. Off Android every call only writes its log line.
#pragma once

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class NewAdmob : public tl::Component {
public:
    static inline Ref<NewAdmob> singleton;
    static inline Ref<NewAdmob> Admob;

    static void describe(TypeBuilder<NewAdmob>& t);
    void onCreate() override;
    void ShowInterstitial();
};

}  // namespace tl::game
