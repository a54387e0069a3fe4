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
in vec2 vGround;
uniform float uGrain;
// Value noise. A software rasteriser spends most of a frame in here, so the
// four corners are hashed together in integers: the row and the column are
// each multiplied once, then mixed by a multiply between two shifts.
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    uvec2 c = uvec2(ivec2(i)) * uvec2(0x9E3779B1u, 0x85EBCA77u);
    uvec4 h = uvec4(c.x, c.x + 0x9E3779B1u, c.x, c.x + 0x9E3779B1u) ^ uvec4(c.y, c.y, c.y + 0x85EBCA77u, c.y + 0x85EBCA77u);
    h = (h ^ (h >> 15u)) * 0x2C1B3C6Du;
    h ^= h >> 12u;
    // Under 2^24, so the signed conversion (one instruction; the unsigned one is several) gives the same value.
    vec4 v = vec4(ivec4(h >> 8u)) * (1.0 / 16777216.0);
    return mix(mix(v.x, v.y, f.x), mix(v.z, v.w, f.x), f.y);
}
#endif
void main() {
#if defined(GRAIN)
    vec3 color = vColor * (1.0 + uGrain * ((noise(vGround * 0.3) - 0.5) + 0.6 * (noise(vGround * 1.7) - 0.5)));
    fragColor = vec4(mix(uFogColor, color, vFog), 1.0);
#elif defined(PIXEL_FOG)
    fragColor = vec4(mix(uFogColor, vColor, exp(-dot(vView, vView) * uFogScale)), 1.0);
#else
    fragColor = vec4(vColor, 1.0);  // fogged at the corners
#endif
}
