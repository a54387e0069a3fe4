// The sun (the moon at night) and its glow, added over the sky on a square
// round it: the glow is below half a level past its edge.
uniform mat4 uViewRotation;
uniform vec3 uSunDir;
uniform vec3 uSunRight;
uniform vec3 uSunUp;
out vec3 vDir;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    vec2 c = corners[gl_VertexID];
    vDir = uSunDir + uSunRight * c.x + uSunUp * c.y;
    gl_Position = (uViewRotation * vec4(vDir, 0.0)).xyww;
}
