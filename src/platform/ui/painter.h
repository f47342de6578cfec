#pragma once

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/types.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace ui {

/// An outline made of lines, curves and arcs, in points.
class Path {
public:
    Path();
    ~Path();
    Path(const Path&);
    Path& operator=(const Path&);

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& quadTo(Point control, Point end);
    Path& curveTo(Point c1, Point c2, Point end);
    /// An arc of the circle around `center`, angles in radians from the +x
    /// axis towards +y (clockwise on the screen), joined to the current point.
    Path& arc(Point center, double radius, double startAngle, double endAngle);
    Path& addRect(const Rect& r);
    Path& addRoundedRect(const Rect& r, double radius);
    Path& addEllipse(const Rect& r);
    Path& close();
    Rect boundingRect() const;
    bool contains(Point p) const;

    struct Data;
    const Data& data() const { return *m_data; }

private:
    std::unique_ptr<Data> m_data;
};

enum class LineCap : int { KButt = 0, KRound = 1, KSquare = 2 };

/// Draws in the points of the view being painted. Handed to `View::draw`;
/// all state changes are undone when the scope that made them ends.
class Painter {
public:
    explicit Painter(QPainter& painter) : m_painter(&painter) {}

    /// Restores transform, opacity and clipping when it goes out of scope.
    class Scope {
    public:
        explicit Scope(Painter& painter);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Painter& m_painter;
    };

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const Transform& t);
    /// Multiplies the opacity of everything drawn from now on.
    void multiplyOpacity(double alpha);
    void clipToRect(const Rect& r);
    void clipToPath(const Path& p);

    void fillRect(const Rect& r, const Color& c);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c);
    void fillEllipse(const Rect& r, const Color& c);
    void strokeEllipse(const Rect& r, double lineWidth, const Color& c);
    void drawLine(Point from, Point to, double lineWidth, const Color& c, LineCap cap = LineCap::KButt);
    void fillPath(const Path& p, const Color& c);
    void strokePath(const Path& p, double lineWidth, const Color& c, LineCap cap = LineCap::KButt);
    /// A linear gradient from `from` (colour `a`) to `to` (colour `b`) over `r`.
    void fillLinearGradient(const Rect& r, Point from, const Color& a, Point to, const Color& b);

    /// Draws `image` into `r`, honouring its cap insets.
    void drawImage(const Image& image, const Rect& r);
    /// Draws the `source` part (in the image's points) into `r`.
    void drawImage(const Image& image, const Rect& r, const Rect& source);
    /// Draws the image's alpha filled with `tint`.
    void drawTintedImage(const Image& image, const Rect& r, const Color& tint);

    /// One line of text with its baseline starting at `baseline`.
    void drawText(const std::string& text, Point baseline, const Font& font, const Color& c);

    QPainter& qt() { return *m_painter; }

private:
    QPainter* m_painter;
};

}  // namespace ui
