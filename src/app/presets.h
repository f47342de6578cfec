#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace app {

/// The presets dictionary: a property list whose root is a dictionary, read
/// at launch and written back atomically at termination. The shell reads
/// "FingerMoveHint", "NewAlgorithm", "IconSize" and "ImageProportion"; the
/// sharing screens own "SocialNetworksUploadText" and "TData". A missing or
/// broken file gives an empty dictionary; a missing key reads as 0 or false.
/// Any thread.
class Presets {
public:
    Presets();
    ~Presets();

    /// The process-wide presets.
    static Presets& shared();
    /// "<config>/brelvo/save.dat".
    static std::filesystem::path defaultPath();

    /// Replaces the contents with the file's; false (leaving them empty)
    /// when it is missing or not a dictionary.
    bool load(const std::filesystem::path& path);
    /// Stores the two defaults of launch when their keys are absent.
    void addLaunchDefaults(const std::string& uploadText);
    /// Writes the whole dictionary; false when it could not be written.
    bool save(const std::filesystem::path& path) const;

    bool contains(const std::string& key) const;
    long long integer(const std::string& key) const;
    bool boolean(const std::string& key) const;
    std::string string(const std::string& key) const;
    void setInteger(const std::string& key, long long value);
    void setString(const std::string& key, const std::string& value);

private:
    struct Dictionary;
    mutable std::mutex m_mutex;
    std::unique_ptr<Dictionary> m_dictionary;
};

}  // namespace app
