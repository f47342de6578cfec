#pragma once

#include "opengl/toolsutil/dynamicshaders/shader_program.h"

#include <string>
#include <vector>

/// One set of dynamic sources: a vertex text, a fragment text and the
/// optional defines that switch its variants, each on or off. The fragment
/// source handed to GL starts with one "#define NAME" line per enabled define.
/// A value type, copied whole (use count included).
class DynamicShadersData : public ShaderData {
public:
    DynamicShadersData() = default;

    void setSources(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    /// Appends the names, each switched off.
    void setDefines(const std::vector<std::string>& names);
    const std::vector<std::string>& getDefines() const { return m_defines; }
    /// Position of the first define of that name, or −1.
    int indexOfDefine(const std::string& name) const;
    /// Switches a declared define on or off.
    void setDefine(const std::string& name, bool enabled);
    bool isDefineEnabled(const std::string& name) const;
    int incrementUseCount() { return ++m_use_count; }
    int decrementUseCount() { return --m_use_count; }
    int useCount() const { return m_use_count; }
    /// Empties the texts and the defines; the name and the use count stay.
    void clear();

    std::string getVertexSource() const override { return m_vertex_source; }
    std::string getFragmentSource() const override;
    std::string getName() const override { return m_name; }

private:
    int m_use_count = 0;
    std::string m_vertex_source;
    std::string m_fragment_source;
    std::string m_name;
    std::vector<std::string> m_defines;
    std::vector<bool> m_enabled;
};
