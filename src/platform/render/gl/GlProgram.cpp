/*
 * Compiles a vertex and a fragment source and links them into one program, which the object then
 * owns and deletes. build runs compile for both stages and links only when both gave a shader; on
 * failure it logs the driver's text and deletes what it made. The GL context must be current for
 * build and for the destructor.
 */
#include "platform/render/gl/GlProgram.h"

#include <algorithm>
#include <vector>

#include "platform/log/Log.h"

namespace {

GLuint compile(const char* name, GLenum stage, const char* source, bool desktopGl) {
    // One source for both: only the first line differs; precision statements mean nothing on the desktop.
    const char* header = desktopGl ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    // GLSL wants the #version line first, so the header goes ahead of the source, which must not
    // carry one itself.
    const char* parts[] = {header, source};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length is 0 when there is no log; one zero byte then still makes an empty string.
        std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::error(std::string("renderer: the ") + name +
                   (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_ != 0) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      bool desktopGl) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource, desktopGl);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource, desktopGl);
    // Tested only after both stages were compiled, so one build logs the errors of both.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked here; it goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(id_, length, nullptr, text.data());
        Log::error(std::string("renderer: the ") + name + " shaders do not link: " + text.data());
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}
