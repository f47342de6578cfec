/*
 * Decides whether a tool with unapplied changes may be left, asking the user when needed.
 * canSwitchToMenu picks one of two questions, and each shows its dialog and blocks in waitFor
 * until the dialog's delegate call has filled an Answer. The result has three states: true lets
 * the switch go on, false keeps the tool, and an empty one hands the menu to applyThenSwitch and
 * refuses for now.
 */
#include "app/unapplied_changes.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/widgets/alternative_dialog_box.h"
#include "settings/widgets/custom_alert.h"

namespace app {

namespace {

/// The question's tag; a touch beside an alert of this tag answers too.
constexpr int kApplyQuestionTag = 3;

/// The merge question's choices, in the order of its buttons.
enum MergeChoice : int {
    KMerge = 0,
    KDiscard = 1,
    KCancel = 2,
};

// Receives the choice from either kind of dialog, which holds a pointer to it; it must therefore
// live until the wait is over. The first argument is ignored.
struct Answer final : settings::CustomAlertDelegate, settings::AlternativeDialogBoxDelegate {
    std::optional<int> index;
    void selectElementInDialogBox(int, int i) override { index = i; }
    void DidSelectElementInDialogBox(int, int i) override { index = i; }
};

/// Runs the main loop with the GL lock given up until `answer` has come.
void waitFor(const Answer& answer)
{
    // With the lock released, other threads can go on with GL work while the user thinks; holding
    // it would stall them for as long as the question is open.
    GLLock::waitReleasingLock([&] { platform::RunLoop::main().runUntil([&] { return answer.index.has_value(); }); });
}

}  // namespace

bool UnappliedChanges::canSwitchToMenu(PhotoEditorMenuType menu)
{
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    ui::View* host = m_hooks.host ? m_hooks.host() : nullptr;
    // The nested loop can bring another switch request while a question is open. m_asking lets
    // that one through without a second dialog.
    if (m_autoSwitch || m_asking || !editor || !host || !platform::RunLoop::isMainThread()
        || !Settings::sharedSettings().alwaysShowUnapplidedChangesDialog() || !editor->hasUnappliedChanges())
        return true;

    m_asking = true;
    if (m_hooks.closeToolsRing)
        m_hooks.closeToolsRing();
    const std::optional<bool> answer =
        m_hooks.layersToMerge && m_hooks.layersToMerge() ? askToMerge(*host) : askToApply(*host);
    m_asking = false;
    if (answer)
        return *answer;
    // Applying goes first; the switch follows when it has finished.
    if (m_hooks.applyThenSwitch)
        m_hooks.applyThenSwitch(menu);
    return false;
}

std::optional<bool> UnappliedChanges::askToApply(ui::View& host)
{
    Answer answer;
    auto alert = ui::make<settings::CustomAlert>(
        std::nullopt, platform::localized("Would you like to apply the changes?"), &answer,
        platform::localized("No"), platform::localized("Yes"), settings::imageNamed("alert_warning_icon.png"), true);
    alert->setTag(kApplyQuestionTag);
    alert->showInView(&host);
    waitFor(answer);
    // A wait that ends with no index counts as a touch beside the alert, so the tool is kept.
    switch (answer.index.value_or(settings::CustomAlert::kTouchedOutsideIndex)) {
    case settings::CustomAlert::kOtherIndex:
        return std::nullopt;
    case settings::CustomAlert::kCancelIndex:
        return true;
    default:
        return false;
    }
}

std::optional<bool> UnappliedChanges::askToMerge(ui::View& host)
{
    Answer answer;
    auto dialog = ui::make<settings::AlternativeDialogBox>(
        host.bounds(),
        std::vector<std::string>{platform::localized("Merge"), platform::localized("Discard"),
                                 platform::localized("Cancel")},
        platform::localized("Would you like to merge the layers?"));
    dialog->setTag(kApplyQuestionTag);
    dialog->setHideOnTouch(true);
    dialog->setDelegate(&answer);
    dialog->setAutoresizingMask(ui::KFlexibleMargins | ui::KFlexibleSize);
    dialog->ShowViewAnimatedInView(host);
    waitFor(answer);
    // Cancel and a touch beside the choices keep the tool with its layers.
    switch (answer.index.value_or(KCancel)) {
    case KMerge:
        return std::nullopt;
    case KDiscard:
        return true;
    default:
        return false;
    }
}

}  // namespace app
