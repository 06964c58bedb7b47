// Paints the program's images: the 600 x 440 skin of the main window, the 200 x 150 splash
// and the window icon, each also at twice the size for screens scaled x2. Every image is
// stored as an indexed PNG (at most 256 colours, the icons 16).
//
//   paintassets <output folder>

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "escapevalue.h"
#include "panellayout.h"
#include "terrain.h"

namespace {

// ---- colour reduction -------------------------------------------------------------------

struct Box {
    std::vector<QRgb> pixels;
    int Range(int shift) const
    {
        int lo = 255, hi = 0;
        for (QRgb p : pixels) {
            const int c = (p >> shift) & 0xff;
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        return hi - lo;
    }
};

// Median cut down to `colours` entries. Colours in `exact` keep their exact value, so that
// pure black stays pure black where the program relies on it.
QImage Indexed(const QImage& source, int colours, const std::vector<QRgb>& exact)
{
    // Working in opaque RGB32 means the alpha byte can be ignored below; each pixel is then forced
    // to alpha 0xff so it compares equal to colours built with qRgb, which are opaque too.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> rest;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x] | 0xff000000u;
            // Pixels that match an exact colour never enter a box, so they cannot pull any average
            // towards themselves.
            if (std::find(exact.begin(), exact.end(), p) == exact.end()) {
                rest.push_back(p);
            }
        }
    }
    std::vector<Box> boxes;
    // When every pixel is an exact colour there is no box at all, and the table holds only the
    // exact colours.
    if (!rest.empty()) {
        boxes.push_back(Box{rest});
    }
    // The exact colours take table slots first, so only the remainder is shared out by splitting;
    // with 256 colours and one exact black, up to 255 boxes are made.
    const int wanted = colours - static_cast<int>(exact.size());
    while (static_cast<int>(boxes.size()) < wanted) {
        // Each box is scored by its widest channel range times the square root of its pixel count,
        // so big busy boxes split before small ones: range 100 over 400 pixels scores 2000 and
        // beats range 200 over 25 pixels, which scores 1000.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return std::max({a.Range(16), a.Range(8), a.Range(0)}) *
                       std::sqrt(static_cast<double>(a.pixels.size())) <
                   std::max({b.Range(16), b.Range(8), b.Range(0)}) *
                       std::sqrt(static_cast<double>(b.pixels.size()));
        });
        // A single-pixel box scores zero, so if the top-scoring box has fewer than two pixels,
        // every box scores zero and none can be usefully split.
        if (widest == boxes.end() || widest->pixels.size() < 2) {
            break;
        }
        const int r = widest->Range(16), g = widest->Range(8), b = widest->Range(0);
        // A top box with no range in any channel means every box is uniform, so further splits
        // would only make duplicate entries.
        if (std::max({r, g, b}) == 0) {
            break;
        }
        // Splits along the widest channel; ties go to red, then green.
        const int shift = (r >= g && r >= b) ? 16 : (g >= b ? 8 : 0);
        auto& px = widest->pixels;
        // nth_element moves the median into position size/2 without a full sort; the lower half
        // keeps the smaller values in that channel.
        std::nth_element(px.begin(), px.begin() + px.size() / 2, px.end(), [shift](QRgb a, QRgb b) {
            return ((a >> shift) & 0xff) < ((b >> shift) & 0xff);
        });
        // The upper half runs from the median to the end, so 5 pixels split into 2 below and 3
        // above; both halves stay non-empty because the box held at least two pixels.
        Box upper{std::vector<QRgb>(px.begin() + px.size() / 2, px.end())};
        px.resize(px.size() / 2);
        boxes.push_back(std::move(upper));
    }
    // Exact colours sit at the front, so exact colour k is always palette index k.
    QVector<QRgb> table(exact.begin(), exact.end());
    for (const Box& box : boxes) {
        long r = 0, g = 0, b = 0;
        for (QRgb p : box.pixels) {
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
        // Every box holds at least one pixel, so n is never zero and each entry is the box's mean
        // colour.
        const long n = static_cast<long>(box.pixels.size());
        table.push_back(
            qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)));
    }
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x] | 0xff000000u;
            int best = 0;
            long bestDistance = -1;
            // Each pixel takes the nearest entry by a weighted squared distance; green counts
            // most, then red, then blue.
            for (int i = 0; i < table.size(); ++i) {
                // An exact entry can only be chosen by a pixel of exactly that colour: a pixel of
                // (1, 1, 1) skips black and goes to the nearest box average.
                if (i < static_cast<int>(exact.size()) && table[i] != p) {
                    continue; // exact colours are kept for exact pixels only
                }
                const long dr = qRed(p) - qRed(table[i]), dg = qGreen(p) - qGreen(table[i]),
                           db = qBlue(p) - qBlue(table[i]);
                const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
                // A zero distance cannot be beaten, so the search stops at the first perfect
                // match.
                if (distance == 0) {
                    break;
                }
            }
            target[x] = static_cast<uchar>(best);
        }
    }
    return out;
}

