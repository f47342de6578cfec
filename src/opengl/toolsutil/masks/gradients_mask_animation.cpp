/*
 * Derives the fade from a clock and a stored start time: start() reports full opacity, and
 * repeated update() calls pass the falling value to the listeners through notify().
 */
#include "opengl/toolsutil/masks/gradients_mask_animation.h"

#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>

GradientsMaskAnimation::GradientsMaskAnimation()
    : GradientsMaskAnimation([] { return PhotoEditorImpl::instance()->m_time.load(); })
{
}

GradientsMaskAnimation::GradientsMaskAnimation(std::function<double()> clock) : m_clock(std::move(clock)) {}

void GradientsMaskAnimation::addListener(HidingMaskNotification* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void GradientsMaskAnimation::notify(float opacity)
{
    for (HidingMaskNotification* listener : m_listeners)
        listener->setMaskOpacity(opacity);
}

void GradientsMaskAnimation::start(bool alreadyElapsed)
{
    m_running = true;
    m_finished = false;
    // Dating the start back by the whole duration makes the next update() see t ≥ 3 s.
    m_start_time = m_clock() - (alreadyElapsed ? m_duration : 0.0);
    notify(1.0f);
    m_opacity = 1.0f;
}

void GradientsMaskAnimation::update()
{
    const auto t = static_cast<float>(m_clock() - m_start_time);
    if (m_duration <= t) {
        m_running = false;
        m_finished = true;
        m_start_time = 0.0;
    }
    const auto fadeStart = static_cast<float>(m_duration * (1.0 - m_fade_fraction));
    if (t >= fadeStart) {
        // With the default 3 s and 0.3, t = 2.55 gives 1 - 0.45 / 0.9 = 0.5; the clamp holds a
        // late step at 0.
        const float opacity
            = std::clamp(1.0f - (t - fadeStart) / (static_cast<float>(m_duration) - fadeStart), 0.0f, 1.0f);
        notify(opacity);
        m_opacity = opacity;
    }
}
