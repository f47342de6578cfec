/*
 * Names the type for the session and passes the four integers to the storage, with one `serialize`
 * for both saving and loading.
 */
#include "opengl/photoeditor/draw_buffer_region.h"

#include "opengl/photoeditor/session/session_storage.h"

const std::string& TDrawBufferRegion::getTypeName() const
{
    static const std::string name = "TDrawBufferRegion";
    return name;
}

void TDrawBufferRegion::serialize(SessionStorage* storage)
{
    serializeValue(storage, "draw_buffer_x", x);
    serializeValue(storage, "draw_buffer_y", y);
    serializeValue(storage, "draw_buffer_w", w);
    serializeValue(storage, "draw_buffer_h", h);
}
