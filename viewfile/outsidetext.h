#pragma once

#include <QByteArray>
#include <QString>

// Text that comes from outside the program (a file's name, a value read from a file, an option
// on the command line) as a message quotes it. Control characters and the characters that
// change the direction of text are written as escapes ("\u{1b}", "\u{202e}"), so that nothing
// quoted can move a terminal's cursor, set its title, cut a line or turn a sentence around.

// A name (a file's, an option's value), escaped.
QString EscapedText(const QString& text);

// A value read from a file, escaped, and cut after its first kShownLength characters, with "…",
// so that a long one cannot swamp the message.
QString OutsideValue(const QString& text);

constexpr int kShownLength = 40;

// A whole message for a terminal, escaped as EscapedText escapes but for its line breaks: a
// second guard for sentences that already quote what came from outside.
QByteArray ForTerminal(const QString& message);
