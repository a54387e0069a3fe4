// The disc and its glow, from how near a pixel's direction is to the sun's.
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunDisc;
out vec4 fragColor;
void main() {
    float s = dot(normalize(vDir), uSunDir);
    float s3 = max(s, 0.0) * max(s, 0.0) * max(s, 0.0), s48 = s3 * s3;
    s48 *= s48;
    s48 *= s48;
    s48 *= s48;  // s to the 48th, by squaring
    fragColor = vec4(uSunDisc * (smoothstep(0.9988, 0.9993, s) + 0.2 * s48), 1.0);
}
