#include "menus/textures_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/gl_textures_panel.h"
#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

/// The tool's side: the real list of textures, and what the menu asked.
class FakeTexturesTool final : public PhotoEditorToolGLMenuInterface {
public:
    FakeTexturesTool()
    {
        const std::vector<std::uint8_t> text = readBundleFile("TexturesList.txt");
        list = ToolDescriptionList(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()) - 1);
    }
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &list.items; }
    void selectItem(int index) override { selected.push_back(index); }
    void applyItem() override { ++applied; }
    void selectCategory(bool showTexture) override { showing = showTexture; }
    float value(int item, const char* key) { return list.items[static_cast<size_t>(item)].parameters.get(key).value[0]; }

    ToolDescriptionList list;
    std::vector<int> selected;
    int applied = 0;
    bool showing = true;
};

}  // namespace

class TexturesMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        m_editor.ui = &m_host;
        // The list names its icons through the resource manager, which needs the bundle first.
        m_texturesTool = std::make_unique<FakeTexturesTool>();
        m_menu = useFactoryMenu<TexturesPhotoEditorGLMenu>(PhotoEditorMenuType::KTextures, m_texturesTool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Textures menu for type 10";
    }

    /// A category chosen as a click on its button does.
    void choose(int item)
    {
        GLSimpleElement* button = m_menu->getCategories()->getElement(item);
        ASSERT_NE(button, nullptr);
        button->notify(GLElementEvent::KClick, 0, 0);
        run(0.4);
    }
    GLSimpleElement* control(const char* name)
    {
        GLMenuTab* tab = m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab);
        return tab ? tab->findElement(name) : nullptr;
    }
    void click(const char* name)
    {
        GLSimpleElement* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        c->notify(GLElementEvent::KClick, 0, 0);
    }

    LoggingHost m_host;
    FakeTexturesTool& tool() { return *m_texturesTool; }

    std::unique_ptr<FakeTexturesTool> m_texturesTool;
    TexturesPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(TexturesMenu, ACategoryWithControlsShowsThePreferencesAndNoTextureHidesThem)
{
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 0);
    ASSERT_EQ(m_menu->getCategories()->getSelectableCount(), 11);
    choose(4);
    ASSERT_FALSE(tool().selected.empty());
    EXPECT_EQ(tool().selected.back(), 4);
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 255);
    for (const char* name : {"Textures", "Flip Vertically", "Flip Horizontally", "Rotate Left", "Rotate Right", "Color",
                             "Vignette", "Lightness"})
        EXPECT_NE(control(name), nullptr) << name;
    EXPECT_EQ(control("Texture N"), nullptr) << "hidden parameters have no control";
    auto* tab = dynamic_cast<GLMenuTabImpl*>(m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->tabElement().getName(), "GeneralTab") << "the elements manager made the tab";
    EXPECT_EQ(tab->normalIcon().resourceIndex, 3768);
    choose(0);
    EXPECT_EQ(tool().selected.back(), 0);
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 0);
}

TEST_F(TexturesMenu, FlipsToggleAndQuarterTurnsWrap)
{
    choose(2);
    auto* item = &tool().list.items[2];
    item->parameters.get("5").value[0] = 3;
    click("Rotate Left");
    EXPECT_EQ(tool().value(2, "5"), 0.0f);
    click("Rotate Left");
    EXPECT_EQ(tool().value(2, "5"), 1.0f);
    item->parameters.get("5").value[0] = 0;
    click("Rotate Right");
    EXPECT_EQ(tool().value(2, "5"), 3.0f);
    EXPECT_EQ(tool().value(2, "19"), 0.0f) << "the turn buttons keep no state";
    const float before = tool().value(2, "4");
    click("Flip Horizontally");
    EXPECT_NE(tool().value(2, "4"), before);
    click("Flip Horizontally");
    EXPECT_EQ(tool().value(2, "4"), before);
    EXPECT_GE(tool().applied, 5) << "every command is committed";
}

TEST_F(TexturesMenu, TheShellsChoiceSetsTheTextureNumberAndTheColourStartsAtAQuarter)
{
    choose(10);
    const int applied = tool().applied;
    m_menu->performAction(static_cast<int>(A::KSelectTexture), 7.9, 0);
    EXPECT_EQ(tool().value(10, "2"), 7.0f);
    EXPECT_EQ(tool().selected.back(), 10);
    EXPECT_EQ(tool().applied, applied + 1);

    m_menu->getSaturationSlider()->setValue(0.0);
    click("Color");
    EXPECT_DOUBLE_EQ(m_menu->getSaturationSlider()->getValueAt(0), 0.25);
    EXPECT_FLOAT_EQ(tool().value(10, "7"), 0.25f);
    m_menu->getSaturationSlider()->setValue(0.6);
    click("Color");
    EXPECT_DOUBLE_EQ(m_menu->getSaturationSlider()->getValueAt(0), 0.6) << "a set saturation stays";
}

TEST_F(TexturesMenu, HoldingTheChosenCategoryShowsThePhotoWithoutTheTexture)
{
    choose(3);
    GLSimpleElement* button = m_menu->getCategories()->getElement(3);
    button->notify(GLElementEvent::KTouchDown, 0, 0);
    EXPECT_FALSE(tool().showing);
    button->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_TRUE(tool().showing);
}

