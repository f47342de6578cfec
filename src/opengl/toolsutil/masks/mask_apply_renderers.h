#pragma once

#include "opengl/toolsutil/renderer/apply_renderer.h"

class GradientsMaskProxyRender;

/// Applies an effect through a gradient mask (and the whole-image mask):
/// every tile the gradient can reach gets the effect blended over its
/// unedited pixels by the mask; the others keep their pixels and files.
/// The results go to new tile files that replace the old ones only when
/// every tile was rendered, so a failed apply leaves the picture as it was.
class ApplyGradientMaskRenderer : public ApplyRenderer {
public:
    using ApplyRenderer::ApplyRenderer;
    /// Not owned.
    void setMaskProxy(GradientsMaskProxyRender* proxy) { m_proxy = proxy; }
    /// False, with the picture as it was, when a framebuffer could not be completed.
    [[nodiscard]] bool apply() override;

private:
    GradientsMaskProxyRender* m_proxy = nullptr;
};

/// Applies an effect through a colour-aware mask: the mask renderer renders
/// the picture tile by tile into new files. The effect renderer is the one
/// the tool previews with.
class ApplyHistogramMaskRenderer : public ApplyRenderer {
public:
    using ApplyRenderer::ApplyRenderer;
    /// Neither is owned.
    void setMaskProxy(GradientsMaskProxyRender* proxy) { m_proxy = proxy; }
    void setEffectRenderer(TexRenderer* renderer) { m_effect = renderer; }
    [[nodiscard]] bool apply() override;

private:
    GradientsMaskProxyRender* m_proxy = nullptr;
    TexRenderer* m_effect = nullptr;
};
