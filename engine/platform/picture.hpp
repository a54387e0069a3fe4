// Generated pictures: a texture of assets.json whose kind is "picture" is a
// list of shapes drawn by our own code (docs/scene_format.md, "Pictures").
// Shapes are in the picture's own units (its "size"), stretched onto the
// rectangle it is drawn in, so a picture stays sharp at any screen size.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"

namespace tl::platform {

struct PictureLayer {
    enum class Shape { Rect, Circle, Line, Triangle, Picture, Text };
    Shape shape = Shape::Rect;
    std::vector<float> points;       // rect/picture/text: x, y, w, h; circle: cx, cy, r; line, triangle: x, y pairs
    glm::vec4 top{1.0f}, bottom{1.0f};  // colour; a gradient from top to bottom when they differ
    float radius = 0;                // rect corners
    float rim = 0;                   // above 0: only an outline that wide (rect, circle)
    float width = 1;                 // line width
    float dash = 0, gap = 0;         // a dashed line
    std::string name;                // picture: the one drawn inside; text: the text
    float fontSize = 16;             // text, in picture units
    std::string align = "center";    // text
};

struct Picture {
    Vec2 size{100.0f, 100.0f};
    std::vector<PictureLayer> layers;
    // The picture carries a button's caption (a word of its own, or a symbol
    // marked "caption": true): a button with this face draws no text of its own.
    bool caption = false;
};

// Reads one picture description; a layer that does not fit is left out with
// a line in `problems` ("layers[3]: ...").
Picture readPicture(const nlohmann::json& description, std::vector<std::string>& problems);

// Every "picture" texture of assets.json, by name; faults are logged, one line each.
std::map<std::string, Picture, std::less<>> readPictures(const nlohmann::json& assets);

}  // namespace tl::platform
