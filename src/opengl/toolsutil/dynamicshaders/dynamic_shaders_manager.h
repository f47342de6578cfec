#pragma once

#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_data.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

/// The key of one program variant: the source set's name and every define
/// of that set with its switch. Equal when the names match and the pairs
/// match in order.
class DynamicShaderProgramState {
public:
    using Define = std::pair<std::string, bool>;

    DynamicShaderProgramState() = default;
    DynamicShaderProgramState(std::string name, std::vector<Define> defines);

    std::string getName() const { return m_name; }
    const std::vector<Define>& getDefines() const { return m_defines; }
    const Define& getDefine(size_t index) const { return m_defines[index]; }

    bool operator==(const DynamicShaderProgramState& other) const;
    bool operator!=(const DynamicShaderProgramState& other) const { return !(*this == other); }

private:
    friend class DynamicShadersManager;
    std::vector<Define> m_defines;
    std::string m_name;
};

/// A program handle with the variant it was built for.
class ShaderProgramWithState : public ShaderProgram {
public:
    ShaderProgramWithState() = default;
    const DynamicShaderProgramState& state() const { return m_state; }
    void setState(const DynamicShaderProgramState& state) { m_state = state; }

private:
    DynamicShaderProgramState m_state;
};

/// A bounded cache of program variants built from registered source sets.
/// Owners register sets, then per draw call `setState` and `getProgram`;
/// drawers read the result with `getCurrentProgram`. When full, the cache
/// drops the oldest built program (build order, not use order), and a set
/// whose last program went is forgotten until registered again.
///
/// No locking of its own: used on the GL thread under `GLLock`.
class DynamicShadersManager {
public:
    DynamicShadersManager() = default;
    ~DynamicShadersManager();
    DynamicShadersManager(const DynamicShadersManager&) = delete;
    DynamicShadersManager& operator=(const DynamicShadersManager&) = delete;

    /// Set once, before the first program is asked for.
    void setCapacity(int count) { m_capacity = count; }
    int capacity() const { return m_capacity; }
    /// Registers a copy of the set; callers check `hasData` first.
    void addData(const DynamicShadersData& data);
    bool hasData(const std::string& name) const;
    /// The set named by the last requested state, or "".
    std::string getCurrentDataName() const;
    void setState(const DynamicShaderProgramState& state);
    /// The program of the requested state: the current one, a cached one, or
    /// a newly built one. A state naming no registered set is a programmer
    /// error ("Failed shader data id").
    ShaderProgramWithState getProgram();
    ShaderProgramWithState getCurrentProgram() const { return m_current; }
    size_t cachedProgramCount() const { return m_programs.size(); }

private:
    int findData(const std::string& name) const;
    void normaliseRequest();
    void evictOldest();

    std::vector<DynamicShadersData> m_data_sets;
    int m_selected = -1;
    std::deque<ShaderProgramWithState> m_programs;
    ShaderProgramWithState m_current;
    int m_capacity = 1;
    DynamicShaderProgramState m_requested;
};
