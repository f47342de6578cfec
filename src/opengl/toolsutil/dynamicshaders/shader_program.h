#pragma once

#include "opengl/photoeditor/ref_ptr.h"

#include <GLES2/gl2.h>

#include <string>

/// A source provider: the texts of one program and the name of the set they
/// come from.
class ShaderData {
public:
    virtual ~ShaderData() = default;
    virtual std::string getVertexSource() const = 0;
    virtual std::string getFragmentSource() const = 0;
    virtual std::string getName() const = 0;
};

/// Links a provider's two texts. Shipped sources always compile: a failure
/// ends the process with the GL info log (see `MyGL::linkProgram`).
GLuint linkShaderData(const ShaderData* data);

/// The holder of one linked program; deletes it when it goes.
class ShaderProgramId {
public:
    ShaderProgramId(GLuint programId, std::string name);
    ~ShaderProgramId();
    ShaderProgramId(const ShaderProgramId&) = delete;
    ShaderProgramId& operator=(const ShaderProgramId&) = delete;

    GLuint getProgramId() const { return m_id; }
    const std::string& name() const { return m_name; }

private:
    GLuint m_id;
    std::string m_name;
};

/// A shared handle of one linked dynamic program: copies share the program,
/// and the last copy to go deletes it. Used under `GLLock` on the GL thread.
class ShaderProgram {
public:
    ShaderProgram() = default;
    virtual ~ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = default;
    ShaderProgram& operator=(const ShaderProgram&) = default;

    /// Links the provider's texts into a new program, letting go of the old one.
    virtual void build(const ShaderData* data);
    /// glUseProgram with the program; needs a built program.
    void use() const;
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;

    bool isBuilt() const { return static_cast<bool>(m_program_id); }
    /// 0 for an empty handle.
    GLuint programId() const { return m_program_id ? m_program_id->getProgramId() : 0; }
    /// Handles sharing the program (0 for an empty handle).
    int useCount() const { return m_program_id.useCount(); }

private:
    ref_ptr<ShaderProgramId> m_program_id;
};
