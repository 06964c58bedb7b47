/*
 * Writes text from outside as a message quotes it, one code point at a time: control and
 * direction-changing characters become lowercase hex escapes. The three public functions share
 * Escaped and differ only in whether line breaks stay and whether the text is cut after
 * kShownLength characters.
 */
#include "outsidetext.h"

#include <QList>

namespace {

// C0 and C1 controls, DEL, and the bidirectional marks, embeddings, overrides and isolates.
bool Unsafe(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

QString Escaped(const QString& text, bool keepLineBreaks, int longest)
{
    QString shown;
    int characters = 0;
    for (const char32_t c : text.toUcs4()) {
        // The check comes before a character is counted, so "…" appears only when something
        // follows the limit: with 40, a 40-character text is shown whole, while a 41-character one
        // stops at its 41st.
        if (longest >= 0 && characters == longest) {
            return shown + QStringLiteral("…");
        }
        ++characters;
        if (keepLineBreaks && c == '\n') {
            shown += QLatin1Char('\n');
        } else if (Unsafe(c)) {
            shown += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 0, 16);
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

} // namespace

QString EscapedText(const QString& text)
{
    return Escaped(text, false, -1);
}

QString OutsideValue(const QString& text)
{
    return Escaped(text, false, kShownLength);
}

QByteArray ForTerminal(const QString& message)
{
    return Escaped(message, true, -1).toLocal8Bit();
}
