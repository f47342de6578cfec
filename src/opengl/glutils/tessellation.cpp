/*
 * Fills one outline with the GLU tessellator and passes each resulting primitive either to the
 * drawing code or to the registered receiver. `tessellate` installs the callbacks and feeds GLU
 * the contour's points; the begin, vertex and end callbacks then gather one primitive at a time in
 * the `Tessellation` that travels as the polygon's data pointer. The receiver is a single global,
 * read as each primitive ends, so a replaced receiver must stay alive until no tessellation uses
 * it.
 */
#include "opengl/glutils/tessellation.h"

#include "opengl/glutils/tessellation_draw.h"

#include <GL/glu.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace {

PolygonCallbackFunctor* g_receiver = nullptr;

/// What one tessellation collects. Vertices the tessellator creates at
/// crossings live in a deque, whose elements never move, because GLU keeps
/// the pointers it is handed until the polygon ends.
struct Tessellation {
    bool draw = false;
    GLenum type = 0;
    std::vector<float> primitive;
    std::deque<std::array<double, 3>> created;
};

void GLAPIENTRY onBegin(GLenum type, void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    t->type = type;
    // One buffer serves all primitives of the polygon, so the previous one's vertices have to go
    // first.
    t->primitive.clear();
}

void GLAPIENTRY onVertex(void* vertex, void* data)
{
    const auto* v = static_cast<const double*>(vertex);
    auto* t = static_cast<Tessellation*>(data);
    t->primitive.insert(t->primitive.end(),
                        {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
}

void GLAPIENTRY onEnd(void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    // Three floats make a vertex: a buffer of 12 floats gives a count of 4.
    const int count = static_cast<int>(t->primitive.size() / 3);
    if (t->draw)
        glutils::drawTessellatedPrimitive(t->primitive.data(), count, t->type);
    else if (g_receiver)
        g_receiver->onPrimitive(t->primitive.data(), count, t->type);
}

void GLAPIENTRY onCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out, void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    // Stored as three doubles like an input point, because GLU hands both kinds to `onVertex`.
    t->created.push_back({coords[0], coords[1], coords[2]});
    *out = t->created.back().data();
}

void GLAPIENTRY onError(GLenum /*code*/, void* /*data*/)
{
    // A degenerate outline just yields fewer triangles; nothing to report.
}

template <typename F>
_GLUfuncptr callback(F* function)
{
    return reinterpret_cast<_GLUfuncptr>(function);
}

bool tessellate(std::span<const int32_t> contour, bool draw)
{
    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tessellator(gluNewTess(), &gluDeleteTess);
    if (!tessellator)
        return false;
    GLUtesselator* tess = tessellator.get();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, callback(&onBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, callback(&onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, callback(&onEnd));
    // Without a combine callback GLU reports an error where edges cross instead of filling the
    // outline.
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, callback(&onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, callback(&onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

    const size_t points = contour.size() / 2;
    std::vector<double> coordinates(points * 3);  // sized once: GLU keeps pointers into it
    Tessellation state;
    state.draw = draw;
    gluTessBeginPolygon(tess, &state);
    gluTessBeginContour(tess);
    for (size_t i = 0; i < points; ++i) {
        double* p = &coordinates[i * 3];
        // The shift drops the 16 fraction bits: 98304, which is 1.5, becomes 1.
        p[0] = static_cast<double>(contour[i * 2] >> 16);
        p[1] = static_cast<double>(contour[i * 2 + 1] >> 16);
        p[2] = 0.0;
        gluTessVertex(tess, p, p);
    }
    gluTessEndContour(tess);
    // GLU may still read the points and call back in here, so `coordinates` and `state` must
    // outlive this call.
    gluTessEndPolygon(tess);
    return true;
}

}  // namespace

void setPolygonCallbackFunctor(PolygonCallbackFunctor* receiver) { g_receiver = receiver; }

bool tessellatePolygon(std::span<const int32_t> contour) { return tessellate(contour, false); }

bool drawPolygon(std::span<const int32_t> contour) { return tessellate(contour, true); }
