#include "gotodialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

#include "decimal.h"
#include "deepcsv.h"
#include "deepwindow.h"

namespace {

// The centre's parts and the width of a view's window, as the fields show them at first.
std::array<QString, 3> ShownWindow(const View& view)
{
    if (const std::optional<DeepWindow> deep = DeepWindowOf(view.deep)) {
        const auto [re, im] = CentreOf(*deep);
        return {QString::fromStdString(ExactDecimal(re)), QString::fromStdString(ExactDecimal(im)),
                QString::fromStdString(ExactDecimal(deep->width))};
    }
    const PlaneWindow& shown = view.window;
    const double width = shown.reMax - shown.reMin;
    return {ShortestDecimal(shown.reMin + width / 2), ShortestDecimal(shown.imMin + width / 2),
            ShortestDecimal(width)};
}

} // namespace

std::optional<TypedWindow> AskForWindow(QWidget* parent, const View& shown)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("goTo"));
    dialog.setWindowTitle(QStringLiteral("Go to"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QStringLiteral("The window to show, by its centre and its width, "
                                            "each a decimal number such as -0.743643887037151 "
                                            "or 1e-6:"),
                             &dialog);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const std::array<QString, 3> values = ShownWindow(shown);
    const struct {
        const char* name;
        const char* label;
    } fields[] = {
        {"re", "Centre, &real part:"}, {"im", "Centre, &imaginary part:"}, {"width", "&Width:"}};
    QLineEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        edits[i] = new QLineEdit(values[static_cast<std::size_t>(i)], &dialog);
        edits[i]->setObjectName(QLatin1String(fields[i].name));
        edits[i]->setMinimumWidth(edits[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
        auto* label = new QLabel(QString::fromLatin1(fields[i].label), &dialog);
        label->setBuddy(edits[i]); // the field's accessible name, and its Alt key
        form->addRow(label, edits[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edits[0]->selectAll();
    edits[0]->setFocus();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return TypedWindow{edits[0]->text().trimmed(), edits[1]->text().trimmed(),
                       edits[2]->text().trimmed()};
}