// ---- drawing helpers (logical pixels; the painter is scaled for @2x) ----------------------

const QColor kLight(190, 215, 255, 150);
const QColor kShadow(0, 8, 30, 170);

QFont EngravedFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The light copy goes down first, offset 0.7 pixels down and right, and the dark text is laid over
// it, so only a thin light edge shows below and to the right.
void EngravedText(QPainter& p, const QRectF& rect, const QString& text, int pixelSize)
{
    p.setFont(EngravedFont(pixelSize));
    p.setPen(QColor(150, 185, 240, 170));
    p.drawText(rect.translated(0.7, 0.7), Qt::AlignCenter, text);
    p.setPen(QColor(5, 15, 45, 230));
    p.drawText(rect, Qt::AlignCenter, text);
}

// A recess: dark inside, shadow on the upper left edge, light on the lower right.
void Recess(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill)
{
    // Three layered rounded rectangles: a light one grown one pixel right and down, a dark one
    // grown one pixel up and left, then the fill on top, so only the two edges remain visible.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 185, 240, 120));
    p.drawRoundedRect(rect.adjusted(0, 0, 1, 1), radius, radius);
    p.setBrush(QColor(0, 5, 20, 200));
    p.drawRoundedRect(rect.adjusted(-1, -1, 0, 0), radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
}

// A raised round button: drop shadow, bevelled rim, domed face lit from the top left.
void Dome(QPainter& p, QPointF centre, qreal radius, const QColor& face)
{
    p.setPen(Qt::NoPen);
    // The shadow is offset 3 right and 4 down and stays solid to 80% of its radius before fading
    // out, which gives a soft edge.
    QRadialGradient shadow(centre + QPointF(3, 4), radius + 5);
    shadow.setColorAt(0.8, QColor(0, 5, 20, 160));
    shadow.setColorAt(1.0, QColor(0, 5, 20, 0));
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(3, 4), radius + 5, radius + 5);

    QLinearGradient rim(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    rim.setColorAt(0.0, face.lighter(190));
    rim.setColorAt(0.5, face);
    rim.setColorAt(1.0, face.darker(260));
    p.setBrush(rim);
    p.drawEllipse(centre, radius, radius);

    // The face is 4 units smaller than the rim, so a 4-unit band of the diagonal rim gradient
    // shows around it; the face's highlight sits up and left of centre.
    QRadialGradient dome(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.2);
    dome.setColorAt(0.0, face.lighter(165));
    dome.setColorAt(0.55, face);
    dome.setColorAt(1.0, face.darker(190));
    p.setBrush(dome);
    p.drawEllipse(centre, radius - 4, radius - 4);
}

void Arrow(QPainter& p, QPointF tip, qreal dx, qreal dy, qreal size)
{
    // A triangle pointing along (dx, dy), engraved: light edge below right, dark face.
    const QPointF along(dx, dy), across(-dy, dx);
    QPolygonF tri{tip, tip - along * size + across * size * 0.7,
                  tip - along * size - across * size * 0.7};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 190, 245, 150));
    p.drawPolygon(tri.translated(1, 1));
    p.setBrush(QColor(8, 22, 60, 235));
    p.drawPolygon(tri);
}

