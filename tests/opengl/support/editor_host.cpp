/*
 * Binds tool actions as work for other threads and forwards the editor's undo requests to a real
 * store, with switches that make writes fail or drop deletions.
 */
#include "opengl/support/editor_host.h"

#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/photo_editor.h"

namespace editortest {

std::function<void()> boundWork(PhotoEditor& editor, PhotoEditorActionId id, double a, double b)
{
    // The action is bound now, not when the work runs. `mutable` lets the call clear its captured
    // pointer, so running the same object again does nothing.
    return [action = editor.bindWorkerAction(id), a, b]() mutable {
        if (action)
            action->run(a, b);
        // The tool's leaving waits for the pin: it goes with the work.
        action.reset();
    };
}

const std::string& TestHost::getTypeName() const
{
    static const std::string name = "TestHost";
    return name;
}

void TestHost::serialize(SessionStorage*) {}

int TestHost::saveUndoData(std::span<const std::uint8_t> data)
{
    // 0 stands for failure; the store's own numbers start at 1.
    if (failWrites)
        return 0;
    return m_store.saveData_withLength(data);
}

std::optional<std::vector<std::uint8_t>> TestHost::loadUndoData(int fileNumber)
{
    return m_store.mallocAndLoadDataWidthIndex_andReturnedLength(fileNumber);
}

void TestHost::confirmUndoDataWritten()
{
    if (!m_store.flushCacheAndConfirm())
        throw PEDiskSpaceError("undo data could not be written");
}

void TestHost::deleteUndoData(int fileNumber)
{
    // Recorded before the switch is looked at, so dropped deletions are counted as well.
    ++deletions;
    deletedFiles.push_back(fileNumber);
    if (!dropDeletions)
        m_store.deleteDataFileWithIndex(fileNumber);
}

double TestHost::performUIAction(PhotoEditorActionId id, double a, double)
{
    // Workers call this too, so the list is locked.
    const std::lock_guard lock(m_recording);
    uiActions.emplace_back(id, a);
    return kActionNotTaken;
}

bool TestHost::canSwitchToMenu(PhotoEditorMenuType) { return !refuseSwitches; }

}  // namespace editortest
