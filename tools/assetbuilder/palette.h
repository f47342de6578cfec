#pragma once

#include <QColor>

/// The one look of every picture: deep navy, pale blue lines and text,
/// dividers, translucent round controls, and one bright accent that marks the
/// active state.
namespace assetbuilder {

struct Palette {
    QColor navy { 22, 31, 62 };
    QColor line { 192, 222, 255 }; ///< text, line icons and control rings
    QColor divider { 79, 93, 114 };
    QColor controlFill { 72, 112, 190, 97 }; ///< round controls, translucent over the photo
    /// A shade above the canvas navy, so that a panel reads as a surface over
    /// the canvas as well as over the photo.
    QColor panelFill { 32, 46, 88, 240 };
};

inline const QColor kAccent { 255, 171, 64 };

/// The plain look.
inline Palette normalPalette()
{
    return {};
}

/// The active state: accent lines and ring over a slightly denser fill.
inline Palette highlightedPalette()
{
    Palette palette;
    palette.line = kAccent;
    palette.controlFill.setAlpha(140);
    return palette;
}

/// Colours our SVG files are written in; the highlighted state swaps the line
/// colour for the accent.
inline constexpr const char* kSvgLineColour = "#c0deff";
inline constexpr const char* kSvgAccentColour = "#ffab40";

} // namespace assetbuilder
