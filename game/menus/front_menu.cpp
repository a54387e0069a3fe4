/*
 * Holds small, independent components for the menus and the on-screen hunt controls; none calls
 * another. OnMenuNotify turns named operations and the back key into scene loads or quitting. The
 * two sound components follow settings in the key store, one polling each frame and the other
 * reading once at start. Buttons and MoreButton test touches against a UiImage each frame and
 * change its texture; Buttons then messages its own object, while MoreButton opens a web page.
 */
#include "game/menus/front_menu.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/core/settings.hpp"
#include "game/core/scenes.hpp"
#include "kit/gun_handle.hpp"
#include "kit/input_controller.hpp"

namespace tl::game {

namespace {
constexpr int kMusicOn = 1;
constexpr int kMusicStopped = 2;
constexpr std::string_view kFire = "Fire";
constexpr std::string_view kZoom = "Zoom";

// Null both for an unset reference and for an object without a UiImage, so callers need one test.
UiImage* pictureOf(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->getComponent<UiImage>() : nullptr;
}
}  // namespace

void OnMenuNotify::describe(TypeBuilder<OnMenuNotify>& t) {
    t.field("loadingText", &OnMenuNotify::loadingText)
        .op("PlayGame", &OnMenuNotify::PlayGame)
        .op("dispMenu", &OnMenuNotify::dispMenu)
        .op("ExitGame", &OnMenuNotify::ExitGame)
        .op("onMusicClick", &OnMenuNotify::onMusicClick)
        .op("onSoundClick", &OnMenuNotify::onSoundClick)
        .op("playAnimSound", &OnMenuNotify::playAnimSound);
}

void OnMenuNotify::onUpdate() {
    if (!engine().input().backPressed()) return;
    // Consumed before acting, so that the same press does not also count for another reader of the
    // back key.
    engine().input().consumeBack();
    ExitGame();
}

void OnMenuNotify::PlayGame() {
    // The time scale is set on the engine, not on a scene, so it is put back to normal speed
    // before the levels load.
    engine().setTimeScale(1.0f);
    log::debug("PlayGame");
    engine().loadScene(scenes::kLevels);
}

void OnMenuNotify::dispMenu() {
    log::debug("dispMenu");
    engine().loadScene(scenes::kMainmenu);
}

void OnMenuNotify::ExitGame() { engine().device().quit(); }

void bgmusic::describe(TypeBuilder<bgmusic>& t) {
    t.field("bgmusicaud", &bgmusic::bgmusicaud).field("clipLength", &bgmusic::clipLength);
}

// The piece of each group of screens: the gun locker and the shop share one,
// the animal and level screens another (a change of screen within a group
// carries it on); elsewhere the source's own clip.
std::string_view pieceFor(std::string_view scene) {
    for (std::string_view s : {scenes::kGunSelection, scenes::kGame, scenes::kMenu, scenes::kNewmenu_OLD})
        if (scene == s) return "music_locker";
    for (std::string_view s : {scenes::kAnimalSelection, scenes::kLevelSelection, scenes::kLevels, scenes::kNewmenu})
        if (scene == s) return "music_trail";
    // Empty means no piece of its own; bgmusic::onUpdate then leaves the clip's name alone.
    return {};
}

// Polls the setting, so a change takes effect by the next update without a call from the menu.
// Values other than 1 and 2 leave the source as it is.
void bgmusic::onUpdate() {
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    const int music = keys().getInt(keys::kMusic);
    // The piece is chosen only while the source is silent, so one that is playing is not swapped
    // midway, and one that has ended is started again.
    if (music == kMusicOn && !source->isPlaying()) {
        if (const std::string_view piece = pieceFor(engine().sceneName()); !piece.empty()) source->clip.name = piece;
        // Two sounds start here: bgmusicaud as a one-shot, and the source's own clip, which is the
        // one renamed above.
        source->PlayOneShot(bgmusicaud);
        source->Play();
    } else if (music == kMusicStopped) {
        source->Stop();
    }
}

void waterSound::describe(TypeBuilder<waterSound>& t) { t.field("source", &waterSound::source); }

void waterSound::onStart() {
    GameObject* o = source.get();
    // Read once at start, so a later change of the setting does not reach this source until
    // onStart runs again. Values other than 1 disable it.
    if (auto* s = o ? o->getComponent<AudioSource>() : nullptr) s->setEnabled(keys().getInt(keys::kFX) == 1);
}

void Buttons::describe(TypeBuilder<Buttons>& t) {
    t.field("btn_Textures", &Buttons::btn_Textures)
        .field("btn_GUITexture", &Buttons::btn_GUITexture)
        .field("btn_Name", &Buttons::btn_Name);
}

// The button messages its own object, so the gun handle or fire control must sit where this
// component does. Until this has run, act does nothing.
void Buttons::onStart() { action = object(); }

void Buttons::onUpdate() { handleTouches(engine().input().touches()); }

// Picture 1 is the pressed look and 0 the resting one. Without a picture no touch counts as
// inside, so nothing fires.
void Buttons::handleTouches(std::span<const Touch> touches) {
    const UiImage* picture = pictureOf(btn_GUITexture);
    for (const Touch& touch : touches) {
        const bool inside = picture && picture->hitTest(touch.position);
        if (touch.phase == TouchPhase::Began && inside) show(1);
        // Comes before the inside test on purpose: a finger that slid off the button and lifted
        // elsewhere must still release it.
        if (touch.phase == TouchPhase::Ended) show(0);
        if (!inside) continue;
        // The scope toggles: a resting finger would flicker it every frame, so it turns once per touch.
        if (btn_Name == kZoom && touch.phase != TouchPhase::Began) continue;
        // Fire gets here in every frame a touch is inside, whatever its phase, so a resting finger
        // keeps asking to fire and the pace is left to the receiver.
        act();
    }
}

// With fewer than two textures the missing look is skipped and the image keeps what it has.
void Buttons::show(size_t picture) {
    if (UiImage* image = pictureOf(btn_GUITexture); image && picture < btn_Textures.size())
        image->texture = btn_Textures[picture];
}

// A btn_Name other than "Fire" or "Zoom" sends nothing; such a button just changes its picture.
void Buttons::act() {
    GameObject* o = action.get();
    if (!o) return;
    if (btn_Name == kFire) {
        // Through the kit's fire control, which sends "Shoot" to the gun handle under the hunt's rules.
        if (auto* control = o->getComponent<kit::InputController>())
            control->fire();
        else
            o->sendMessage(kit::kShootMessage);
    } else if (btn_Name == kZoom) {
        o->sendMessage(kit::kZoomMessage);
    }
}

void MoreButton::describe(TypeBuilder<MoreButton>& t) {
    t.field("normalTexture", &MoreButton::normalTexture)
        .field("hoverTexture", &MoreButton::hoverTexture)
        .field("btnClick", &MoreButton::btnClick)
        .op("OnMouseEnter", &MoreButton::OnMouseEnter)
        .op("OnMouseExit", &MoreButton::OnMouseExit)
        .op("OnMouseDown", &MoreButton::OnMouseDown);
}

void MoreButton::onStart() {
    if (auto* image = gameObject().getComponent<UiImage>()) image->texture = normalTexture;
}

// Derives enter and exit from the pointer's position by comparing it with over_, so each handler
// runs once per crossing and not in every frame. The handlers set over_ themselves, which keeps it
// right when they are called by name.
void MoreButton::onUpdate() {
    auto* image = gameObject().getComponent<UiImage>();
    if (!image) return;
    const Input& in = engine().input();
    const bool over = image->hitTest(in.pointer());
    if (over && !over_) OnMouseEnter();
    if (!over && over_) OnMouseExit();
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began && image->hitTest(t.position)) {
            // Returns after the first hit, so two fingers landing in the same frame open the page
            // once.
            OnMouseDown();
            return;
        }
}

void MoreButton::OnMouseEnter() {
    over_ = true;
    if (auto* image = gameObject().getComponent<UiImage>()) image->texture = hoverTexture;
}

void MoreButton::OnMouseExit() {
    over_ = false;
    if (auto* image = gameObject().getComponent<UiImage>()) image->texture = normalTexture;
}

void MoreButton::OnMouseDown() {
    // The click follows kSoundfx, a different key from the kFX that waterSound reads. With sound
    // off the page still opens.
    if (keys().getInt(keys::kSoundfx) == 1)
        if (auto* source = gameObject().getComponent<AudioSource>()) source->PlayOneShot(btnClick);
    const std::string& page = gameSettings(engine()).developerPage;
    if (page.empty())
        log::line("MoreButton: no address for the developer page in the settings");
    else
        engine().device().openUrl(page);
}

}  // namespace tl::game
