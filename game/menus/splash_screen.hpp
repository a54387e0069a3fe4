// The splash: its picture's colour eases towards FadedColor for SplashTimeOut
// seconds, back towards NormalColor, and 1.5 s later the next scene of the
// build order loads. LoadingImage hides a loading picture until any script
// raises `loadingstart`.
#pragma once

#include <vector>

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class SplashScreen : public tl::Component {
public:
    ObjectRef mat;                    // the splash picture (a UiImage); its colour is eased
    std::vector<float> FadedColor;    // r, g, b, a
    std::vector<float> NormalColor;   // r, g, b, a
    int SplashTimeOut = 6;            // seconds of the first phase
    float timing = 0.0f;
    bool isFade = false;

    static void describe(TypeBuilder<SplashScreen>& t);
    void onStart() override;
    void onUpdate() override;
};

class LoadingImage : public tl::Component {
public:

    static void describe(TypeBuilder<LoadingImage>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
