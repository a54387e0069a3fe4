// The world's light and fog, worked out at the corners: the figures and
// scenery are flat-faced, the ground's normals turn slowly and the fog
// thickens over tens of metres, so corners give the same picture and a
// software rasteriser shades each pixel far cheaper. PIXEL_FOG keeps the fog
// per pixel for what spans hundreds of metres in a triangle (the far skirt).
// SHADE gives a shadow's darkening, unlit, to multiply the ground by.
// SEGMENTS (their number) draws a figure in one piece: each vertex is placed
// by the matrices of the segment it names (the body, a leg, the neck).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
#ifdef SEGMENTS
layout(location = 3) in uint aSegment;
uniform mat4 uSegments[SEGMENTS];
uniform mat3 uSegmentNormals[SEGMENTS];
#else
uniform mat4 uModel;
uniform mat3 uNormal;
#endif
uniform mat4 uViewProj;
uniform vec3 uTint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform float uViewLight;
out vec3 vColor;
#ifdef PIXEL_FOG
out vec3 vView;
#else
uniform vec3 uFogColor;
uniform float uFogScale;
#endif
#ifdef GRAIN
out float vFog;
out vec2 vGround;
#endif
void main() {
#ifdef SEGMENTS
    vec4 world = uSegments[aSegment] * vec4(aPosition, 1.0);
    vec3 n = normalize(uSegmentNormals[aSegment] * aNormal);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormal * aNormal);
#endif
    vec3 base = aColor * uTint;
    float diffuse = max(dot(n, uSunDir), 0.0);
    float sky = 0.6 + 0.4 * (0.5 + 0.5 * n.y);
    vec3 color = base * (uAmbient * sky + uSunColor * diffuse);
    vec3 view = world.xyz - uCamera;
    // The night scope's own lamp: it lights what faces the hunter, the standing
    // animal more than the ground seen at a glancing angle.
    if (uViewLight > 0.0) color += base * uViewLight * max(dot(n, normalize(-view)), 0.0);
#ifdef PIXEL_FOG
    vView = view;
    vColor = color;
#else
    // Fog thickens with the square of the distance: no square root needed.
    float fog = exp(-dot(view, view) * uFogScale);
#if defined(GRAIN)
    vColor = color;
    vFog = fog;
    vGround = world.xz;
#elif defined(SHADE)
    // What the ground under a shadow is multiplied by: less in the fog, where
    // the ground fades, and as the tint says (a figure high over the ground).
    vColor = mix(vec3(1.0), aColor, fog * uTint.r);
#else
    vColor = mix(uFogColor, color, fog);
#endif
#endif
    gl_Position = uViewProj * world;
}
