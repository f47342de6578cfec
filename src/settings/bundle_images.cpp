/*
 * Finds a bundle picture by trying file names from the most specific to the plainest, and keeps
 * the outcome in a map shared by all callers. The device's two flags decide which names are tried
 * and are also part of the map's key, so results for different devices never mix. The map has no
 * lock, so calls must stay on one thread.
 */
#include "settings/bundle_images.h"

#include "base/log.h"
#include "resources/bundle.h"
#include "settings/sys_info.h"

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace settings {

namespace {

using Key = std::tuple<std::string, bool, bool>;

std::map<Key, ui::Image>& cache()
{
    static std::map<Key, ui::Image> images;
    return images;
}

struct Candidate {
    std::string file;
    double scale;
};

/// The files to try for `name`, best first: the tablet's own picture before
/// the shared one, and each at 2× before 1× on a retina screen
/// ("main_btn@2x~ipad.png", "main_btn~ipad.png", "main_btn@2x.png", ...).
std::vector<Candidate> candidates(std::string_view name, const PictureDevice& device)
{
    std::string stem(name);
    std::string extension = ".png";
    const size_t dot = stem.rfind('.');
    // A dot counts as the start of an extension only after the last slash and not as the first
    // character: "icons.v2/arrow" has none and becomes "icons.v2/arrow.png".
    if (dot != std::string::npos && dot > 0 && stem.find('/', dot) == std::string::npos) {
        extension = stem.substr(dot);
        stem.resize(dot);
    }
    std::vector<std::string> suffixes;
    if (device.tablet)
        suffixes.emplace_back("~ipad");
    // The empty suffix stands for the shared picture and comes last, after the tablet's own.
    suffixes.emplace_back();
    std::vector<Candidate> files;
    for (const std::string& suffix : suffixes) {
        if (device.retina)
            files.push_back({stem + "@2x" + suffix + extension, 2});
        files.push_back({stem + suffix + extension, 1});
    }
    return files;
}

}  // namespace

PictureDevice PictureDevice::current()
{
    const SysInfo& info = SysInfo::sharedInfo();
    return {info.getIsiPadDevice(), info.getIsRetinaDisplay()};
}

ui::Image imageNamed(std::string_view name) { return imageNamed(name, PictureDevice::current()); }

ui::Image imageNamed(std::string_view name, const PictureDevice& device)
{
    auto& images = cache();
    const Key key{std::string(name), device.tablet, device.retina};
    if (const auto it = images.find(key); it != images.end())
        return it->second;
    ui::Image image;
    const std::filesystem::path folder = resources::bundleDirectory();
    for (const Candidate& candidate : candidates(name, device)) {
        // With an error code the check reports an unreadable path as false instead of throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder / candidate.file, error))
            continue;
        image = ui::Image::fromFile(folder / candidate.file);
        // A file that exists but can't be read as a picture doesn't end the search; the next
        // candidate gets its turn.
        if (!image.isNull()) {
            image = image.withScale(candidate.scale);
            break;
        }
    }
    if (image.isNull())
        BRELVO_WARN("the picture %.*s is missing from the bundle", int(name.size()), name.data());
    // A null image is stored too, so a missing picture is searched and warned about once per
    // device, until forgetBundleImages empties the map.
    images.emplace(key, image);
    return image;
}

void forgetBundleImages() { cache().clear(); }

}  // namespace settings
