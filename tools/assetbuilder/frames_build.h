#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_state.h"
#include "frame_styles.h"

namespace assetbuilder {

/// One frame of the list: its file stem ("vintage_square_3"), the icon its
/// chooser shows, and whether its part pictures are plain PNG (tinted by the
/// frame colour) rather than JPEG with a mask.
struct FrameEntry {
    const char* stem;
    const char* icon;
};

/// One group of frames: a menu item of the Frames tool.
struct FrameGroup {
    const char* name;
    const char* icon;
    std::vector<FrameEntry> frames;
    bool colours = false; ///< the frame colour can be chosen
    bool shadow = false; ///< frames come in pairs, plain and shadowed
};

/// The groups in menu order; the first, "No Frame", holds the list's frame 0,
/// which stands for no frame. The order is that of the frame names the editor
/// shows when a group is chosen (group n is shown as name n), and each group
/// is named as that name, without the " Frame" that ends some of them.
const std::vector<FrameGroup>& frameGroups();

/// "plain_blurred" -> "Plain Blurred": the frame's name in the list, which
/// gives its file stem back.
std::string frameDisplayName(const std::string& stem);

/// The three variant numbers of a frame: 256 (255 for "plain_blurred"), 512 and 1024.
std::vector<int> frameVariants(const std::string& stem);

bool isPlainFrame(const std::string& stem);

/// The pixel layout of one variant: corner, edge repeat, side piece and the
/// four bands, and the twelve part rectangles within the ring.
struct FrameLayout {
    int variant = 0;
    bool large = false;
    int corner = 0, edge = 0, side = 0;
    int top = 0, left = 0, right = 0, bottom = 0;
    int reach = 0; ///< how far the frame may reach into the photo
    struct Part {
        int x, y, width, height; ///< decoration rectangle; the picture is one pixel larger
        int visible[4]; ///< left, top, right, bottom
    };
    Part parts[12];
    double effectiveSize = 1;
    double minimumSize = 0;
};

FrameLayout frameLayout(const FrameRecipe& recipe, int variant);

/// Reads the recipe rows: stem, style, seed and key=value numbers. Nothing,
/// with `error` set, when a row is malformed, names an unknown style, or the
/// rows do not cover the frames of the groups exactly once.
std::optional<std::vector<FrameRecipe>> readFrameRecipes(const std::filesystem::path& file, std::string* error);

/// Part `index` of a variant, RGBA, one pixel larger than its decoration.
QImage drawFramePart(const FrameRecipe& recipe, const FrameLayout& layout, int index);

/// The text of "BordersList.txt".
std::string bordersListText(const std::vector<FrameRecipe>& recipes);

/// Builds the frame archives, the list, the chooser icons and the colour
/// swatches. Only frames whose recipes changed are drawn again. Answers the
/// number of files written, or -1 with `error` set.
int buildFrames(const std::filesystem::path& source, const std::filesystem::path& out, BuildState& state,
    int& current, QString* error);

/// Every frame from the built archives on a square, a wide and a tall photo;
/// `photo` is the picture to frame, or empty for a drawn stand-in.
bool writeFrameSheet(const std::filesystem::path& source, const std::filesystem::path& out, const std::filesystem::path& sheet,
    const std::filesystem::path& photo);

} // namespace assetbuilder
