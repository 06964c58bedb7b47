#pragma once

#include <QMessageBox>
#include <QString>

// Shows a modal message box with an OK button. Its text is plain text, whatever it holds: a
// file's name or a value read from a file is shown as written, never as markup.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                 const QString& text);
