#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace assetbuilder {

class BuildState;

/// The look-up pictures of the filters, drawn from recipes in code: the
/// colour tables (one row of 256 levels: crossprocess_mask.png,
/// lomo_mask.png, bleachbypass_mask.png, ink_mask.png), the repeating
/// pencil hatching (hatch_penRGB.png) and paper noise (perlin.png), and the
/// atlas of 32 film scratches (scratches.png), those that the source's
/// "effect_images.txt" names. Returns the count of files made, -1 with
/// `error` set on failure; `current` counts those up to date.
int buildEffectImages(const std::filesystem::path& source, const std::filesystem::path& out,
                      const QByteArray& builderKey, BuildState& state, int& current, QString* error);

}  // namespace assetbuilder
