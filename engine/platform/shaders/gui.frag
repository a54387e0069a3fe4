// One body, built once per kind of quad (PLATE, TEXT, RING or FLAT defined): a
// software rasteriser runs every branch of a shader for every pixel, so each
// pixel pays only for its own kind.
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
#if defined(PLATE)
    // Signed distance to a rounded rectangle, one pixel of smoothing;
    // modes from 10 up keep only a rim of (mode - 10) pixels inside the edge.
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 9.5) a *= clamp(0.5 + d + (vShape.w - 10.0), 0.0, 1.0);
#elif defined(TEXT)
    float a = dot(texture(uAtlas, vLocal).rg, vShape.xy);  // the glyph (red) or its outline (green)
#elif defined(FLAT)
    float a = 1.0;
#else
    float r = length(vLocal);
    float a = max(clamp(r - vShape.z + 0.5, 0.0, 1.0), smoothstep(vShape.z * 0.72, vShape.z, r) * 0.7);
#endif
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