void LampSocket(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 5, 20, 190));
    // A dark disc shifted up-left and a light one shifted down-right leave a shadowed and a lit
    // edge around the glass drawn last.
    p.drawEllipse(centre - QPointF(0.6, 0.6), radius + 1.4, radius + 1.4);
    p.setBrush(QColor(170, 190, 220, 150));
    p.drawEllipse(centre + QPointF(0.6, 0.6), radius + 1.0, radius + 1.0);
    QRadialGradient glass(centre - QPointF(1.5, 1.5), radius * 1.6);
    glass.setColorAt(0.0, QColor(175, 180, 188));
    glass.setColorAt(1.0, QColor(70, 74, 84));
    p.setBrush(glass);
    p.drawEllipse(centre, radius, radius);
}

void Slider(QPainter& p, qreal capLeft, qreal slotLeft, qreal slotRight, qreal capRight, qreal top,
            qreal bottom)
{
    // Both caps share one width that leaves a 2-unit gap before the slot: capLeft 10 and slotLeft
    // 40 give caps 28 wide, the right one ending at capRight.
    const qreal capWidth = slotLeft - 2 - capLeft;
    for (const qreal left : {capLeft, capRight - capWidth}) {
        const QRectF cap(left, top, capWidth, bottom - top);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 5, 20, 150));
        p.drawRoundedRect(cap.translated(1.5, 2), 4, 4);
        QLinearGradient face(cap.topLeft(), cap.bottomRight());
        face.setColorAt(0.0, QColor(120, 155, 215));
        face.setColorAt(1.0, QColor(25, 45, 100));
        p.setBrush(face);
        p.drawRoundedRect(cap, 4, 4);
        const qreal mid = (top + bottom) / 2;
        // The left cap's arrow points left and the right cap's points right, each tip 3 units
        // inside the cap's outer end.
        if (left == capLeft) {
            Arrow(p, QPointF(left + 3, mid), -1, 0, 7);
        } else {
            Arrow(p, QPointF(left + capWidth - 3, mid), 1, 0, 7);
        }
    }
    // The +1 on width and height makes slotRight and bottom inclusive edges.
    Recess(p, QRectF(slotLeft, top, slotRight - slotLeft + 1, bottom - top + 1), 3,
           QColor(4, 10, 26));
}

