// brelvo-probe help-pages DIR [--scale 2]: every page of every chapter of the
// illustrated help, for the tablet and the phone, in the window's first size
// and turned, and the pages that no chapter shows; at scale 2 as a retina
// screen shows them, from the bundle's 2x pictures, the files named "@2x".

#include "help/help_maker.h"
#include "help/help_page_id.h"
#include "help/help_page_view.h"
#include "help/help_page_viewer.h"
#include "platform/harness.h"
#include "platform/localization.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "probe.h"
#include "resources/bundle.h"
#include "settings/sys_info.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace fs = std::filesystem;

struct ChapterName {
    PhotoEditorMenuType menu;
    const char* name;
};

constexpr ChapterName kChapters[] = {
    {PhotoEditorMenuType::KDesktop, "main"},       {PhotoEditorMenuType::KRetouch, "retouch"},
    {PhotoEditorMenuType::KClonestamp, "clone"},   {PhotoEditorMenuType::KMagicCrop, "magic-crop"},
    {PhotoEditorMenuType::KFilters, "filters"},    {PhotoEditorMenuType::KMoveMe, "move-me"},
    {PhotoEditorMenuType::KToneAndColor, "tone"},  {PhotoEditorMenuType::KTextures, "textures"},
    {PhotoEditorMenuType::KFrames, "frames"},
};

/// The pages that no chapter shows, by name.
constexpr std::pair<help::HelpPageId, const char*> kUnlistedPages[] = {{help::HelpPageId::KFilterHelpPage2, "filters-2"}};
static_assert(std::size(kUnlistedPages) == std::size(help::kPagesOutsideChapters));

struct Screen {
    const char* name;
    bool tablet;
    ui::Size size;
    /// Rendered again after the window turns to this size; empty: not turned.
    ui::Size turned;
};

constexpr Screen kScreens[] = {
    {"tablet", true, {1280, 800}, {800, 1024}},
    {"phone", false, {375, 667}, {667, 375}},
    // The phone in a window on a screen 1000 pixels high at 2x.
    {"phone-short", false, {375, 500}, {500, 375}},
};

int helpPages(std::span<char*> args)
{
    double scale = 1.0;
    if (!probe::takeScale(args, scale))
        return probe::refuse("the scale is 1 or 2");
    if (args.size() != 1)
        return probe::refuse("usage: help-pages DIR [--scale 1|2]");
    const fs::path out = args[0];
    const std::string suffix = scale > 1 ? "@2x" : "";
    // The pages name their device themselves; the screen gives the pictures' scale.
    if (scale > 1)
        SysInfo::configureShared(settings::DeviceDescription::forProfile(platform::DeviceProfile::KTablet, scale));
    std::error_code error;
    fs::create_directories(out, error);
    platform::Harness harness;
    // The texts as the program shows them.
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    int count = 0;
    for (const Screen& screen : kScreens) {
        ui::Window& window = harness.makeWindow(screen.size);
        for (const ChapterName& chapter : kChapters) {
            std::unique_ptr<help::HelpPageViewer> viewer =
                help::HelpMaker::getMenuHelp(chapter.menu, {0, 0, screen.size.width, screen.size.height}, screen.tablet);
            if (!viewer)
                return probe::refuse(std::string("no help for ") + chapter.name);
            window.resize(screen.size);
            window.rootView().addSubview(viewer->viewPointer());
            const auto shoot = [&](const char* how) {
                for (int page = 0; page < viewer->getPageNumber(); ++page) {
                    viewer->setActivePage(page);
                    harness.settle(2, 0.2);
                    const std::string name = std::string("help-") + chapter.name + "-" + std::to_string(page + 1) + "-" +
                                             screen.name + how + suffix + ".png";
                    if (!harness.saveScreenshot(out / name, scale))
                        return false;
                    ++count;
                }
                return true;
            };
            if (!shoot(""))
                return probe::refuse("cannot write to " + out.string());
            window.resize(screen.turned);
            viewer->rotateTo(screen.turned);
            harness.settle(2, 0.2);
            if (!shoot("-turned"))
                return probe::refuse("cannot write to " + out.string());
            viewer->view().removeFromSuperview();
        }
        // The pages that no chapter shows, upright and turned.
        for (const auto& [id, pageName] : kUnlistedPages) {
            window.resize(screen.size);
            auto page = std::make_shared<help::HelpPageView>(ui::Rect{{0, 0}, screen.size}, help::helpPageRows(id),
                                                             screen.tablet);
            window.rootView().addSubview(page);
            for (const auto& [size, how] : {std::pair{screen.size, ""}, std::pair{screen.turned, "-turned"}}) {
                window.resize(size);
                page->changeFrame({{0, 0}, size});
                harness.settle(2, 0.2);
                const std::string name =
                    std::string("help-unlisted-") + pageName + "-" + screen.name + how + suffix + ".png";
                if (!harness.saveScreenshot(out / name, scale))
                    return probe::refuse("cannot write to " + out.string());
                ++count;
            }
            page->removeFromSuperview();
        }
    }
    std::printf("%d help pages in %s\n", count, out.string().c_str());
    return 0;
}

BRELVO_PROBE_COMMAND("help-pages", "DIR [--scale 1|2]", helpPages);

}  // namespace
