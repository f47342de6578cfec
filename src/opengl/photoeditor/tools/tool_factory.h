#pragma once

#include "opengl/photoeditor/photo_editor_tool_factory.h"
#include "opengl/photoeditor/session/serialize_factory.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

/// The editor's tool factory: each tool registers how it is made under its
/// menu types; a type nobody registered gives no tool. Registration happens
/// at start-up, before the first switch; creation runs on the thread that
/// holds `GLLock`. A tool's construction failure passes through.
class BrelvoToolFactory final : public PhotoEditorToolFactory {
public:
    using Maker = std::function<std::unique_ptr<PhotoEditorTool>()>;

    /// The process-wide factory, made on first use and never destroyed.
    static BrelvoToolFactory& instance();

    /// Makes `maker` the source of tools of `type`, replacing an earlier one;
    /// an empty maker takes the type out again.
    void registerTool(PhotoEditorMenuType type, Maker maker);
    void registerMainMenuTool(Maker maker);
    bool isRegistered(PhotoEditorMenuType type) const;

    [[nodiscard]] std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType type) override;
    [[nodiscard]] std::unique_ptr<PhotoEditorTool> createMainMenuTool() override;

private:
    mutable std::mutex m_mutex;
    std::map<int, Maker> m_makers;
    Maker m_mainMenuMaker;
};

/// A new tool of menu type `menuType`; null for a type outside 0 to 11 and
/// for a tool that is not registered. Owned by the caller.
[[nodiscard]] std::unique_ptr<PhotoEditorTool> createTool(int menuType);

/// The serialise factory's creator of tool T under T's type name
/// (`T::staticTypeName`, so that registering makes no tool).
template <class T>
class PhotoEditorToolCreator final : public SerializeObjectFactory {
public:
    [[nodiscard]] SessionObject* create() override { return new T(); }
    const std::string& getTypeName() const override { return T::staticTypeName(); }
};
