#pragma once
// GlProgram: one linked shader program, compiled from the shared sources for the context at hand
// (OpenGL ES 3.0, or desktop OpenGL 3.3 core standing in for it). Internal to the GL renderer.

#include <GLES3/gl3.h>

#include <string>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with a logged error (the compiler's own words) when a stage does not compile or link.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, bool desktopGl);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};
