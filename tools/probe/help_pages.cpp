// brelvo-probe help-pages: every page of every chapter of the illustrated
// help, for the tablet and the phone, in the window's first size and turned,
// and the pages that no chapter shows.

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

#include <cstdio>
#include <filesystem>
#include <string>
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
};

int helpPages(std::span<char*> args)
{
    if (args.empty())
        return probe::refuse("usage: help-pages DIR");
    const fs::path out = args[0];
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
                                             screen.name + how + ".png";
                    if (!harness.saveScreenshot(out / name))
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
                const std::string name = std::string("help-unlisted-") + pageName + "-" + screen.name + how + ".png";
                if (!harness.saveScreenshot(out / name))
                    return probe::refuse("cannot write to " + out.string());
                ++count;
            }
            page->removeFromSuperview();
        }
    }
    std::printf("%d help pages in %s\n", count, out.string().c_str());
    return 0;
}

BRELVO_PROBE_COMMAND("help-pages", "DIR", helpPages);

}  // namespace