TEST_F(TexturesMenu, TheTexturesPanelTellsTheShellOnlyWhatChanges)
{
    GLTexturesPanel* panel = m_menu->getTexturesPanel();
    ASSERT_NE(panel, nullptr);
    m_host.sent.clear();
    panel->setSelectedIndex(panel->getSelectedIndex());
    panel->setSelectedIndex(5);
    EXPECT_EQ(m_host.count(A::KShowTextureList), 0) << "nothing while closed";
    panel->open();
    run(0.4);
    ASSERT_EQ(m_host.count(A::KShowTextureList), 1);
    EXPECT_EQ(std::find_if(m_host.sent.begin(), m_host.sent.end(),
                           [](const Sent& s) { return s.id == A::KShowTextureList; })->a,
              5.0);
    panel->getMenu()->dim();
    EXPECT_EQ(m_host.count(A::KHideTextureList), 1);
    panel->getMenu()->undim();
    EXPECT_EQ(m_host.count(A::KShowTextureList), 2);
    panel->close();
    run(0.4);
    EXPECT_EQ(m_host.count(A::KHideTextureList), 2);
    panel->getMenu()->dim();
    EXPECT_EQ(m_host.count(A::KHideTextureList), 2) << "dimming a closed panel says nothing";
}

/// The same menu laid out for a phone, whose screen has no room for the
/// category arc's picture beside an open panel when it lies on its side.
class TexturesMenuOnAPhone : public TexturesMenu {
protected:
    void SetUp() override
    {
        m_host.answers[A::KIsTablet] = 0.0;
        m_host.answers[A::KIsPhone] = 1.0;
        TexturesMenu::SetUp();
    }
    /// The category picture's share of its full strength once its fade has run.
    float shownPicture()
    {
        run(0.6);
        return m_menu->getCategories()->getPreviewFade();
    }
    void report(A action, double kind, bool opened) { m_menu->performAction(static_cast<int>(action), kind, opened); }
    /// A category clicked on the arc, whose button then shows its picture.
    void chooseOnTheArc(int item)
    {
        choose(item);
        m_menu->getCategories()->onMenuEvent(GLMenuEvent::KElementClicked, 0, item);
        ASSERT_NE(m_menu->getCategories()->getPreviewedElement(), nullptr);
    }
};

TEST_F(TexturesMenuOnAPhone, APanelOnALandscapeScreenHidesTheCategoryPictureUntilItCloses)
{
    chooseOnTheArc(4);
    ASSERT_FLOAT_EQ(shownPicture(), 1.0f);
    report(A::KShowHideHistory, 5, true);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f) << "a mask panel opened";
    report(A::KShowHideHistory, 5, false);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "and closed again";

    // A panel that closes just after another opened keeps the picture away.
    report(A::KShowHideHistory, 14, true);
    report(A::KShowHideHistory, 6, false);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f);
    // The arc's reports: a shown arc shows the picture at once.
    report(A::KGLMenuVisibilityChanged, 2, true);
    EXPECT_FLOAT_EQ(m_menu->getCategories()->getPreviewFade(), 1.0f);

    // The textures list's panel hides it too.
    click("Textures");
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f);
}

TEST_F(TexturesMenuOnAPhone, TurningTheScreenShowsThePictureUnlessAPanelStaysOpenOverIt)
{
    chooseOnTheArc(4);
    m_editor.width = 414;
    m_editor.height = 736;
    report(A::KShowHideHistory, 5, true);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "upright there is room";
    click("Textures");
    ASSERT_TRUE(m_menu->getTexturesPanel()->isOpened());
    report(A::KSetRotationInProgress, 1, 0);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f) << "the panel stays open over the turning screen";
    m_editor.width = 736;
    m_editor.height = 414;
    report(A::KSetRotationInProgress, 1, 0);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "turned upright again";
}

TEST_F(TexturesMenu, ATabletKeepsTheCategoryPictureBesideItsPanels)
{
    choose(4);
    m_menu->getCategories()->onMenuEvent(GLMenuEvent::KElementClicked, 0, 4);
    m_menu->performAction(static_cast<int>(A::KShowHideHistory), 5, 1);
    click("Textures");
    run(0.6);
    EXPECT_FLOAT_EQ(m_menu->getCategories()->getPreviewFade(), 1.0f);
}

TEST_F(TexturesMenu, AnApplyBringsBackTheWholeImageTabIcon)
{
    auto* modes = dynamic_cast<GLMenuTabImpl*>(m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kModesTab));
    ASSERT_NE(modes, nullptr);
    modes->setIcons(picture("tab_icon_linear"), picture("tab_icon_linear_highlighted"));
    m_menu->performAction(static_cast<int>(A::KApplyFinished), 0, 0);
    EXPECT_EQ(modes->normalIcon().resourceIndex, picture("tab_icon_entire_image"));
    EXPECT_EQ(modes->activeIcon().resourceIndex, picture("tab_icon_entire_image_highlighted"));
}

TEST_F(TexturesMenu, TheListButtonShowsWhetherTheListIsOpenWhenTheRingOpens)
{
    choose(4);
    GLTabbedRadialSubMenu* preferences = m_menu->getPreferences();
    const auto reopen = [&] {
        preferences->close();
        run(0.4);
        preferences->open();
        run(0.4);
    };
    preferences->open();
    run(0.4);
    click("Textures");
    run(0.4);
    GLSimpleElement* button = control("Textures");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(m_menu->getTexturesPanel()->isOpened());
    reopen();
    EXPECT_TRUE(button->isSelected());
    // Another panel in its place: the list's button lets go.
    click("Color");
    run(0.4);
    ASSERT_FALSE(m_menu->getTexturesPanel()->isOpened());
    reopen();
    EXPECT_FALSE(button->isSelected());
}
