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
    void apply() override;
    /// False after an apply stopped by a framebuffer that could not be completed.
    [[nodiscard]] bool succeeded() const { return m_succeeded; }

private:
    GradientsMaskProxyRender* m_proxy = nullptr;
    bool m_succeeded = false;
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
    void apply() override;
    [[nodiscard]] bool succeeded() const { return m_succeeded; }

private:
    GradientsMaskProxyRender* m_proxy = nullptr;
    TexRenderer* m_effect = nullptr;
    bool m_succeeded = false;
};
