#pragma once

#include "opengl/glmenucontrols/gl_simple_element.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

/// One texture of a drawable element: an image resource held from the
/// resource manager, or a texture the caller made and handed over.
struct GLElementTexture {
    bool loaded = false;          ///< held, and released with the element
    bool resizeToTexture = false;
    int resourceIndex = -1;       ///< -1 for a caller's texture
    GLuint m_tex = 0;             ///< 0 draws nothing
    int orientation = 0;          ///< 0 as stored, 1 mirrored left-right, 2 top-bottom, 3 both
    GLVec2 textureSize{};
    GLVec2 drawSize{};
    GLVec2 halfExtent{};          ///< extent / 2 as plain numbers
    int extentU = 0;              ///< 16.16: the share of the power-of-two storage the image covers
    int extentV = 0;
    int backgroundIndex = -1;     ///< texture drawn beneath, centred; -1 none
    base::BasicPoint<int> backgroundOffset{};
    std::string text;

    /// Sets the extent from the draw size and power-of-two storage.
    void computeExtent();
    /// Holds image resource `index` (power-of-two storage) from the resource
    /// manager, giving back what the record held; a picture that cannot be
    /// had leaves it unloaded, with texture 0 and size (0, 0).
    void loadResource(int index);
    /// Gives the texture back to the resource manager.
    void releaseResource();
};

/// An element drawn from a list of textures; a texture may have another of
/// the list drawn beneath it, centred, as its background. The leading
/// textures that are images rather than backgrounds are the state textures.
///
/// Textures come from the resource manager when added or set and go back
/// when released, replaced or destroyed.
class GLDrawableElement : public GLSimpleElement {
public:
    GLDrawableElement(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLDrawableElement() override;

    void draw() override;

    virtual void drawTexture(const GLElementTexture& texture);
    virtual void loadAllTextures();
    virtual void releaseAllTextures();
    /// Appends an image resource; with `resizeToTexture` the element takes its size.
    virtual void addTexture(int resourceIndex, bool resizeToTexture);
    /// Appends a texture the caller made; the element takes it over.
    virtual void addGLTexture(GLuint texture, int width, int height, bool resizeToTexture);
    virtual void setTexture(int index, int resourceIndex, bool resizeToTexture);
    /// Draws texture `index` centred on `backgroundIndex`; an index outside
    /// the list is a programmer error and aborts.
    virtual void setTextureBackground(int index, int backgroundIndex);
    [[nodiscard]] virtual int computeStateTextureCount() const;
    virtual void loadTexture(int index);
    virtual void releaseTexture(int index);
    virtual void releaseTextures();
    [[nodiscard]] virtual int getTextureResourceIndex(int index) const;
    [[nodiscard]] virtual GLuint getTexture(int index) const;
    [[nodiscard]] virtual GLElementTexture* getTextureEntry(int index);
    [[nodiscard]] virtual int getTextureCount() const { return static_cast<int>(m_textures.size()); }

    [[nodiscard]] int getStateTextureCount() const { return m_stateTextureCount; }

protected:
    /// Binds `texture` with linear filtering, sets the faded colour and draws
    /// it at its background offset.
    void drawTextureFaded(const GLElementTexture& texture);
    [[nodiscard]] bool validIndex(int index) const { return index >= 0 && index < getTextureCount(); }
    std::vector<GLElementTexture>& textures() { return m_textures; }
    [[nodiscard]] const std::vector<GLElementTexture>& textures() const { return m_textures; }
    void setStateTextureCount(int count) { m_stateTextureCount = count; }

private:
    std::vector<GLElementTexture> m_textures;
    int m_stateTextureCount = 0;
};

/// The alpha byte of a textured control: alpha × v × v / 255 for a
/// visibility v, so a show or hide step fades quadratically.
[[nodiscard]] int fadedAlpha(float alpha, int visibility);