void StoneTexture(QPainter& p, const QSize& logical, int scale, quint32 seed)
{
    QLinearGradient base(0, 0, logical.width(), logical.height());
    base.setColorAt(0.0, QColor(58, 88, 150));
    base.setColorAt(0.5, QColor(38, 64, 122));
    base.setColorAt(1.0, QColor(22, 40, 88));
    p.fillRect(QRectF(QPointF(0, 0), logical), base);

    // Mottled stone: many soft translucent blotches, then fine grain.
    QRandomGenerator random(seed);
    p.setPen(Qt::NoPen);
    // Blotches and veins use logical coordinates with the same sequence of draws, so the 1x and 2x
    // images show the same pattern.
    for (int i = 0; i < 900; ++i) {
        const qreal x = random.bounded(logical.width());
        const qreal y = random.bounded(logical.height());
        const qreal r = 3 + random.bounded(22.0);
        const bool light = random.bounded(2) == 0;
        QRadialGradient blotch(QPointF(x, y), r);
        blotch.setColorAt(0.0, light ? QColor(140, 170, 225, 34) : QColor(5, 15, 45, 40));
        blotch.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setBrush(blotch);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // Veins: thin wandering cracks.
    for (int v = 0; v < 14; ++v) {
        QPainterPath vein;
        QPointF at(random.bounded(logical.width()), random.bounded(logical.height()));
        vein.moveTo(at);
        // The first heading is anywhere in a full turn; each of the 18 steps then turns by up to
        // half a radian either way and moves 4 to 10 units.
        qreal heading = random.bounded(6.283);
        for (int s = 0; s < 18; ++s) {
            heading += random.bounded(1.0) - 0.5;
            at += QPointF(std::cos(heading), std::sin(heading)) * (4 + random.bounded(6.0));
            vein.lineTo(at);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(150, 180, 235, 40), 1.0));
        p.drawPath(vein.translated(0.8, 0.8));
        p.setPen(QPen(QColor(3, 10, 35, 90), 0.8));
        p.drawPath(vein);
    }
    // Grain dots are one device pixel: a quarter of a logical unit squared at 2x, a whole unit at
    // 1x.
    const qreal dot = 1.0 / scale;
    // One dot for every three logical pixels; on the 600 x 440 skin that is 88000 dots, each a
    // faint white or black.
    for (int i = 0; i < logical.width() * logical.height() / 3; ++i) {
        const qreal x = random.bounded(logical.width() * scale) * dot;
        const qreal y = random.bounded(logical.height() * scale) * dot;
        const int shade = random.bounded(2) == 0 ? 255 : 0;
        p.fillRect(QRectF(x, y, dot, dot), QColor(shade, shade, shade, 14));
    }
}

