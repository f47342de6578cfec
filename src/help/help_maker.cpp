/*
 * Turns a menu into a viewer of help pages: a table gives the page ids for tablet or phone, each
 * id is resolved to its drawing rows, and each set of rows becomes a page view. HelpChapter builds
 * its pages in the constructor, and HelpMaker then moves them one by one into a viewer. A menu
 * missing from the table gives an empty id list, hence a chapter of no pages and finally a null
 * viewer.
 */
#include "help/help_maker.h"

#include "help/help_page_view.h"
#include "help/help_page_viewer.h"
#include "settings/sys_info.h"

namespace help {

namespace {

using P = HelpPageId;

// The order of each list is the order of display. The two can differ: Clone Stamp has a third page
// on the phone, and Move Me puts page 4 before page 3 there.
struct ChapterSpec {
    PhotoEditorMenuType menu;
    std::vector<HelpPageId> tablet;
    std::vector<HelpPageId> phone;
};

const std::vector<ChapterSpec>& chapters()
{
    // Built on the first call and kept from then on, so the returned reference stays valid for
    // callers.
    static const std::vector<ChapterSpec> table = {
        {PhotoEditorMenuType::KDesktop, {P::KMainHelpPage1}, {P::KMainHelpPage1}},
        {PhotoEditorMenuType::KRetouch, {P::KRetouchHelpPage0, P::KRetouchHelpPage1},
         {P::KRetouchHelpPage0, P::KRetouchHelpPage1}},
        {PhotoEditorMenuType::KClonestamp, {P::KCloneStampHelpPage0, P::KCloneStampHelpPage1},
         {P::KCloneStampHelpPage0, P::KCloneStampHelpPage1, P::KCloneStampHelpPage2}},
        {PhotoEditorMenuType::KMagicCrop, {P::KMagicCropHelpPage0, P::KMagicCropHelpPage1, P::KMagicCropHelpPage2},
         {P::KMagicCropHelpPage0, P::KMagicCropHelpPage1, P::KMagicCropHelpPage2}},
        {PhotoEditorMenuType::KFilters, {P::KFilterHelpPage1, P::KFilterHelpPage3, P::KFilterHelpPage4},
         {P::KFilterHelpPage1, P::KFilterHelpPage3, P::KFilterHelpPage4}},
        {PhotoEditorMenuType::KMoveMe,
         {P::KMoveMeHelpPage0, P::KMoveMeHelpPage1, P::KMoveMeHelpPage2, P::KMoveMeHelpPage3},
         {P::KMoveMeHelpPage0, P::KMoveMeHelpPage1, P::KMoveMeHelpPage2, P::KMoveMeHelpPage4, P::KMoveMeHelpPage3}},
        {PhotoEditorMenuType::KToneAndColor, {P::KAdjustHelpPage1}, {P::KAdjustHelpPage1}},
        {PhotoEditorMenuType::KTextures,
         {P::KTextureHelpPage1, P::KTextureHelpPage2, P::KTextureHelpPage3, P::KTextureHelpPage4},
         {P::KTextureHelpPage1, P::KTextureHelpPage2, P::KTextureHelpPage3, P::KTextureHelpPage4}},
        {PhotoEditorMenuType::KFrames, {P::KFramesHelpPage1, P::KFramesHelpPage2},
         {P::KFramesHelpPage1, P::KFramesHelpPage2}},
    };
    return table;
}

}  // namespace

std::span<const HelpRow> helpPageRows(HelpPageId page)
{
    // The first table with a non-empty answer wins, so an id present in two tables would take its
    // rows from the earlier one.
    for (auto rows : {mainAndToneHelpRows, retouchAndCloneHelpRows, cropAndMoveHelpRows, effectsHelpRows})
        if (const std::span<const HelpRow> found = rows(page); !found.empty())
            return found;
    return {};
}

std::vector<HelpPageId> HelpChapter::pagesOf(PhotoEditorMenuType menu, bool tablet)
{
    for (const ChapterSpec& chapter : chapters())
        if (chapter.menu == menu)
            return tablet ? chapter.tablet : chapter.phone;
    return {};
}

HelpChapter::HelpChapter(PhotoEditorMenuType menu, const ui::Rect& frame, bool tablet)
{
    for (const HelpPageId id : pagesOf(menu, tablet))
        m_pages.push_back(std::make_shared<HelpPageView>(frame, helpPageRows(id), tablet));
}

std::shared_ptr<HelpPageView> HelpChapter::getPageById(int index) const
{
    // The range is checked before the cast, which would turn -1 into a huge index. With two pages,
    // 0 and 1 give a page, -1 and 2 give null.
    return index >= 0 && index < getPageNumber() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

std::unique_ptr<HelpPageViewer> HelpMaker::getMenuHelp(PhotoEditorMenuType menu, const ui::Rect& frame)
{
    return getMenuHelp(menu, frame, DeviceType::getDeviceObject().isIPad());
}

std::unique_ptr<HelpPageViewer> HelpMaker::getMenuHelp(PhotoEditorMenuType menu, const ui::Rect& frame, bool tablet)
{
    // Pages get the frame's size but a zero origin, as the viewer takes the position: {100, 50,
    // 800, 600} gives pages of {0, 0, 800, 600}.
    const HelpChapter chapter(menu, {0, 0, frame.width, frame.height}, tablet);
    if (chapter.getPageNumber() == 0)
        return nullptr;
    auto viewer = std::make_unique<HelpPageViewer>(frame);
    for (int i = 0; i < chapter.getPageNumber(); ++i)
        viewer->addViewPage(chapter.getPageById(i));
    viewer->view().setAlpha(1);
    return viewer;
}

}  // namespace help
