#include "gotodialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "decimal.h"

std::optional<TypedWindow> AskForWindow(QWidget* parent, const PlaneWindow& shown)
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
    const double width = shown.reMax - shown.reMin;
    const struct {
        const char* name;
        const char* label;
        double value;
    } fields[] = {{"re", "Centre, &real part:", shown.reMin + width / 2},
                  {"im", "Centre, &imaginary part:", shown.imMin + width / 2},
                  {"width", "&Width:", width}};
    QLineEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        edits[i] = new QLineEdit(ShortestDecimal(fields[i].value), &dialog);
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
