/*
 * Holds the fixed colour, fog and light values of the three scene looks and returns a fresh copy
 * of the one asked for. The values are given by position, so they must stay in the order of Look's
 * fields.
 */
#include "engine/platform/look.hpp"

namespace tl::platform {

// Names are compared exactly, so "Night" gives the day look.
Look lookNamed(std::string_view name) {
    if (name == "night") {
        // Moonlight bright enough, and fog thin enough, that an animal at a
        // hundred metres stands out against darker ground.
        Look night{"night",
                   {0.01f, 0.015f, 0.05f},
                   {0.05f, 0.07f, 0.15f},
                   {0.04f, 0.055f, 0.11f},
                   0.0065f,
                   glm::normalize(Vec3{-0.4f, 0.6f, 0.5f}),
                   {0.46f, 0.55f, 0.8f},
                   {0.17f, 0.19f, 0.28f},
                   {0.15f, 0.2f, 0.15f},
                   {0.23f, 0.23f, 0.21f},
                   {0.85f, 0.88f, 0.95f},
                   false};
        // The list above ends at `snowy`; these two fields have defaults and are switched on by
        // name.
        night.stars = true;
        night.nightVision = true;
        return night;
    }
    if (name == "snow")
        return Look{"snow",
                    {0.62f, 0.68f, 0.76f},
                    {0.86f, 0.88f, 0.9f},
                    {0.84f, 0.86f, 0.89f},
                    0.011f,
                    glm::normalize(Vec3{0.3f, 0.45f, 0.6f}),
                    {0.75f, 0.75f, 0.78f},
                    {0.55f, 0.57f, 0.62f},
                    {0.82f, 0.84f, 0.88f},
                    {0.95f, 0.96f, 0.98f},
                    {0.95f, 0.95f, 0.92f},
                    true};
    // The returned name is "day" whatever was asked for. The sun vector needs normalize, as its
    // raw length is about 0.9.
    return Look{"day",
                {0.22f, 0.45f, 0.82f},
                {0.66f, 0.8f, 0.93f},
                {0.68f, 0.78f, 0.86f},
                0.0055f,
                glm::normalize(Vec3{0.45f, 0.7f, 0.35f}),
                {1.0f, 0.95f, 0.84f},
                {0.36f, 0.4f, 0.45f},
                {0.26f, 0.38f, 0.14f},
                {0.45f, 0.38f, 0.24f},
                {1.0f, 0.97f, 0.85f},
                false};
}

}  // namespace tl::platform
