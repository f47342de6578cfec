#include "app/key_commands.h"

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "help/help_tips_view_simple.h"
#include "help/key_takers.h"
#include "base/log.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"

namespace app {

namespace {

enum class Command { KApply, KBrushes, KUndo, KRedo, KOpen, KPaste, KCloseOverlay, KSave };

struct KeyBinding {
    ui::Key key;
    const char* text;  // for letters
    unsigned modifiers;
    Command command;
};

constexpr unsigned kCtrl = ui::KControlModifier;
constexpr unsigned kCtrlShift = ui::KControlModifier | ui::KShiftModifier;
constexpr unsigned kRelevant = ui::KControlModifier | ui::KShiftModifier | ui::KAltModifier | ui::KMetaModifier;

constexpr KeyBinding kBindings[] = {
    {ui::Key::KReturn, "", ui::KNoModifier, Command::KApply},
    {ui::Key::KEnter, "", ui::KNoModifier, Command::KApply},
    {ui::Key::KLetter, "b", ui::KNoModifier, Command::KBrushes},
    {ui::Key::KLetter, "z", kCtrl, Command::KUndo},
    {ui::Key::KLetter, "z", kCtrlShift, Command::KRedo},
    {ui::Key::KLetter, "o", kCtrl, Command::KOpen},
    {ui::Key::KLetter, "v", kCtrl, Command::KPaste},
    {ui::Key::KEscape, "", ui::KNoModifier, Command::KCloseOverlay},
    {ui::Key::KLetter, "s", kCtrl, Command::KSave},
};

/// The tool buttons show only while a photo is open.
bool hasPhoto(PhotoEditor& editor) { return editor.getImageWidth() > 0 && editor.getImageHeight() > 0; }

bool matches(const KeyBinding& binding, const ui::KeyEvent& key)
{
    if (binding.key != key.key || binding.modifiers != (key.modifiers & kRelevant))
        return false;
    return binding.key != ui::Key::KLetter || key.text == binding.text;
}

}  // namespace

bool KeyCommands::handle(const ui::KeyEvent& key)
{
    // A screen shown over the editor (the tutorials) takes every key.
    if (help::giveKeyToOverlay(key))
        return true;
    if (!key.pressed)
        return false;
    // A hint over the screen takes every key; Escape closes it.
    if (help::HelpTipsViewSimple* hint = help::HelpTipsViewSimple::topmost())
        return hint->handleKey(key.key == ui::Key::KEscape);
    // The help over everything takes every key while it shows.
    HelpPagesHost* help = m_controller.helpPages();
    if (help && help->handleKey(key))
        return true;
    // A screen, dialog or panel over the editor hides the buttons that the
    // keys stand for: only it hears keys meanwhile.
    if (m_covers.handleKey(key))
        return true;
    if (help && key.key == ui::Key::KF1 && key.modifiers == ui::KNoModifier) {
        PhotoEditor* editor = m_controller.editor();
        return editor && help->showHelp(editor->getActiveMenu());
    }
    const auto buttonEnabled = [this](ui::Button& (HistoryMenuViewController::*button)() const) {
        const HistoryMenuViewController* panel = m_controller.canvasControls().historyPanel();
        return !panel || (panel->*button)().isEnabled();
    };
    for (const KeyBinding& binding : kBindings) {
        if (!matches(binding, key))
            continue;
        PhotoEditor* editor = m_controller.editor();
        if (!editor)
            return false;
        switch (binding.command) {
        case Command::KApply: {
            // Enter is the Apply button: it does what a click on it does,
            // and nothing while the current tool does not show it.
            const bool shown = [editor] {
                const GLLock::Scope gl;
                PhotoEditorGLMenu* mainMenu = editor->getMainMenu();
                return mainMenu && mainMenu->performAction(static_cast<int>(PhotoEditorActionId::KIsApplyButtonVisible), 0, 0) != 0;
            }();
            if (!shown)
                return false;
            try {
                editor->performAction(PhotoEditorActionId::KApplyChanges, 1, 1);
            } catch (const PhotoEditorError& error) {
                // The disk took no undo data: the tool stays with its
                // change, the user is told, and what waited for it goes.
                if (error.code() != PhotoEditorErrorCode::KDiskSpace)
                    throw;
                BRELVO_ERROR("the changes could not be applied: %s", error.what());
                m_controller.onApplyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
            }
            break;
        }
        case Command::KBrushes:
            if (!hasPhoto(*editor))
                return false;
            m_controller.onToolButton(PhotoEditorMenuType::KBrushes);
            break;
        case Command::KCloseOverlay: {
            // The welcome screen over an open photo goes back to the tool beneath it.
            const PhotoEditorMenuType beneath = editor->getPreviousMenu();
            if (editor->getActiveMenu() != PhotoEditorMenuType::KFirstScreen || !hasPhoto(*editor)
                || beneath == PhotoEditorMenuType::KNone || beneath == PhotoEditorMenuType::KFirstScreen)
                return false;
            m_controller.onToolButton(beneath);
            break;
        }
        case Command::KUndo:
            // The keys do what the strip's buttons can do at the moment.
            if (buttonEnabled(&HistoryMenuViewController::undoButton))
                m_controller.history().onUndo();
            break;
        case Command::KRedo:
            if (buttonEnabled(&HistoryMenuViewController::redoButton))
                m_controller.history().onRedo();
            break;
        case Command::KSave:
            m_controller.saving().SaveShare();
            break;
        case Command::KOpen:
            m_controller.opening().OpenBtnPressed();
            break;
        case Command::KPaste:
            m_controller.opening().pasteImage();
            break;
        }
        return true;
    }
    return false;
}

}  // namespace app
