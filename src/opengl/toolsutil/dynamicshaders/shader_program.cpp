/*
 * Links a provider's texts into a GL program and shares it through a counted holder that deletes
 * it with the last handle.
 */
#include "opengl/toolsutil/dynamicshaders/shader_program.h"

#include "opengl/glutils/my_gl.h"

GLuint linkShaderData(const ShaderData* data)
{
    // Named copies keep the characters alive while linkProgram reads the pointers.
    const std::string vertex = data->getVertexSource();
    const std::string fragment = data->getFragmentSource();
    return MyGL::linkProgram(vertex.c_str(), fragment.c_str());
}

ShaderProgramId::ShaderProgramId(GLuint programId, std::string name) : m_id(programId), m_name(std::move(name)) {}

ShaderProgramId::~ShaderProgramId()
{
    if (m_id != 0) {
        glDeleteProgram(m_id);
        m_id = 0;
    }
}

void ShaderProgram::build(const ShaderData* data)
{
    // The old program is released only after the new one is linked.
    const GLuint program = linkShaderData(data);
    m_program_id = ref_ptr<ShaderProgramId>(new ShaderProgramId(program, data->getName()));
}

void ShaderProgram::use() const
{
    MYGL_CHECK(glUseProgram( m_program_id->getProgramId() ));
}

// Like use and getAttribLocation, needs a built program; only programId checks for an empty
// handle.
GLint ShaderProgram::getUniformLocation(const std::string& name) const
{
    return glGetUniformLocation(m_program_id->getProgramId(), name.c_str());
}

GLint ShaderProgram::getAttribLocation(const std::string& name) const
{
    return glGetAttribLocation(m_program_id->getProgramId(), name.c_str());
}
