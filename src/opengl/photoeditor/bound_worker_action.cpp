/*
 * Keeps the tool's worker count raised for the object's lifetime and runs the bound action in
 * between.
 */
#include "opengl/photoeditor/bound_worker_action.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_tool.h"

#include <optional>

BoundWorkerAction::BoundWorkerAction(PhotoEditorTool& tool, PhotoEditorActionId id) : m_tool(tool), m_id(id)
{
    m_tool.beginWorkerAction();
}

BoundWorkerAction::~BoundWorkerAction() { m_tool.endWorkerAction(); }

double BoundWorkerAction::run(double a, double b) const
{
    // Declared outside the `if` so that a lock taken there lasts until `performAction` has
    // returned.
    std::optional<GLLock::Scope> gl;
    if (!isLongWorkerAction(m_id))
        gl.emplace();
    return m_tool.performAction(m_id, a, b);
}

std::shared_ptr<BoundWorkerAction> BoundWorkerAction::bindNext(PhotoEditorActionId id) const
{
    return std::make_shared<BoundWorkerAction>(m_tool, id);
}
