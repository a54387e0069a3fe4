// Night vision through the scope: the frame as it was drawn, its light
// gathered and shown green, with a faint grain.
uniform sampler2D uFrame;
uniform float uGain;
uniform float uTime;
out vec4 fragColor;
void main() {
    vec3 c = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb;
    float lum = dot(c, vec3(0.3, 0.59, 0.11));
    float lit = 1.0 - exp(-lum * uGain);
    float grain = fract(sin(dot(gl_FragCoord.xy + uTime, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    lit = clamp(lit + 0.035 * grain, 0.0, 1.0);
    fragColor = vec4(vec3(0.32, 1.0, 0.42) * lit + vec3(0.02, 0.05, 0.02), 1.0);
}
