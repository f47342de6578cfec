#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

#include "opengl/photoeditor/photo_editor_impl.h"

void AdjustPreprocessedData::releaseTextures()
{
    copy1024.releaseTexture();
    for (GLuint& level : blurLevels)
        PhotoEditorImpl::instance()->releaseTexture(level);
}
