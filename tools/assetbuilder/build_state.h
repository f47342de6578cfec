#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <map>

namespace assetbuilder {

/// What the last run made: for every output file, the key of the inputs it
/// was made from. An output is made again only when its key changes or the
/// file is gone, which keeps the builder incremental.
class BuildState {
public:
    explicit BuildState(std::filesystem::path file);

    /// True when `output` exists and was made from `key`.
    [[nodiscard]] bool isCurrent(
        const QString& output, const QByteArray& key, const std::filesystem::path& folder) const;
    void record(const QString& output, const QByteArray& key);

    /// Outputs of the last run that this run did not record.
    [[nodiscard]] std::vector<QString> staleOutputs() const;

    /// Keeps what this run recorded; false when the file cannot be written.
    [[nodiscard]] bool save() const;

private:
    std::filesystem::path m_file;
    std::map<QString, QByteArray> m_previous;
    std::map<QString, QByteArray> m_current;
};

} // namespace assetbuilder
