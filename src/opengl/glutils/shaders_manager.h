#pragma once

#include "resources/shader_pack.h"

#include <map>
#include <memory>
#include <string>

/// The GLSL sources of one packed set, by shader file name. A parsed source
/// is the bytes of its range in the data text followed by one zero byte.
///
/// Sources may share code: a line `#include "name"` is replaced by the text
/// of the source `name` of the same set (`resolveIncludes`), so the packed
/// files stay plain copies of the shader folder.
///
/// Not locked: filled once while the GL view sets up, read under `GLLock`.
class ShadersManager {
public:
    ShadersManager() = default;
    /// A manager filled by `parse`.
    ShadersManager(const std::string& indexText, const std::string& dataText);
    virtual ~ShadersManager() = default;

    /// Adds the entries of an index of "name start end" triples over
    /// `dataText`; a later duplicate wins. False, leaving the map alone, when
    /// either text is empty. A trailing incomplete triple is ignored. A
    /// malformed triple, or a range outside the data text, means the shipped
    /// files are damaged: "Error : failed read data" and the process stops.
    bool parse(const std::string& indexText, const std::string& dataText);
    /// A copy of the source, or "" after logging "Shader %s not found.".
    std::string getSource(const std::string& name) const;
    bool contains(const std::string& name) const;
    /// Stores `text` plus the terminating zero byte under `name`.
    void add(const std::string& name, const std::string& text);
    /// Replaces every `#include "name"` line of every source by that source
    /// (without its zero byte), recursively. False when an include names a
    /// missing source or includes itself; such lines are left in place and
    /// then fail to compile.
    bool resolveIncludes();
    size_t size() const { return m_sources.size(); }

private:
    std::map<std::string, std::string> m_sources;
};

/// The process-wide manager of the dynamic sources, created empty on first use.
ShadersManager* getDynamicShadersManager();
/// Reads a packed pair of the bundle, deciphers it and adds its sources to
/// `manager`, includes resolved. False, after a log line, when a file is missing.
bool loadPackedShaderSources(ShadersManager* manager, std::string_view dataFile, std::string_view indexFile);
/// The same for the dynamic sources' pair.
inline bool loadDynamicShaderSources(ShadersManager* manager, std::string_view dataFile, std::string_view indexFile)
{
    return loadPackedShaderSources(manager, dataFile, indexFile);
}
/// `manager->getSource(name)`.
std::string getDynamicShaderSource(ShadersManager* manager, const std::string& name);

namespace MyGL {
/// Builds the static sources manager from `staticSources` and adds
/// `dynamicSources` to the dynamic one, resolving includes in both.
std::unique_ptr<ShadersManager> createShadersManager(const resources::ShaderSourceTexts& staticSources,
                                                     const resources::ShaderSourceTexts& dynamicSources);
}  // namespace MyGL
