#include "barlabel.h"

#include <QAccessibleWidget>

#include "accessiblefactory.h"

#include "statusfeedback.h"

namespace {

constexpr int kBarPixelSize = 13;       // 9.75 pt at 96 dpi
constexpr qreal kProgressAdvance = 3.0; // px per progress bar character: all 25 fit the slot

// Markers are bold; progress bars are not, and give each bar character a whole 3 pixels.
QFont BarFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kBarPixelSize);
    font.setBold(bold);
    if (!bold) {
        const qreal advance =
            QFontMetricsF(font).horizontalAdvance(QChar(StatusFeedback::kBarChar));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kProgressAdvance - advance);
    }
    return font;
}

// A marker: a slider over its setting's values, whose steps ask for the setting's command.
// A progress bar: its value is the number of characters shown, which only the program sets
// (Qt's bridge offers increase and decrease on anything with a value; here they change
// nothing).
class BarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(BarLabel* bar)
        : QAccessibleWidget(bar, bar->IsMarker() ? QAccessible::Slider : QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description) {
            return Bar()->ValueText(); // "iterations 40", "7 of 25"
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return Bar()->IsMarker() ? QAccessibleWidget::actionNames() : QStringList{};
    }
    QVariant currentValue() const override { return Bar()->Value(); }
    // A wish for another value moves a marker's setting one step towards it, by its command.
    void setCurrentValue(const QVariant& value) override
    {
        const int wanted = value.toInt();
        const int now = Bar()->Value();
        if (Bar()->IsMarker() && wanted != now) {
            emit Bar()->StepRequested(wanted > now ? 1 : -1);
        }
    }
    QVariant maximumValue() const override { return Bar()->Maximum(); }
    QVariant minimumValue() const override { return Bar()->Minimum(); }
    QVariant minimumStepSize() const override { return Bar()->IsMarker() ? Bar()->Step() : 0; }

private:
    BarLabel* Bar() const { return static_cast<BarLabel*>(object()); }
};

} // namespace

BarLabel* BarLabel::Marker(const panel::Bar& place, const Scale& scale, QWidget* parent)
{
    return new BarLabel(place, true, scale, parent);
}

BarLabel* BarLabel::Progress(const panel::Bar& place, int steps, QWidget* parent)
{
    return new BarLabel(place, false, Scale{0, 1, steps, ""}, parent);
}

BarLabel::BarLabel(const panel::Bar& place, bool marker, const Scale& scale, QWidget* parent)
    : QLabel(parent), m_marker(marker), m_scale(scale)
{
    ProvideAccessible<BarLabel, BarAccessible>();
    setObjectName(QString::fromLatin1(place.name));
    setAccessibleName(QString::fromUtf8(place.spokenName()));
    setToolTip(QString::fromUtf8(place.toolTip));
    setGeometry(place.rect.left, place.rect.top, place.rect.width, place.rect.height);
    setFont(BarFont(marker));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(QRgb(panel::kTeal)));
    setPalette(palette);
    // A marker starts at the left end of its slot; a progress bar starts empty.
    setText(marker ? QString(QChar(StatusFeedback::kBarChar)) : QString());
}

void BarLabel::SetBarText(const QString& text, int length)
{
    if (text == this->text()) {
        return;
    }
    setText(text);
    m_length = length;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, Value());
        QAccessible::updateAccessibility(&event);
    }
}

int BarLabel::Value() const
{
    return m_scale.minimum + Position() * m_scale.step;
}

QString BarLabel::ValueText() const
{
    if (m_marker) {
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(m_scale.word)).arg(Value());
    }
    return QStringLiteral("%1 of %2").arg(Value()).arg(Maximum());
}
