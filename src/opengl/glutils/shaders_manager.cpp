/*
 * Cuts a data text into named shader sources by an index, then expands their include lines in
 * place. Parsing comes first, because an include may name a source that stands later in the index.
 * Stored sources end in a zero byte, which is taken off for expansion and put back afterwards. The
 * static and dynamic sets live in separate managers, so an include never reaches across them.
 */
#include "opengl/glutils/shaders_manager.h"

#include "base/log.h"
#include "resources/bundle.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

constexpr std::string_view kIncludeDirective = "#include";

/// Name of an `#include "name"` line, or empty.
std::string includedName(std::string_view line)
{
    // Leading blanks are allowed: for two spaces and then `#include "a.glsl"`, `at` is 2 and the
    // result is a.glsl. Without both quotes the result is empty, and the line passes as ordinary
    // text.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line.substr(at, kIncludeDirective.size()) != kIncludeDirective)
        return {};
    const size_t open = line.find('"', at + kIncludeDirective.size());
    // A missing opening quote carries over into `close`, so the single test below covers both
    // quotes.
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(line.substr(open + 1, close - open - 1));
}

// Takes off one zero byte at most, so that an included text does not put a terminator in the
// middle of the source around it.
std::string withoutTerminator(const std::string& source)
{
    if (!source.empty() && source.back() == '\0')
        return source.substr(0, source.size() - 1);
    return source;
}

}  // namespace

ShadersManager::ShadersManager(const std::string& indexText, const std::string& dataText)
{
    parse(indexText, dataText);
}

bool ShadersManager::parse(const std::string& indexText, const std::string& dataText)
{
    if (indexText.empty() || dataText.empty())
        return false;
    std::istringstream index(indexText);
    while (true) {
        std::string name;
        long long start = 0;
        long long end = 0;
        if (!(index >> name >> start >> end))
            break;
        // The range is half open: 0 and 5 take bytes 0 to 4, and `end` may equal the data size.
        // Equal bounds give an empty source.
        if (start < 0 || end < start || end > static_cast<long long>(dataText.size()))
            base::fatal("Error : failed read data");  // a range outside the data is never read
        std::string source = dataText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        source.push_back('\0');
        m_sources[name] = std::move(source);
    }
    // Running out of input sets eof, so an incomplete last triple passes. A letter where a number
    // is due stops the stream earlier, without eof.
    if (!index.eof())
        base::fatal("Error : failed read data");  // a malformed token: the shipped files are damaged
    return true;
}

std::string ShadersManager::getSource(const std::string& name) const
{
    const auto found = m_sources.find(name);
    if (found == m_sources.end()) {
        BRELVO_ERROR("Shader %s not found.", name.c_str());
        return {};
    }
    return found->second;
}

bool ShadersManager::contains(const std::string& name) const { return m_sources.count(name) != 0; }

void ShadersManager::add(const std::string& name, const std::string& text)
{
    std::string source = text;
    source.push_back('\0');
    m_sources[name] = std::move(source);
}

bool ShadersManager::resolveIncludes()
{
    bool complete = true;
    // Expands `text`, with `chain` the names being expanded around it.
    std::function<std::string(const std::string&, std::vector<std::string>&)> expand;
    expand = [&](const std::string& text, std::vector<std::string>& chain) {
        std::string out;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string name = includedName(line);
            // Only names still being expanded count. If a includes b and b includes a, the chain
            // is a, b when the second include is met, and that line stays as text.
            const bool cyclic = std::find(chain.begin(), chain.end(), name) != chain.end();
            if (name.empty() || !contains(name) || cyclic) {
                if (!name.empty()) {
                    BRELVO_ERROR("Shader include %s cannot be resolved", name.c_str());
                    complete = false;
                }
                out += line;
                out += '\n';
            } else {
                chain.push_back(name);
                out += expand(withoutTerminator(m_sources.at(name)), chain);  // ends with a newline
                // Removing the name again lets a later line include the same source once more
                // without being taken for a cycle.
                chain.pop_back();
            }
        }
        return out;
    };
    // Results go into a second map, so each expansion reads the unexpanded sources and the loop
    // does not alter the map it walks.
    std::map<std::string, std::string> resolved;
    for (const auto& [name, source] : m_sources) {
        std::vector<std::string> chain{name};
        std::string text = expand(withoutTerminator(source), chain);
        text.push_back('\0');
        resolved[name] = std::move(text);
    }
    m_sources = std::move(resolved);
    return complete;
}

ShadersManager* getDynamicShadersManager()
{
    // Built on the first call and kept until the process exits; callers share it and must not
    // delete it.
    static ShadersManager manager;
    return &manager;
}

bool loadPackedShaderSources(ShadersManager* manager, std::string_view dataFile, std::string_view indexFile)
{
    const auto texts = resources::readShaderSources(resources::bundleDirectory(), indexFile, dataFile);
    if (!texts) {
        // A string_view need not end in a zero byte, hence the explicit lengths.
        BRELVO_ERROR("The shader files %.*s are missing from %s", static_cast<int>(indexFile.size()), indexFile.data(),
                     resources::bundleDirectory().c_str());
        return false;
    }
    manager->parse(texts->index, texts->data);
    // Runs over the whole manager, so an include left over from an earlier load is tried again and
    // resolves if its source has now arrived.
    manager->resolveIncludes();
    return true;
}

std::string getDynamicShaderSource(ShadersManager* manager, const std::string& name)
{
    return manager->getSource(name);
}

namespace MyGL {

std::unique_ptr<ShadersManager> createShadersManager(const resources::ShaderSourceTexts& staticSources,
                                                     const resources::ShaderSourceTexts& dynamicSources)
{
    // The dynamic set goes into the shared manager, while the static one is returned and owned by
    // the caller.
    ShadersManager* dynamic = getDynamicShadersManager();
    dynamic->parse(dynamicSources.index, dynamicSources.data);
    dynamic->resolveIncludes();
    auto manager = std::make_unique<ShadersManager>(staticSources.index, staticSources.data);
    manager->resolveIncludes();
    return manager;
}

}  // namespace MyGL
