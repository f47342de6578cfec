/*
 * Keeps two maps from output name to key: one parsed from the state file at construction, the
 * other filled by record() during the run. Freshness is judged against the first, while save()
 * writes only the second. An output must therefore be recorded even when it was current, or it
 * counts as stale and is forgotten by the next run.
 */
#include "build_state.h"

#include "base/files.h"

#include <QList>

namespace assetbuilder {

BuildState::BuildState(std::filesystem::path file)
    : m_file(std::move(file))
{
    const auto bytes = base::readFile(m_file);
    if (!bytes)
        return;
    const QByteArray text(
        reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    for (const QByteArray& line : text.split('\n')) {
        // The first space ends the key, so names may contain spaces but keys may not.
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            m_previous[QString::fromUtf8(line.mid(space + 1))] = line.left(space);
    }
}

bool BuildState::isCurrent(
    const QString& output, const QByteArray& key, const std::filesystem::path& folder) const
{
    const auto it = m_previous.find(output);
    return it != m_previous.end() && it->second == key
        && std::filesystem::exists(folder / output.toStdString());
}

void BuildState::record(const QString& output, const QByteArray& key)
{
    m_current[output] = key;
}

std::vector<QString> BuildState::staleOutputs() const
{
    std::vector<QString> stale;
    for (const auto& [output, key] : m_previous)
        if (!m_current.contains(output))
            stale.push_back(output);
    return stale;
}

bool BuildState::save() const
{
    QByteArray text;
    for (const auto& [output, key] : m_current)
        text += key + ' ' + output.toUtf8() + '\n';
    return !base::writeFileAtomically(
        m_file, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

} // namespace assetbuilder