// Bevel around a rectangle: light above left, shadow below right.
void Bevel(QPainter& p, const QRectF& rect, qreal width)
{
    // One line ring per whole unit of width, each inset one more unit and fainter: width 4 gives
    // light alphas of 110, 82, 55 and 27.
    for (int i = 0; i < static_cast<int>(width); ++i) {
        const qreal alpha = 1.0 - i / width;
        // The half-unit insets put one-unit lines on pixel centres so they are not smeared across
        // two pixels.
        const QRectF r = rect.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
        p.setPen(QPen(QColor(170, 200, 250, static_cast<int>(110 * alpha)), 1));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(0, 5, 25, static_cast<int>(150 * alpha)), 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

QImage Canvas(QSize logical, int scale)
{
    // The image is made at device size; drawing code works in logical units once the painter is
    // scaled.
    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Sets a painter up in logical pixels and covers the whole picture with bevelled stone.
void StoneGround(QPainter& p, const QSize& logical, int scale, quint32 seed, qreal bevel)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The scale must be set before anything is drawn, so every later coordinate, text size and pen
    // width is in logical units.
    p.scale(scale, scale);
    StoneTexture(p, logical, scale, seed);
    Bevel(p, QRectF(QPointF(0, 0), logical), bevel);
}

QPointF At(const panel::Circle& c)
{
    return {c.x, c.y};
}

QRectF ToRectF(const panel::Rect& r)
{
    return QRectF(r.left, r.top, r.width, r.height);
}

// The skin: every element where the panel layout puts it, each drawn relative to its place.
QImage PaintSkin(int scale)
{
    const QSize logical(panel::kWidth, panel::kHeight);
    QImage image = Canvas(logical, scale);
    QPainter p(&image);
    StoneGround(p, logical, scale, 1999, 4);

    // The frame of the 3D view: a deep bevelled recess around the black square.
    const QRectF view = ToRectF(panel::kView);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 5, 20, 170));
    // A dark band 5 units wide rings the view, and the bevel drawn 6 units out sits just beyond
    // it.
    p.drawRect(view.adjusted(-5, -5, 5, 5));
    Bevel(p, view.adjusted(-6, -6, 6, 6), 3);

    // Exit dot with its light cross.
    const QPointF exit = At(panel::kExitDot);
    const qreal exitRadius = panel::kExitDot.radius;
    p.setBrush(QColor(0, 5, 20, 160));
    p.drawEllipse(exit + QPointF(0.8, 1), exitRadius + 1.2, exitRadius + 1.2);
    QRadialGradient red(exit - QPointF(1.2, 1.5), 6);
    red.setColorAt(0.0, QColor(255, 120, 110));
    red.setColorAt(1.0, QColor(150, 10, 10));
    p.setBrush(red);
    p.drawEllipse(exit, exitRadius, exitRadius);
    p.setPen(QPen(QColor(255, 225, 215), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(exit + QPointF(-2, -2), exit + QPointF(2, 2));
    p.drawLine(exit + QPointF(2, -2), exit + QPointF(-2, 2));
    p.setPen(Qt::NoPen);

    const QColor face(52, 88, 165);
    // Render and create buttons with their words beneath.
    const QPointF render = At(panel::kRenderButton);
    const QPointF create = At(panel::kCreateButton);
    Dome(p, render, panel::kRenderButton.radius, face);
    Dome(p, create, panel::kCreateButton.radius, face);
    // Each word sits in a 100-unit box centred on its button, 43 units below the centre.
    EngravedText(p, QRectF(render.x() - 50, render.y() + 43, 100, 15), QStringLiteral("RENDER"),
                 12);
    EngravedText(p, QRectF(create.x() - 50, create.y() + 43, 100, 15), QStringLiteral("CREATE"),
                 12);
    // Motifs on their faces: a wire-frame hill on render, a spark on create.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(10, 25, 70, 210), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The motif is drawn around the origin and moved onto the button's centre.
    p.drawPolyline(QPolygonF{{-20, 13}, {-8, -7}, {0, 3}, {8, -13}, {22, 13}}.translated(render));
    p.drawLine(render + QPointF(-22, 13), render + QPointF(24, 13));
    for (int i = 0; i < 8; ++i) {
        // Eight spokes at 45-degree steps, each from radius 7 to 17 around a small ring.
        const qreal a = i * 3.14159 / 4;
        p.drawLine(create + QPointF(7 * std::cos(a), 7 * std::sin(a)),
                   create + QPointF(17 * std::cos(a), 17 * std::sin(a)));
    }
    p.drawEllipse(create, 4, 4);
    p.setPen(Qt::NoPen);

    // Turn button, split by a vertical groove; raise/lower button, split by a horizontal one.
    const QPointF turn = At(panel::kTurnButton);
    Dome(p, turn, panel::kTurnButton.radius, face);
    // A dark 3-unit strip left of centre and a light 1-unit strip at the centre make an engraved
    // groove; the raise button repeats this rotated.
    p.fillRect(QRectF(turn.x() - 3, turn.y() - 38, 3, 76), QColor(0, 8, 30, 220));
    p.fillRect(QRectF(turn.x(), turn.y() - 38, 1, 76), QColor(150, 185, 240, 110));
    Arrow(p, turn + QPointF(-30, 0), -1, 0, 13);
    Arrow(p, turn + QPointF(28, 0), 1, 0, 13);
    const QPointF raise = At(panel::kRaiseButton);
    Dome(p, raise, panel::kRaiseButton.radius, face);
    p.fillRect(QRectF(raise.x() - 38, raise.y() - 3, 76, 3), QColor(0, 8, 30, 220));
    p.fillRect(QRectF(raise.x() - 38, raise.y(), 76, 1), QColor(150, 185, 240, 110));
    Arrow(p, raise + QPointF(0, -31), 0, -1, 13);
    Arrow(p, raise + QPointF(0, 30), 0, 1, 13);

    // Sliders and progress slots.
    for (const panel::Slider& s : {panel::kZoomSlider, panel::kQualitySlider}) {
        Slider(p, s.leftCap, s.slotLeft, s.slotRight, s.rightCap, s.top, s.bottom);
    }
    for (const panel::Bar& bar : {panel::kRenderProgressBar, panel::kCreateProgressBar}) {
        Recess(p, ToRectF(bar.slot), 3, QColor(4, 10, 26));
    }

    // The overview hole: a raised rim around a black disc.
    const QPointF disc(panel::kDiscCentreX, panel::kDiscCentreY);
    const qreal hole = panel::kDiscHoleRadius;
    // The conical gradient is light at both ends and dark halfway round, so the rim is lit on one
    // side and shaded on the other.
    QConicalGradient rim(disc, 135);
    rim.setColorAt(0.0, QColor(170, 200, 250));
    rim.setColorAt(0.5, QColor(15, 30, 75));
    rim.setColorAt(1.0, QColor(170, 200, 250));
    p.setBrush(QColor(0, 5, 20, 170));
    p.drawEllipse(disc + QPointF(2, 3), hole + 5.5, hole + 5.5);
    p.setBrush(rim);
    p.drawEllipse(disc, hole + 4.5, hole + 4.5);
    p.setBrush(face.darker(130));
    p.drawEllipse(disc, hole + 2, hole + 2);
    p.setBrush(QColor(0, 0, 0));
    // The black hole is filled without antialiasing so its edge pixels stay pure black instead of
    // blending with the rim.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawEllipse(disc, hole, hole);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Motif buttons: mountain (value mapping) and swirl (calculation mode).
    const QPointF mountain = At(panel::kCodeAltitudeButton);
    Dome(p, mountain, panel::kCodeAltitudeButton.radius, face);
    p.setBrush(QColor(10, 25, 70, 220));
    p.drawPolygon(QPolygonF{{-13, 9}, {-4, -7}, {1, 0}, {6, -9}, {14, 9}}.translated(mountain));
    p.setBrush(QColor(220, 235, 255, 200));
    p.drawPolygon(QPolygonF{{-6.5, -2}, {-4, -7}, {-1.5, -3}}.translated(mountain));
    const QPointF swirlCentre = At(panel::kCalcModeButton);
    Dome(p, swirlCentre, panel::kCalcModeButton.radius, face);
    QPainterPath swirl;
    for (int i = 0; i <= 80; ++i) {
        // t runs over 3.2 times pi, about 1.6 turns, while the radius grows from 1 to about 10.5.
        const qreal t = i / 80.0 * 3.2 * 3.14159;
        const qreal r = 1 + t * 0.95;
        const QPointF pt = swirlCentre + QPointF(r * std::cos(t), r * std::sin(t));
        // The first point starts the path; every later one extends it.
        i == 0 ? swirl.moveTo(pt) : swirl.lineTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(10, 25, 70, 230), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(swirl);
    p.setPen(Qt::NoPen);

    // The lamp sockets, each centred under its lamp.
    for (const panel::Lamp& lamp : panel::kLamps) {
        LampSocket(p, QPointF(lamp.rect.centreX(), lamp.rect.centreY()), lamp.socketRadius);
    }

    EngravedText(p, QRectF(view.left(), view.bottom() + 1, view.width(), 18),
                 QStringLiteral("V E L T R A N O"), 12);

    // The view itself: exactly the view's square, pure black.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(view, Qt::black);
    return image;
}

QImage PaintSplash(int scale)
{
    const QSize logical(splash::kWidth, splash::kHeight);
    QImage image = Canvas(logical, scale);
    QPainter p(&image);
    StoneGround(p, logical, scale, 7, 3);

    // A small Mandelbrot set in the terrain's colours, framed like the main view.
    const QRectF view(58, 14, 84, 70);
    p.fillRect(view.adjusted(-2, -2, 2, 2), QColor(0, 5, 20));
    // The small set is computed at device resolution: 84 x 70 pixels at 1x and 168 x 140 at 2x.
    const int w = static_cast<int>(view.width() * scale),
              h = static_cast<int>(view.height() * scale);
    QImage set(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // x and y sweep the rectangle from -2.2 to 0.8 on the real axis and from -1.25 to 1.25
            // on the imaginary one, the upper ends excluded.
            const double re = -2.2 + 3.0 * x / w;
            const double im = -1.25 + 2.5 * y / h;
            const int v = static_cast<int>(EscapeValue(re, im, 60, -1));
            const PaletteRow colour = PaletteEntry(v);
            set.setPixel(x, y,
                         v >= 250 ? qRgb(0, 0, 0) : qRgb(colour.red, colour.green, colour.blue));
        }
    }
    // With the painter scaled, the w x h image fills the logical rectangle at one image pixel per
    // device pixel.
    p.drawImage(view, set);
    Bevel(p, view.adjusted(-3, -3, 3, 3), 2);

    p.setFont(EngravedFont(26));
    // The dark title is drawn 2 units right and down first, and the light title over it, leaving a
    // drop shadow.
    p.setPen(QColor(0, 8, 30, 200));
    p.drawText(QRectF(2, 92, 200, 32), Qt::AlignCenter, QStringLiteral("Veltrano"));
    p.setPen(QColor(215, 230, 255));
    p.drawText(QRectF(0, 90, 200, 32), Qt::AlignCenter, QStringLiteral("Veltrano"));
    p.setFont(EngravedFont(9, false));
    p.setPen(QColor(170, 200, 245));
    p.drawText(QRectF(0, 121, 200, 16), Qt::AlignCenter, QStringLiteral("Mandelbrot landscapes"));
    return image;
}

QImage PaintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(5, 10, 30));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn in a 32 x 32 design space and scaled: 0.5 for 16 pixels, 8 for 256.
    const qreal s = size / 32.0;
    p.scale(s, s);
    QLinearGradient sky(0, 0, 0, 32);
    sky.setColorAt(0, QColor(60, 100, 180));
    sky.setColorAt(1, QColor(15, 30, 80));
    p.setPen(QPen(QColor(5, 10, 30), 1.2));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 105, 45));
    p.drawPolygon(QPolygonF{{3, 27}, {11, 13}, {16, 19}, {22, 8}, {29, 27}});
    p.setBrush(QColor(30, 20, 225));
    p.drawPolygon(QPolygonF{{3, 27}, {9, 21}, {15, 25}, {21, 20}, {29, 27}});
    return image;
}

