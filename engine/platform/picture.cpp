/*
 * Reads picture descriptions from JSON into Picture values, reporting faults as text instead of
 * stopping. readPictures() picks the textures of the right kind and passes each to readPicture(),
 * which reads size, layers and caption and calls readLayer() for each layer. A layer that fails is
 * left out and the rest of the picture is kept.
 */
#include "engine/platform/picture.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace tl::platform {

namespace {

using Json = nlohmann::json;

// Reads a list made only of numbers. An empty list passes, so callers check the length themselves.
// On failure `out` may hold the numbers before the bad one.
bool numbers(const Json& j, std::vector<float>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (const Json& v : j) {
        if (!v.is_number()) return false;
        out.push_back(v.get<float>());
    }
    return true;
}

bool color(const Json& j, glm::vec4& out) {
    std::vector<float> v;
    if (!numbers(j, v) || (v.size() != 3 && v.size() != 4)) return false;
    // Three numbers are an opaque colour: alpha becomes 1 when it is not given.
    out = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    return true;
}

// A value that is missing or not a number quietly gives the fallback; unlike shapes and colours,
// it is not reported.
float number(const Json& layer, const char* key, float fallback) {
    auto it = layer.find(key);
    return it != layer.end() && it->is_number() ? it->get<float>() : fallback;
}

// The shape keys, with how many numbers each takes (0: pairs, at least `min` of them).
struct ShapeKey {
    const char* key;
    PictureLayer::Shape shape;
    size_t count;
};
constexpr ShapeKey kShapes[] = {
    {"rect", PictureLayer::Shape::Rect, 4},         {"circle", PictureLayer::Shape::Circle, 3},
    {"line", PictureLayer::Shape::Line, 0},         {"triangle", PictureLayer::Shape::Triangle, 6},
    {"picture", PictureLayer::Shape::Picture, 4},   {"text", PictureLayer::Shape::Text, 4},
};

// On failure `error` says why and `out` may be half filled, so the caller must throw it away.
bool readLayer(const Json& j, PictureLayer& out, std::string& error) {
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    const ShapeKey* found = nullptr;
    for (const ShapeKey& s : kShapes)
        if (j.contains(s.key)) {
            // Looks through the whole table even after a match, since a layer with two shape keys
            // is ambiguous and is refused.
            if (found) {
                error = std::string("both \"") + found->key + "\" and \"" + s.key + "\"";
                return false;
            }
            found = &s;
        }
    if (!found) {
        error = "no shape (rect, circle, line, triangle, picture or text)";
        return false;
    }
    out.shape = found->shape;
    // A picture or a text names what it draws; its place is "at" (as "rect" is a shape).
    const bool named = found->shape == PictureLayer::Shape::Picture || found->shape == PictureLayer::Shape::Text;
    if (named) {
        if (!j[found->key].is_string()) {
            error = std::string("\"") + found->key + "\" must be a text";
            return false;
        }
        out.name = j[found->key].get<std::string>();
        // The contains() check must come first: reading a missing key of a const JSON object with
        // [] is undefined.
        if (!j.contains("at") || !numbers(j["at"], out.points) || out.points.size() != 4) {
            error = "\"at\" must be [x, y, width, height]";
            return false;
        }
    } else if (!numbers(j[found->key], out.points) ||
               (found->count ? out.points.size() != found->count : out.points.size() < 4 || out.points.size() % 2)) {
        error = std::string("\"") + found->key + "\" has the wrong numbers";
        return false;
    }
    if (j.contains("color") && !color(j["color"], out.top)) {
        error = "bad \"color\"";
        return false;
    }
    // Copied before "top" is read, so "color" alone gives a flat fill and "top" or "bottom" then
    // changes just its own end. With "color" red and "top" white, the layer fades from white to
    // red.
    out.bottom = out.top;
    if (j.contains("top") && !color(j["top"], out.top)) {
        error = "bad \"top\"";
        return false;
    }
    if (j.contains("bottom") && !color(j["bottom"], out.bottom)) {
        error = "bad \"bottom\"";
        return false;
    }
    out.radius = number(j, "radius", 0);
    out.rim = number(j, "rim", 0);
    out.width = number(j, "width", 1);
    out.dash = number(j, "dash", 0);
    // Without its own value the gap is as long as the dash, so a dash of 6 alone gives 6 on, 6
    // off.
    out.gap = number(j, "gap", out.dash);
    out.fontSize = number(j, "size", 16);
    if (auto it = j.find("align"); it != j.end() && it->is_string()) out.align = it->get<std::string>();
    return true;
}

}  // namespace

Picture readPicture(const Json& d, std::vector<std::string>& problems) {
    Picture p;
    std::vector<float> size;
    if (d.contains("size")) {
        // A size that does not fit is reported and the picture keeps its default 100 by 100. Zero
        // is refused along with negative sizes.
        if (numbers(d["size"], size) && size.size() == 2 && size[0] > 0 && size[1] > 0)
            p.size = {size[0], size[1]};
        else
            problems.push_back("size: must be [width, height] above 0");
    }
    if (!d.contains("layers")) return p;
    if (!d["layers"].is_array()) {
        problems.push_back("layers: must be a list");
        return p;
    }
    for (size_t i = 0; i < d["layers"].size(); ++i) {
        PictureLayer layer;
        std::string error;
        if (readLayer(d["layers"][i], layer, error))
            p.layers.push_back(std::move(layer));
        else
            problems.push_back("layers[" + std::to_string(i) + "]: " + error);
    }
    // By default a picture counts as carrying a caption when one of its accepted layers is a text.
    // An explicit true or false below overrides that, and anything else is reported and leaves
    // this default.
    p.caption = std::any_of(p.layers.begin(), p.layers.end(),
                            [](const PictureLayer& l) { return l.shape == PictureLayer::Shape::Text; });
    if (auto c = d.find("caption"); c != d.end()) {
        if (c->is_boolean())
            p.caption = c->get<bool>();
        else
            problems.push_back("caption: must be true or false");
    }
    return p;
}

// Works in two passes: all pictures are read before the names they draw are checked, because one
// may refer to another that comes later. An unknown name is only logged; its layer stays in the
// picture.
std::map<std::string, Picture, std::less<>> readPictures(const Json& assets) {
    std::map<std::string, Picture, std::less<>> out;
    auto it = assets.is_object() ? assets.find("textures") : assets.end();
    // Assets without a "textures" object give an empty map and no log line.
    if (!assets.is_object() || it == assets.end() || !it->is_object()) return out;
    for (auto e = it->begin(); e != it->end(); ++e) {
        if (!e->is_object() || e->value("kind", std::string()) != "picture") continue;
        std::vector<std::string> problems;
        out.emplace(e.key(), readPicture(*e, problems));
        for (const std::string& p : problems) log::line("assets.json: texture \"" + e.key() + "\" " + p);
    }
    // A picture inside a picture must name one.
    for (const auto& [name, picture] : out)
        for (const PictureLayer& l : picture.layers)
            if (l.shape == PictureLayer::Shape::Picture && !out.count(l.name))
                log::line("assets.json: texture \"" + name + "\" draws an unknown picture \"" + l.name + "\"");
    return out;
}

}  // namespace tl::platform
