#include "opengl/photoeditor/tools/first_screen_photo_editor_tool.h"

#include "menus/first_screen_photo_editor_gl_menu.h"
#include "opengl/photoeditor/photo_editor.h"

FirstScreenPhotoEditorTool::FirstScreenPhotoEditorTool()
{
    // The image stays where it is while the welcome screen covers it.
    m_settleImage = false;
    auto menu = std::make_unique<FirstScreenPhotoEditorGLMenu>();
    menu->build();
    m_glMenu = std::move(menu);
}

FirstScreenPhotoEditorTool::~FirstScreenPhotoEditorTool() = default;

const std::string& FirstScreenPhotoEditorTool::staticTypeName()
{
    static const std::string name = "FirstScreenPhotoEditorTool";
    return name;
}

bool FirstScreenPhotoEditorTool::attach(PhotoEditor* editor)
{
    PhotoEditorToolCommon::attach(editor);
    // The layer pointer only ever names a layer of the document, which the
    // first screen neither edits nor owns.
    m_currentLayer = nullptr;
    m_imageSplit = nullptr;
    if (m_glMenu)
        m_glMenu->buildLayout();
    return true;
}

void FirstScreenPhotoEditorTool::detach(bool)
{
    // The tool underneath kept its state: nothing of it is reverted.
    m_currentLayer = nullptr;
    m_imageSplit = nullptr;
    m_editor->performAction(PhotoEditorActionId::KRebuildMainMenu, 0, 0);
}

void FirstScreenPhotoEditorTool::coverOutsideImage() { coverOutsideRect(0, 0, 0, 0); }