bool Save(const QImage& image, const QString& path)
{
    // A failed write is reported on stderr and returns false, so the caller can keep writing the
    // other images.
    if (!image.save(path, "PNG", 9)) {
        std::fprintf(stderr, "paintassets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A QGuiApplication must exist before anything renders text with a QFont.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: paintassets <output folder>\n");
        // Exit code 2 is a usage error, 1 a failed write, and 0 means every image was written.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Only pure black is kept exact; it matches the colour the skin uses for the view and the
    // overview hole.
    const std::vector<QRgb> black{qRgb(0, 0, 0)};
    bool ok = true;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
        // ok &= keeps every later image being written after one fails, while the failure still
        // sets the exit code.
        ok &= Save(Indexed(PaintSkin(scale), 256, black), out.filePath("skin" + suffix + ".png"));
        ok &=
            Save(Indexed(PaintSplash(scale), 256, black), out.filePath("splash" + suffix + ".png"));
    }
    for (int size : {16, 32, 64, 128, 256}) {
        const QImage icon = PaintIcon(size);
        // Sizes 16 and 32 are reduced to 16 colours with no exact colours; sizes 64 and up are
        // saved as painted.
        const QImage stored = size <= 32 ? Indexed(icon, 16, {}) : icon; // 16 colours
        ok &= Save(stored, out.filePath(QStringLiteral("icon%1.png").arg(size)));
    }
    return ok ? 0 : 1;
}
