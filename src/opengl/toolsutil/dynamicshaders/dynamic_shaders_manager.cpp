/*
 * Turns a requested state into a linked program, reusing earlier ones where it can. setState only
 * records the request and finds its source set; getProgram then orders the defines, tries the
 * current program, then the cached ones, and builds last. Each set counts the cached programs
 * built from it, and eviction removes the set when that count falls to zero.
 */
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"

#include "base/log.h"

DynamicShaderProgramState::DynamicShaderProgramState(std::string name, std::vector<Define> defines)
    : m_defines(std::move(defines)), m_name(std::move(name))
{
}

bool DynamicShaderProgramState::operator==(const DynamicShaderProgramState& other) const
{
    return this == &other || (m_name == other.m_name && m_defines == other.m_defines);
}

// m_programs and m_current let go of their handles after this body, which can delete GL programs,
// so a GL context must still be current.
DynamicShadersManager::~DynamicShadersManager()
{
    for (DynamicShadersData& data : m_data_sets)
        data.clear();
}

void DynamicShadersManager::addData(const DynamicShadersData& data) { m_data_sets.push_back(data); }

// The first match wins, so a second set added under the same name stays hidden behind the first.
int DynamicShadersManager::findData(const std::string& name) const
{
    for (size_t i = 0; i < m_data_sets.size(); ++i)
        if (m_data_sets[i].getName() == name)
            return static_cast<int>(i);
    return -1;
}

bool DynamicShadersManager::hasData(const std::string& name) const { return findData(name) >= 0; }

std::string DynamicShadersManager::getCurrentDataName() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_data_sets.size()))
        return {};
    return m_data_sets[static_cast<size_t>(m_selected)].getName();
}

void DynamicShadersManager::setState(const DynamicShaderProgramState& state)
{
    m_requested = state;
    // An unknown name gives −1 here without an error; getProgram is where it becomes fatal.
    m_selected = findData(state.getName());
}

void DynamicShadersManager::normaliseRequest()
{
    // Puts the pairs in the order the set declares its defines, so that
    // states listing them in another order find the same program.
    const DynamicShadersData& data = m_data_sets[static_cast<size_t>(m_selected)];
    const auto& requested = m_requested.m_defines;
    if (requested.size() != data.getDefines().size())
        base::fatal("Shader state for %s lists %zu defines, the set has %zu", m_requested.m_name.c_str(),
                    requested.size(), data.getDefines().size());
    // Each pair moves to the slot of its define: for a set declaring A then B, the request (B on,
    // A off) becomes (A off, B on).
    std::vector<DynamicShaderProgramState::Define> ordered(requested.size());
    for (const auto& pair : requested) {
        const int k = data.indexOfDefine(pair.first);
        if (k < 0)
            base::fatal("Shader set %s has no define %s", data.getName().c_str(), pair.first.c_str());
        ordered[static_cast<size_t>(k)] = pair;
    }
    m_requested.m_defines = std::move(ordered);
}

void DynamicShadersManager::evictOldest()
{
    const ShaderProgramWithState& oldest = m_programs.front();
    const int set = findData(oldest.state().getName());
    if (set >= 0 && m_data_sets[static_cast<size_t>(set)].decrementUseCount() < 1)
        m_data_sets.erase(m_data_sets.begin() + set);
    // Drops only the cache's handle: a copy in m_current or with a drawer keeps the program alive.
    m_programs.pop_front();
}

ShaderProgramWithState DynamicShadersManager::getProgram()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_data_sets.size()))
        base::fatal("Failed shader data id");
    normaliseRequest();
    if (m_current.isBuilt() && m_requested == m_current.state())
        return m_current;
    // A hit does not move the entry: with capacity 2, building P and Q, asking for P again and
    // then building R still drops P.
    for (const ShaderProgramWithState& cached : m_programs)
        if (cached.state() == m_requested) {
            m_current = cached;
            return m_current;
        }

    m_selected = findData(m_requested.getName());
    if (m_selected < 0)
        base::fatal("Failed shader data id");
    DynamicShadersData& data = m_data_sets[static_cast<size_t>(m_selected)];
    // Variants share one set, whose switches still hold the last build's values, so they are set
    // before build reads the fragment text.
    for (const std::string& define : data.getDefines())
        for (const auto& [name, enabled] : m_requested.getDefines())
            if (name == define)
                data.setDefine(define, enabled);
    ShaderProgramWithState built;
    built.build(&data);
    built.setState(m_requested);
    // Counted before evicting, so a set whose only cached program is replaced by another of its
    // variants goes 1, 2, 1 and stays registered. Eviction may also erase from m_data_sets and
    // invalidate `data`, which is not used after it.
    data.incrementUseCount();
    if (static_cast<int>(m_programs.size()) >= m_capacity)
        evictOldest();
    m_current = built;
    m_programs.push_back(m_current);
    return m_current;
}
