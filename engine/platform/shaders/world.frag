// With GRAIN defined (the ground), a soft mottling so distance and movement
// can be read; GRAIN goes with the fog at the corners, not with PIXEL_FOG.
in vec3 vColor;
uniform vec3 uFogColor;
out vec4 fragColor;
#ifdef PIXEL_FOG
in vec3 vView;
uniform float uFogScale;
#endif
#ifdef GRAIN
in float vFog;
in vec4 vGrain;  // where in the grain's tile, at the two scales
uniform float uGrain;
// Value noise baked into a tile that wraps (grain.hpp): two filtered lookups
// cost a software rasteriser less than hashing the corners here.
uniform sampler2D uGrainTile;
#endif
void main() {
#if defined(GRAIN)
    // Two octaves round a half each: (a - 0.5) + 0.6 (b - 0.5).
    vec3 color = vColor * (1.0 + uGrain * (texture(uGrainTile, vGrain.xy).r + 0.6 * texture(uGrainTile, vGrain.zw).r - 0.8));
    fragColor = vec4(mix(uFogColor, color, vFog), 1.0);
#elif defined(PIXEL_FOG)
    fragColor = vec4(mix(uFogColor, vColor, exp(-dot(vView, vView) * uFogScale)), 1.0);
#else
    fragColor = vec4(vColor, 1.0);  // fogged at the corners
#endif
}
