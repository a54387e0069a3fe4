// The GUI's quads: screen pixels to clip space, the rest passed on.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uViewport;
#if defined(TEXT)
uniform float uAtlasRows;  // the font's atlas over the texture's height: the texture holds its top rows
#endif
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
void main() {
#if defined(TEXT)
    vLocal = vec2(aLocal.x, aLocal.y * uAtlasRows);
#else
    vLocal = aLocal;
#endif
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
