/*
 * Keeps makers in a map keyed by menu type number, with a separate one for the main menu, and
 * builds tools from them on request. The free `createTool` range-checks a raw number before the
 * cast and then asks the shared factory. Lookups happen under the mutex, the making itself after
 * it is released.
 */
#include "opengl/photoeditor/tools/tool_factory.h"

#include "opengl/photoeditor/photo_editor_tool.h"

BrelvoToolFactory& BrelvoToolFactory::instance()
{
    static BrelvoToolFactory* factory = new BrelvoToolFactory();
    return *factory;
}

void BrelvoToolFactory::registerTool(PhotoEditorMenuType type, Maker maker)
{
    const std::lock_guard lock(m_mutex);
    if (maker)
        m_makers[static_cast<int>(type)] = std::move(maker);
    else
        m_makers.erase(static_cast<int>(type));
}

void BrelvoToolFactory::registerMainMenuTool(Maker maker)
{
    const std::lock_guard lock(m_mutex);
    m_mainMenuMaker = std::move(maker);
}

bool BrelvoToolFactory::isRegistered(PhotoEditorMenuType type) const
{
    const std::lock_guard lock(m_mutex);
    return m_makers.contains(static_cast<int>(type));
}

std::unique_ptr<PhotoEditorTool> BrelvoToolFactory::createTool(PhotoEditorMenuType type)
{
    Maker maker;
    {
        const std::lock_guard lock(m_mutex);
        // Menu type 0 is the desktop as well.
        const int key = type == PhotoEditorMenuType::KNone ? static_cast<int>(PhotoEditorMenuType::KDesktop)
                                                           : static_cast<int>(type);
        auto found = m_makers.find(key);
        if (found == m_makers.end())
            return nullptr;
        // Copied so that `maker()` can run without the lock: a tool's constructor may use the
        // factory without deadlocking, and a concurrent registration cannot replace the function
        // while it runs.
        maker = found->second;
    }
    return maker();
}

std::unique_ptr<PhotoEditorTool> BrelvoToolFactory::createMainMenuTool()
{
    Maker maker;
    {
        const std::lock_guard lock(m_mutex);
        maker = m_mainMenuMaker;
    }
    return maker ? maker() : nullptr;
}

std::unique_ptr<PhotoEditorTool> createTool(int menuType)
{
    if (menuType < 0 || menuType > kLastMenuType)
        return nullptr;
    return BrelvoToolFactory::instance().createTool(static_cast<PhotoEditorMenuType>(menuType));
}
