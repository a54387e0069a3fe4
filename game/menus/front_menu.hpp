// The front menu's scripts: OnMenuNotify (play, the numbered list, quit, and
// quit on the back key), bgmusic (music by "Music"), waterSound (an ambient
// source by "FX"), Buttons (a hunt's Fire and Zoom touch buttons) and
// MoreButton (the maker's page in the store).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {
class GunHandle;
}

namespace tl::game {

class OnMenuNotify : public tl::Component {
public:
    ObjectRef loadingText;  // not used

    static void describe(TypeBuilder<OnMenuNotify>& t);
    void onUpdate() override;

    void PlayGame();
    void dispMenu();
    void ExitGame();
    void onMusicClick() {}
    void onSoundClick() {}
    void playAnimSound() {}
};

class bgmusic : public tl::Component {
public:
    SoundRef bgmusicaud;
    float clipLength = 0.0f;  // not used

    static void describe(TypeBuilder<bgmusic>& t);
    void onUpdate() override;
};

class waterSound : public tl::Component {
public:
    ObjectRef source;  // the object whose AudioSource is switched

    static void describe(TypeBuilder<waterSound>& t);
    void onStart() override;
};

class Buttons : public tl::Component {
public:
    std::vector<TextureRef> btn_Textures;  // 0: normal, 1: pressed
    ObjectRef btn_GUITexture;              // the UiImage shown and hit-tested
    std::string btn_Name;                  // "Fire" or "Zoom"
    ObjectRef action;                      // the object with the gun handle (this one)

    static void describe(TypeBuilder<Buttons>& t);
    void onStart() override;
    void onUpdate() override;
    // One frame's touches, in the order the device reports them.
    void handleTouches(std::span<const Touch> touches);

private:
    void show(size_t picture);
    void act();
};

class MoreButton : public tl::Component {
public:
    TextureRef normalTexture;
    TextureRef hoverTexture;
    SoundRef btnClick;

    static void describe(TypeBuilder<MoreButton>& t);
    void onStart() override;
    void onUpdate() override;
    // What the pointer did over the picture.
    void OnMouseEnter();
    void OnMouseExit();
    void OnMouseDown();

private:
    bool over_ = false;
};

}  // namespace tl::game
