// The sky is a dome round the view, its colour worked out at the corners (rings
// crowd the horizon, where the colour turns fastest): its pixels cost no more
// than a plain fill. The same program draws the night's stars as points.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewRotation;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform float uPoints;
uniform float uBandLow;  // the sine of the elevation the lowest ring is moved to
out vec3 vColor;
void main() {
    vec3 dir = normalize(aPosition);
    if (dir.y < 0.0) dir = vec3(normalize(dir.xz) * sqrt(1.0 - uBandLow * uBandLow), uBandLow).xzy;
    float h = dir.y;
    if (uPoints > 0.0) {
        vColor = aColor;  // a star
    } else {
        vColor = h > 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.55)) : mix(uHorizon, uFogColor, clamp(-h * 8.0, 0.0, 1.0));
    }
    gl_PointSize = uPoints;
    gl_Position = (uViewRotation * vec4(dir, 0.0)).xyww;
}
