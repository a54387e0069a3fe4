/*
 * Builds shader programs from source bodies and keeps meshes in GL buffers, so every call that
 * reaches GL needs a current context. buildProgram compiles both stages through one helper, then
 * links them. Either upload drops the old buffers, stops there if it has no indices, and otherwise
 * lets begin make and bind new ones to fill. The index count is set last, and both draws test it
 * first, so an empty or failed mesh draws nothing.
 */
#include "engine/platform/gl_util.hpp"

#include <algorithm>
#include <cstdint>

#include <cstddef>
#include <utility>
#include <vector>

namespace tl::platform::gl {

const char* shaderPrelude() {
#ifdef TL_GLES
    // GLSL ES gives fragment shaders no default float precision, so without this line a body's
    // plain floats would not compile.
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {
GLuint compile(GLenum kind, const char* defines, const char* body, std::string& error) {
    const GLuint s = glCreateShader(kind);
    // GL joins the three strings as they are. #version has to come before any other code, so the
    // defines go second, and they must end in a newline or the body would run on from the last
    // one.
    const char* parts[] = {shaderPrelude(), defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The log length counts the closing null; at least one zeroed char keeps text.data() a
        // valid string when the log is empty.
        std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error, const char* defines) {
    const GLuint vs = compile(GL_VERTEX_SHADER, defines, vertexBody, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes with the program, so from now
    // on deleting the program frees all three.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("link: ") + text.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GpuMesh::~GpuMesh() { release(); }

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao_(std::exchange(o.vao_, 0)), vbo_(std::exchange(o.vbo_, 0)), ibo_(std::exchange(o.ibo_, 0)),
      segments_(std::exchange(o.segments_, 0)), count_(std::exchange(o.count_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    // Moving onto itself would otherwise release the buffers and then keep only zeros.
    if (this != &o) {
        release();
        vao_ = std::exchange(o.vao_, 0);
        vbo_ = std::exchange(o.vbo_, 0);
        ibo_ = std::exchange(o.ibo_, 0);
        segments_ = std::exchange(o.segments_, 0);
        count_ = std::exchange(o.count_, 0);
    }
    return *this;
}

void GpuMesh::release() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (segments_) glDeleteBuffers(1, &segments_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = ibo_ = segments_ = 0;
    count_ = 0;
}

void GpuMesh::upload(const MeshData& mesh, std::span<const uint8_t> segments) {
    release();
    if (mesh.indices.empty()) return;
    begin();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // With fewer segments than vertices a draw would read past the buffer, so attribute 3 then
    // stays disabled.
    if (!segments.empty() && segments.size() >= mesh.vertices.size()) {
        // A buffer of its own, so meshes without segments carry no byte for them.
        glGenBuffers(1, &segments_);
        // Attributes 0 to 2 keep reading vbo_, since each remembered the buffer bound when its
        // pointer was set.
        glBindBuffer(GL_ARRAY_BUFFER, segments_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(segments.size()), segments.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 1, GL_UNSIGNED_BYTE, 1, nullptr);
    }
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(mesh.indices.size());
}

void GpuMesh::upload(std::span<const MeshData> pieces) {
    release();
    size_t vertices = 0, indices = 0;
    for (const MeshData& m : pieces) vertices += m.vertices.size(), indices += m.indices.size();
    if (indices == 0) return;
    begin();
    // Written straight into the buffers, each piece's indices moved on past
    // the vertices before it: MeshData::append's mesh, without making it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(Vertex)), nullptr, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices * sizeof(uint32_t)), nullptr, GL_STATIC_DRAW);
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    auto* v = static_cast<Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices * sizeof(Vertex)), access));
    auto* i = static_cast<uint32_t*>(
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices * sizeof(uint32_t)), access));
    if (v && i) {
        // With pieces of 4 and 3 vertices, base is 4 for the second, whose index 2 becomes 6.
        uint32_t base = 0;
        for (const MeshData& m : pieces) {
            v = std::copy(m.vertices.begin(), m.vertices.end(), v);
            i = std::transform(m.indices.begin(), m.indices.end(), i, [base](uint32_t k) { return base + k; });
            base += static_cast<uint32_t>(m.vertices.size());
        }
    }
    // Unmapping reports false if the contents were lost. A false first result skips the second
    // unmap, but release then deletes both buffers, which ends any mapping.
    const bool written = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE && glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) == GL_TRUE;
    glBindVertexArray(0);
    if (!v || !i || !written) return release();  // the driver lost them: nothing drawn rather than garbage
    count_ = static_cast<GLsizei>(indices);
}

// New buffers bound to a new vertex array, with the Vertex attributes.
void GpuMesh::begin() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Bound first, because the vertex array records the index buffer and the attributes set after
    // it. It stays bound for upload to fill the buffers and unbind.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

void GpuMesh::draw(GLenum primitives) const {
    if (!count_) return;
    glBindVertexArray(vao_);
    glDrawElements(primitives, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GpuMesh::draw(uint32_t first, uint32_t count) const {
    if (!count_ || count == 0) return;
    // Cut to the indices that exist: of 36, first 30 and count 12 leave 6. The inner min stops the
    // unsigned subtraction wrapping: first 40 becomes 36, leaving 0.
    count = std::min(count, static_cast<uint32_t>(count_) - std::min(first, static_cast<uint32_t>(count_)));
    if (count == 0) return;
    glBindVertexArray(vao_);
    // The last argument is an offset in bytes, so first 30 starts at byte 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    glBindVertexArray(0);
}

}  // namespace tl::platform::gl
