#pragma once

#include <GLES2/gl2.h>

class GLActionScheduler;
class ImageSplit;
struct EffectsPreprocessedData;

/// Fills every input the filters read (geometry, the reduced copies, the
/// blur pyramid, the vignette mask, the colour table, the HDR curves and
/// the look-up pictures of the bundle) at once, on a thread that holds the
/// GL context and `GLLock`: for an apply thread's rebuild and for the
/// developer tools. `scheduler` must run its actions at once (an immediate
/// scheduler); `framebuffer` is a framebuffer object to draw through. The
/// data's pyramid, colour table and HDR record are made when missing.
/// Returns false when a step could not be done (the data then holds what
/// was made).
bool prepareEffectInputsNow(EffectsPreprocessedData& data, ImageSplit& split, GLuint framebuffer,
                            GLActionScheduler& scheduler);

/// Loads the look-up pictures of the bundle into the data (once; the
/// textures stay the data's until `releaseEffectMaskImages`).
void loadEffectMaskImages(EffectsPreprocessedData& data);
void releaseEffectMaskImages(EffectsPreprocessedData& data);
