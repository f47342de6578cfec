#pragma once

/// Helpers shared by the editor's render targets.
namespace photoeditor {

/// Viewport (0, 0, viewportW, viewportH) and a pixel projection 0..orthoW ×
/// 0..orthoH × −200..200 (16.16), with identity texture and model-view
/// matrices, as every render target of the editor has.
void setTargetProjection(int viewportW, int viewportH, int orthoW, int orthoH);

}  // namespace photoeditor
