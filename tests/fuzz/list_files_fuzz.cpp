// Any bytes as a tool list file and as the parameter icon list: both parse
// whatever they are given, never read past its end, and never crash or hang.

#include "menus/parameter_icon_map.h"
#include "menus/tool_description_list.h"
#include "resources/resource_manager.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

/// Answers icon names without a resource table or a GL context.
class NoIcons : public BrelvoResourceManager {
public:
    void releaseAll() override {}
    void forgetAll() override {}
    int indexOf(std::string_view name) const override { return name.empty() ? -1 : static_cast<int>(name.size()); }
    GLuint getTexture(int, int*, int*, bool) override { return 0; }
    GLuint getTextTexture(const std::string&, int, int, float*) override { return 0; }
    void release(GLuint& texture) override { texture = 0; }
    bool retain(GLuint&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX)
        return 0;
    // A copy of exactly `size` bytes, so that reading past the end is caught.
    const std::vector<char> text(data, data + size);
    static const NoIcons icons;
    ToolDescriptionList list(text.data(), static_cast<int>(text.size()), &icons);
    for (ToolItemDescription& item : list.items) {
        for (const auto& entry : item.parameters)
            (void)list.items.front().parameters.find(entry.first);
    }
    const ParameterIconMap map(text.data(), static_cast<int>(text.size()));
    for (const auto& entry : map.entries())
        (void)map.lookup(entry.first, true);
    return 0;
}
