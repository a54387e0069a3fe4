// The GUI's quads on the GPU: one program a kind of quad, the font's atlas
// uploaded as its rows change, the painter's vertices drawn in its order.
#include <algorithm>
#include <cstddef>

#include "engine/core/log.hpp"
#include "engine/platform/gl_util.hpp"
#include "engine/platform/gui_renderer.hpp"
#include "engine/platform/shaders.hpp"

namespace tl::platform {

namespace {

// Plates, glyphs and their outlines, the scope's ring, flat fills.
const char* const kKindDefines[] = {"#define PLATE\n", "#define TEXT\n", "#define RING\n", "#define FLAT\n"};

// Which program draws a quad of this mode (see GuiVertex::shape).
int kindOf(float mode) {
    return mode < 0.5f || mode > 9.5f ? 0 : mode < 1.5f || (mode > 2.5f && mode < 3.5f) ? 1 : mode < 2.5f ? 2 : 3;
}

}  // namespace

// --- Renderer ----------------------------------------------------------------

// A power of two tall, so its coordinates scale exactly (the same texels are
// sampled as in a whole atlas), with a clear row below the last drawn one.
AtlasUpload atlasUpload(int textureRows, int drawnEnd, Font::Rows changed, int atlasSize) {
    const int end = changed.first + changed.count;
    if (end < textureRows || textureRows >= atlasSize) return {textureRows, changed};
    int rows = 64;
    while (rows <= end && rows < atlasSize) rows *= 2;
    // Taller, anew: every row drawn so far goes up again.
    return {rows, {0, std::max(end, drawnEnd)}};
}

GuiRenderer::GuiRenderer() = default;

GuiRenderer::~GuiRenderer() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (unsigned p : programs_)
        if (p) glDeleteProgram(p);
}

bool GuiRenderer::init(const std::string& fontFile, std::string& error) {
    if (!font_.load(fontFile, error)) log::line("gui: " + error + "; texts are not drawn");
    // The plates' program now, so a driver that cannot build the GUI's shader
    // says so at once; the other kinds when first drawn (start-up pays only
    // for what the first screen shows).
    if (!buildKind(0, error)) {
        error = "gui shader: " + error;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(GuiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GuiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GuiVertex, local)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GuiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GuiVertex, shape)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture is made as the first glyphs go up (draw), as tall as they need.
    return true;
}

// The glyphs in red and their outlines in green, so a text's outline and its
// glyphs are one kind of quad, one fetch a pixel, one run of draws. Only the
// rows a new glyph went to, into a texture of the atlas's top rows: a whole
// atlas is 8 MB, which a software driver clears when it is made, and a
// screen's few texts use a few rows of it.
void GuiRenderer::uploadAtlasRows() {
    const Font::Rows changed = font_.takeChangedRows();
    if (changed.count <= 0) return;
    const AtlasUpload up = atlasUpload(atlasRows_, atlasEnd_, changed, font_.atlasSize());
    if (up.textureRows != atlasRows_) {
        atlasRows_ = up.textureRows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, font_.atlasSize(), atlasRows_, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
    }
    atlasEnd_ = std::max(atlasEnd_, changed.first + changed.count);
    const Font::Rows rows = up.rows;
    const auto size = static_cast<size_t>(font_.atlasSize());
    const size_t from = static_cast<size_t>(rows.first) * size, count = static_cast<size_t>(rows.count) * size;
    const auto glyphs = font_.atlas().subspan(from, count), outlines = font_.outlineAtlas().subspan(from, count);
    atlasTexels_.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        atlasTexels_[2 * i] = glyphs[i];
        atlasTexels_[2 * i + 1] = outlines[i];
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, font_.atlasSize(), rows.count, GL_RG, GL_UNSIGNED_BYTE,
                    atlasTexels_.data());
}

bool GuiRenderer::buildKind(size_t k, std::string& error) {
    programs_[k] = gl::buildProgram(shaders::gui_vert, shaders::gui_frag, error, kKindDefines[k]);
    if (!programs_[k]) return false;
    viewportLocs_[k] = glGetUniformLocation(programs_[k], "uViewport");
    atlasLocs_[k] = glGetUniformLocation(programs_[k], "uAtlas");
    atlasRowsLocs_[k] = glGetUniformLocation(programs_[k], "uAtlasRows");
    glUseProgram(programs_[k]);
    glUniform1i(atlasLocs_[k], 0);
    return true;
}

// A kind's program, built when first asked for; false (logged once) when it cannot be.
bool GuiRenderer::haveKind(size_t k) {
    if (programs_[k]) return true;
    std::string error;
    if (kindFailed_[k] || !buildKind(k, error)) {
        if (!kindFailed_[k]) log::line("gui shader: " + error + "; those quads are not drawn");
        kindFailed_[k] = true;
        return false;
    }
    return true;
}

void GuiRenderer::warmUp() {
    for (size_t k = 0; k < programs_.size(); ++k) haveKind(k);
}

// A kind's program, bound, with the frame's viewport.
bool GuiRenderer::useKind(size_t k, int width, int height) {
    if (!haveKind(k)) return false;
    glUseProgram(programs_[k]);
    glUniform2f(viewportLocs_[k], static_cast<float>(width), static_cast<float>(height));
    if (atlasRowsLocs_[k] >= 0 && atlasRows_ > 0)
        glUniform1f(atlasRowsLocs_[k], static_cast<float>(font_.atlasSize()) / static_cast<float>(atlasRows_));
    return true;
}

void GuiRenderer::draw(const std::vector<DrawCall>& calls, int width, int height, const GuiFrameInfo& info) {
    if (!programs_[0] || width <= 0 || height <= 0) return;
    painter_.begin();
    painter_.paint(calls, static_cast<float>(width), static_cast<float>(height), info);
    const auto& v = painter_.vertices();
    lastTriangles_ = v.size() / 3;
    if (v.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    uploadAtlasRows();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GuiVertex)), v.data(), GL_STREAM_DRAW);
    // In the painter's order, a run of quads of one kind at a time.
    constexpr size_t kQuad = 6;
    for (size_t first = 0; first < v.size();) {
        const int kind = kindOf(v[first].shape.w);
        size_t end = first + kQuad;
        while (end < v.size() && kindOf(v[end].shape.w) == kind) end += kQuad;
        end = std::min(end, v.size());
        if (useKind(static_cast<size_t>(kind), width, height))
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace tl::platform
