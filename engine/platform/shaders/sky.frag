// The dome's and the stars' colour, as the corners gave it.
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
