#pragma once

#include "menus/gl_menu_factory.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace toolkittest {

/// An action that a menu sent, with its two values.
struct Sent {
    PhotoEditorActionId id;
    double a;
    double b;
    bool operator==(const Sent&) const = default;
};

/// A host that answers the corner margins (10 points) and the display scale
/// (1), and logs every other action the menu sends it.
class LoggingHost : public TestUserInterface {
public:
    static constexpr int kMargin = 10;

    std::vector<Sent> sent;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        if (id == PhotoEditorActionId::KGetDeviceMetric)
            return a == 6 ? 1 : kMargin;
        sent.push_back({id, a, b});
        return TestUserInterface::performUIAction(id, a, b);
    }
    /// The actions `id` sent, in order.
    [[nodiscard]] std::vector<Sent> of(PhotoEditorActionId id) const
    {
        std::vector<Sent> out;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(out), [id](const Sent& s) { return s.id == id; });
        return out;
    }
    [[nodiscard]] int count(PhotoEditorActionId id) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [id](const Sent& s) { return s.id == id; }));
    }
};

/// A tool's side over a list of the built bundle (`listFile`) and the real
/// mask options: it records the items the menu selected and the applies it
/// asked for. The options are offered while `offerOptions` holds.
class ListedFakeTool : public PhotoEditorToolGLMenuInterface {
public:
    explicit ListedFakeTool(const char* listFile)
    {
        const std::vector<std::uint8_t> text = readBundleFile(listFile);
        list = ToolDescriptionList(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()) - 1);
    }
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &list.items; }
    const std::vector<ToolItemDescription>* getPartialApplyOptions() override
    {
        return offerOptions ? &options->items : nullptr;
    }
    void selectItem(int index) override { selected.push_back(index); }
    void applyItem() override { ++applied; }

    ToolDescriptionList list;
    std::unique_ptr<PartialApplyOptions> options = createPartialApplyOptions();
    bool offerOptions = true;
    std::vector<int> selected;
    int applied = 0;
};

/// A tool's menu as its tool gets it: made by the menu factory, given the
/// tool, built at once, and in the place of the toolkit's delegate.
class ToolMenuTest : public ToolkitTest {
protected:
    /// The menu of `type` for `tool`, after 0.4 s of frames; null when the
    /// factory makes no `TMenu` for `type`.
    template <class TMenu>
    TMenu* useFactoryMenu(PhotoEditorMenuType type, PhotoEditorToolGLMenuInterface* tool)
    {
        auto made = GLMenuFactory().createMenu(static_cast<int>(type));
        auto* menu = dynamic_cast<TMenu*>(made.get());
        if (!menu)
            return nullptr;
        made.release();
        delete m_delegate;
        m_delegate = menu;
        m_root = nullptr;
        menu->setToolInterface(tool);
        menu->build();
        run(0.4);
        return menu;
    }
};

/// A menu test `TMenuTest` drawn at the window of its row (width, height,
/// display scale, phone), its scaled pictures let go when it ends.
template <class TMenuTest>
class MenuPictureTest : public TMenuTest, public ::testing::WithParamInterface<std::tuple<int, int, int, bool>> {
protected:
    void TearDown() override
    {
        this->releaseScaledPictures();
        TMenuTest::TearDown();
    }
};

}  // namespace toolkittest
