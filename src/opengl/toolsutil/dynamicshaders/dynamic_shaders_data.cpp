/*
 * Holds the two texts of a shader set and its switchable defines. The names and their switches are
 * parallel lists joined by position, so they must grow and empty together. The fragment text is
 * put together afresh on each call, so a switch changed later does not touch a program already
 * built.
 */
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_data.h"

#include "base/log.h"

void DynamicShadersData::setSources(const std::string& name, const std::string& vertexSource,
                                    const std::string& fragmentSource)
{
    m_name = name;
    m_vertex_source = vertexSource;
    m_fragment_source = fragmentSource;
}

void DynamicShadersData::setDefines(const std::vector<std::string>& names)
{
    m_defines.reserve(m_defines.size() + names.size());
    for (const std::string& name : names) {
        m_defines.push_back(name);
        m_enabled.push_back(false);
    }
}

int DynamicShadersData::indexOfDefine(const std::string& name) const
{
    for (size_t i = 0; i < m_defines.size(); ++i)
        if (m_defines[i] == name)
            return static_cast<int>(i);
    return -1;
}

void DynamicShadersData::setDefine(const std::string& name, bool enabled)
{
    const int index = indexOfDefine(name);
    // −1 must not reach the cast below, where it would become a huge index. Asking about an
    // undeclared name is milder: isDefineEnabled just answers false.
    if (index < 0)
        base::fatal("Shader set %s has no define %s", m_name.c_str(), name.c_str());
    m_enabled[static_cast<size_t>(index)] = enabled;
}

bool DynamicShadersData::isDefineEnabled(const std::string& name) const
{
    const int index = indexOfDefine(name);
    return index >= 0 && m_enabled[static_cast<size_t>(index)];
}

void DynamicShadersData::clear()
{
    m_vertex_source.clear();
    m_fragment_source.clear();
    m_defines.clear();
    m_enabled.clear();
}

std::string DynamicShadersData::getFragmentSource() const
{
    std::string prefix;
    // Lines follow declaration order: with A on, B off and C on, the text starts with "#define A"
    // and "#define C".
    for (size_t i = 0; i < m_defines.size(); ++i)
        if (m_enabled[i])
            prefix += "#define " + m_defines[i] + "\n";
    return prefix + m_fragment_source;
}
