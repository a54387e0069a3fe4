// Screen elements: pictures, texts and buttons placed on a virtual screen
// (1024 x 768 unless the element says otherwise) and drawn in the GUI pass.
// A button calls a public operation of a component on its target object when
// pressed, and may switch objects on or off.
#pragma once

#include <string>
#include <vector>

#include "engine/gui/gui.hpp"
#include "engine/core/object.hpp"

namespace tl {

template <class T> class TypeBuilder;

// Shared placement of a screen element.
class UiElement : public Component {
public:
    Rect rect;                         // on the virtual screen
    Vec2 reference{1024.0f, 768.0f};   // size of the virtual screen
    bool visible = true;               // drawn and hit-tested
    bool front = false;                // drawn over the scene's other elements (Gui::beginFrontLayer)

    Rect virtualRect() const { return rect; }
    // Whether a screen point lies inside the element.
    bool hitTest(Vec2 screenPoint) const;

protected:
    void beginScaled() const;
    void endScaled() const;
};

// A picture on the screen; its picture can be swapped.
class UiImage : public UiElement {
public:
    TextureRef texture;
    std::vector<float> color{1.0f, 1.0f, 1.0f, 1.0f};  // tint (r, g, b, a), multiplies the picture
    bool blocksPresses = false;  // presses on it do not reach buttons under it
    static void describe(TypeBuilder<UiImage>& t);
    void onGUI() override;
};

// A text on the screen; its text can be set.
class UiText : public UiElement {
public:
    std::string text;
    StyleRef style;
    static void describe(TypeBuilder<UiText>& t);
    void onGUI() override;
};

// A button bound to an operation.
class UiButton : public UiElement {
public:
    std::string text;
    StyleRef style;
    TextureRef picture;
    ObjectRef target;          // object whose components receive `operation`
    std::string operation;     // operation name, sent as a message
    std::string argument;      // when set, the operation's one argument (text, or a whole number)
    std::vector<ObjectRef> show;  // switched on when pressed
    std::vector<ObjectRef> hide;  // switched off when pressed

    static void describe(TypeBuilder<UiButton>& t);
    void onGUI() override;
    // Does what a press does.
    void Press();

private:
    int sendWithArgument(GameObject& o) const;
};

}  // namespace tl
