// The look of a scene: sky, fog, sun and ground colours, chosen by the
// scene's settings {"look": "day" | "night" | "snow"} from the looks of
// content/settings/looks.json, which is read once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace tl {

struct Look {
    std::string name;
    Vec3 skyTop{0.0f}, skyHorizon{0.0f};  // sky gradient
    Vec3 fogColor{0.0f};                  // what far things fade to
    float fogDensity = 0.0f;              // per metre, squared-exponential fog
    Vec3 sunDirection{0.0f, 1.0f, 0.0f};  // towards the sun (or moon), unit length
    Vec3 sunColor{0.0f};                  // direct light
    Vec3 ambient{0.0f};                   // light from everywhere
    Vec3 groundLow{0.0f}, groundHigh{0.0f};  // ground colour at the bottom and top of the terrain
    Vec3 sunDisc{0.0f};                   // colour of the sun or moon in the sky
    bool snowy = false;                   // scenery wears snow
    bool stars = false;                   // in the sky
    bool nightVision = false;             // the scope's view gathers light
};

// The looks by name. "day" is the one of a scene that names none, or one there is not.
class Looks {
public:
    static constexpr const char* kDefault = "day";
    // The look of that name; the default for an unknown or empty name.
    const Look& named(std::string_view name) const;
    const std::vector<Look>& all() const { return looks_; }

    // Reads {"<name>": {every field of Look but its name}, ...}: every field
    // given, of its type, none unknown, and "day" among them; false with a
    // reason naming the look and field, `out` left as it was.
    static bool read(const Json& doc, Looks& out, std::string& error);
    // The same from a file (<content>/settings/looks.json); the reason names the file.
    static bool load(const std::filesystem::path& file, Looks& out, std::string& error);
    // Where an engine's looks are.
    static std::filesystem::path fileOf(const std::filesystem::path& contentDir);

private:
    std::vector<Look> looks_;  // "day" first
};

// What the renderer reads from a scene's settings, read once when they change.
struct SceneView {
    bool world = true;                     // false: a screen drawn by its GUI alone (the menus)
    std::string look = Looks::kDefault;
};
SceneView readSceneView(const Json& settings);

}  // namespace tl
