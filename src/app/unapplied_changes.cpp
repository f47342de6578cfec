#include "app/unapplied_changes.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/widgets/custom_alert.h"

#include <optional>

namespace app {

namespace {

/// The question's tag; a touch beside an alert of this tag answers too.
constexpr int kApplyQuestionTag = 3;

struct Answer final : settings::CustomAlertDelegate {
    std::optional<int> index;
    void selectElementInDialogBox(int, int i) override { index = i; }
};

}  // namespace

bool UnappliedChanges::canSwitchToMenu(PhotoEditorMenuType menu)
{
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    ui::View* host = m_hooks.host ? m_hooks.host() : nullptr;
    if (m_autoSwitch || m_asking || !editor || !host || !platform::RunLoop::isMainThread()
        || !Settings::sharedSettings().alwaysShowUnapplidedChangesDialog() || !editor->hasUnappliedChanges())
        return true;

    m_asking = true;
    Answer answer;
    auto alert = ui::make<settings::CustomAlert>(
        std::nullopt, platform::localized("Would you like to apply the changes?"), &answer,
        platform::localized("No"), platform::localized("Yes"), settings::imageNamed("alert_warning_icon.png"), true);
    alert->setTag(kApplyQuestionTag);
    alert->showInView(host);
    GLLock::waitReleasingLock([&] { platform::RunLoop::main().runUntil([&] { return answer.index.has_value(); }); });
    m_asking = false;

    switch (answer.index.value_or(settings::CustomAlert::kTouchedOutsideIndex)) {
    case settings::CustomAlert::kOtherIndex:
        // Applying goes first; the switch follows when it has finished.
        if (m_hooks.applyThenSwitch)
            m_hooks.applyThenSwitch(menu);
        return false;
    case settings::CustomAlert::kCancelIndex:
        return true;
    default:
        return false;
    }
}

}  // namespace app
