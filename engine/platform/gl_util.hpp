// Small OpenGL helpers of the platform layer. Only what OpenGL 3.3 core and
// OpenGL ES 3.0 both have: vertex arrays, buffers, GLSL 330 / 300 es.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/mesh.hpp"

namespace tl::platform::gl {

// The first lines of every shader: the version, and precision on ES.
const char* shaderPrelude();
// Compiles and links a program from shader bodies (no version line), with
// `defines` (lines of #define) ahead of both; 0 with a reason on failure.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error, const char* defines = "");

// A mesh on the GPU: vertex array, vertex and index buffers.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GpuMesh(GpuMesh&& o) noexcept;
    GpuMesh& operator=(GpuMesh&& o) noexcept;

    // Uploads the mesh (replacing what was there); `segments`, one a vertex
    // (vertexSegments), is attribute 3 for the figure shader.
    void upload(const MeshData& mesh, std::span<const uint8_t> segments = {});
    // Uploads the pieces as one mesh, joined in order (as MeshData::append joins them).
    void upload(std::span<const MeshData> pieces);
    // Draws all its triangles (or its indices as other primitives, such as points) with the bound program.
    void draw(GLenum primitives = GL_TRIANGLES) const;
    // Draws `count` indices from index `first`.
    void draw(uint32_t first, uint32_t count) const;
    bool empty() const { return count_ == 0; }
    GLsizei indexCount() const { return count_; }
    void release();

private:
    void begin();
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, segments_ = 0;
    GLsizei count_ = 0;
};

}  // namespace tl::platform::gl
