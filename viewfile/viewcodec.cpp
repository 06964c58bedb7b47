#include "viewcodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "decimal.h"
#include "deepcsv.h"
#include "deepwindow.h"
#include "field.h"
#include "outsidetext.h"
#include "settings.h"

namespace {

// The names the format gives to the two modes.
constexpr char kLinear[] = "linear";
constexpr char kLogarithmic[] = "logarithmic";
constexpr char kElevated[] = "elevated";
constexpr char kFlat[] = "flat";
// Version 2's name for automatic depth.
constexpr char kAutomatic[] = "auto";

// The first version that holds depth and relief, and the window's bounds as decimal strings.
constexpr int kDepthVersion = 2;
// The first version that holds a window narrower than doubles: first sample and width.
constexpr int kDeepWindowVersion = 3;

// QJsonDocument writes -0.0 as 0 (and reads -0 as 0: numbers are read from their own text, see
// Scan). In the text it writes, each member is on a line of its own and no key of the window or
// the camera appears twice, so a negative zero's 0 is found by its key and written as -0.0.
void KeepNegativeZero(QByteArray& text, const char* key, double value)
{
    if (value == 0.0 && std::signbit(value)) {
        const QByteArray member = '"' + QByteArray(key) + "\": ";
        for (const char* end : {",\n", "\n"}) {
            text.replace(member + '0' + end, member + "-0.0" + end);
        }
    }
}

// A number in its shortest form that reads back bit for bit, independent of the locale.
QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A string read from the text, as a message quotes it: escaped, and cut when long.
QString QuotedValue(const QString& text)
{
    return Quoted(OutsideValue(text));
}

// Line and column (both from 1; the column counts characters) of a byte offset in UTF-8 text.
struct Place {
    qsizetype line = 1;
    qsizetype column = 1;
};

Place PlaceOf(const QByteArray& text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    Place place;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte: a new character
            ++place.column;
        }
    }
    return place;
}

QString AtPlace(const QByteArray& text, qsizetype offset)
{
    const Place place = PlaceOf(text, offset);
    return QStringLiteral("line %1, column %2").arg(place.line).arg(place.column);
}

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or -1.
qsizetype FirstInvalidUtf8(const QByteArray& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0; // the smallest code point of this length
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
            least = 0x10000;
        } else {
            return i;
        }
        if (n - i < length) {
            return i;
        }
        for (int k = 1; k < length; ++k) {
            const unsigned char next = s[i + k];
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsLiteral(char c)
{
    return IsBlank(c) || (c != '\0' && std::strchr(",:[]{}\"", c) != nullptr);
}

// What a run of characters outside strings is as a JSON value.
enum class Literal { Fine, NotFinite, OutOfRange, Wrong };

Literal Classify(QByteArrayView run)
{
    if (run == "true" || run == "false" || run == "null") {
        return Literal::Fine;
    }
    const QByteArrayView word = run.sliced(run.startsWith('-') || run.startsWith('+') ? 1 : 0);
    for (const char* notFinite : {"nan", "inf", "infinity"}) {
        if (word.compare(notFinite, Qt::CaseInsensitive) == 0) {
            return Literal::NotFinite;
        }
    }
    double value = 0.0;
    const char* end = run.constData() + run.size();
    const auto [ptr, ec] = std::from_chars(run.constData(), end, value);
    if (ec == std::errc::result_out_of_range) {
        return Literal::OutOfRange;
    }
    return ec == std::errc() && ptr == end ? Literal::Fine : Literal::Wrong;
}

// Whether a run at the very end of the text could be the start of a literal or a number.
bool LiteralPrefix(QByteArrayView run)
{
    for (const char* word : {"true", "false", "null"}) {
        if (QByteArrayView(word).startsWith(run)) {
            return true;
        }
    }
    return std::all_of(run.begin(), run.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    });
}

// The text of a string token (quotes included) of a text that QJsonDocument has read, its
// escapes resolved as QJsonDocument resolves them.
QString StringOf(QByteArrayView token)
{
    const QByteArrayView inside = token.sliced(1, token.size() - 2);
    if (!inside.contains('\\')) {
        return QString::fromUtf8(inside);
    }
    QString text;
    text.reserve(inside.size());
    for (qsizetype i = 0; i < inside.size(); ++i) {
        qsizetype plain = i;
        while (plain < inside.size() && inside[plain] != '\\') {
            ++plain;
        }
        if (plain > i) {
            text += QString::fromUtf8(inside.sliced(i, plain - i));
        }
        if (plain + 1 >= inside.size()) {
            break;
        }
        i = plain + 1;
        switch (inside[i]) {
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'u': // one UTF-16 unit; a pair of them is a pair in the QString too
            if (i + 4 < inside.size()) {
                text += QChar(char16_t(inside.sliced(i + 1, 4).toUShort(nullptr, 16)));
                i += 4;
            }
            break;
        default: // " \ /
            text += QLatin1Char(inside[i]);
        }
    }
    return text;
}

using Path = std::vector<QString>; // the keys from the top object down to a member

// The deepest nesting of objects and arrays that QJsonDocument reads. The scan stops there too.
constexpr std::size_t kDeepest = 1024;

// What QJsonDocument does not say about a text, found by one pass over its tokens with a small
// pushdown automaton that keeps only the objects and arrays open at each point. Of a text that
// is not JSON: whether it is only cut short, the first token that cannot follow, and a NaN,
// infinity or number out of range there. Of a text that QJsonDocument has read: which key
// appears first a second time in one object, and the text of each number of the top object and
// of the objects that are its members, the only numbers the format reads (QJsonDocument reads
// -0 as 0). It runs over any bytes and stops at the first token that cannot follow; its time
// and memory grow with the text's length, never with its depth times its length.
struct Scan {
    bool cutShort = false; // every token could follow, but the text ends before the document
    qsizetype stop = -1;   // the offset of the first token that cannot follow, if any

    struct Token {
        QByteArrayView text;
        qsizetype offset = 0;
        Literal kind = Literal::Fine;
    };
    std::optional<Token> badNumber; // a NaN, infinity or number out of range where it stopped

    struct Duplicate {
        QString key;
        std::optional<QString> parent; // the key whose value is the object; none for the top
        qsizetype first = 0, second = 0;
    };
    std::optional<Duplicate> duplicate; // the first key seen twice in one object

    // Each number at {"quality"}, {"camera", "angle"}, ... in the order of the text.
    std::vector<std::pair<Path, QByteArrayView>> numbers;
};

// Scans `text`; the keys (the duplicate and the numbers) only when `readKeys`, for a text that
// QJsonDocument has read, whose strings are then known to be sound.
Scan ScanOf(const QByteArray& text, bool readKeys)
{
    enum class Expect { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose, Nothing };
    struct Frame {
        bool object = false;
        QString name; // the key whose value it is; "[]" in an array
        std::vector<std::pair<QString, qsizetype>> keys; // each key and its offset
        QString key;                                     // of the member being read
    };
    Scan scan;
    std::vector<Frame> stack;
    Expect expect = Expect::Value;
    const char* s = text.constData();
    const qsizetype n = text.size();
    const auto afterValue = [&] {
        expect = stack.empty() ? Expect::Nothing : Expect::CommaOrClose;
    };
    const auto stopAt = [&](qsizetype offset) {
        scan.stop = offset;
        return scan;
    };
    // The path of the member being read, if it is one of the numbers the format may read.
    const auto formatPath = [&]() -> std::optional<Path> {
        if (stack.size() == 1 && stack[0].object) {
            return Path{stack[0].key};
        }
        if (stack.size() == 2 && stack[0].object && stack[1].object) {
            return Path{stack[1].name, stack[1].key};
        }
        return std::nullopt;
    };
    // When an object closes: the keys among its members that appear again. Of all appearances
    // again in the text, the one kept is the first, with the appearance before it; sorted by
    // name, a key's appearances stay in the order of the text.
    const auto noteTwice = [&] {
        auto& keys = stack.back().keys;
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 1; k < keys.size(); ++k) {
            if (keys[k].first == keys[k - 1].first &&
                (!scan.duplicate || keys[k].second < scan.duplicate->second)) {
                scan.duplicate = Scan::Duplicate{keys[k].first,
                                                 stack.size() > 1 ? std::optional(stack.back().name)
                                                                  : std::nullopt,
                                                 keys[k - 1].second, keys[k].second};
            }
        }
    };
    qsizetype i = 0;
    if (text.startsWith("\xEF\xBB\xBF")) { // a byte order mark, which QJsonDocument skips
        i = 3;
    }
    while (i < n) {
        const char c = s[i];
        const bool valueHere = expect == Expect::Value || expect == Expect::ValueOrClose;
        if (IsBlank(c)) {
            ++i;
        } else if (c == '{' || c == '[') {
            if (!valueHere || stack.size() == kDeepest) {
                return stopAt(i);
            }
            Frame frame;
            frame.object = c == '{';
            if (readKeys && !stack.empty()) {
                frame.name = stack.back().object ? stack.back().key : QStringLiteral("[]");
            }
            stack.push_back(std::move(frame));
            expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
            ++i;
        } else if (c == '}' || c == ']') {
            const bool object = c == '}';
            if (stack.empty() || stack.back().object != object ||
                (expect != Expect::CommaOrClose &&
                 expect != (object ? Expect::KeyOrClose : Expect::ValueOrClose))) {
                return stopAt(i);
            }
            if (readKeys && object) {
                noteTwice();
            }
            stack.pop_back();
            afterValue();
            ++i;
        } else if (c == ',') {
            if (expect != Expect::CommaOrClose) {
                return stopAt(i);
            }
            expect = stack.back().object ? Expect::Key : Expect::Value;
            ++i;
        } else if (c == ':') {
            if (expect != Expect::Colon) {
                return stopAt(i);
            }
            expect = Expect::Value;
            ++i;
        } else if (c == '"') {
            qsizetype j = i + 1;
            while (j < n && s[j] != '"') {
                j += s[j] == '\\' ? 2 : 1; // an escape's second character never ends the string
            }
            const bool keyHere = expect == Expect::Key || expect == Expect::KeyOrClose;
            if (!(keyHere || valueHere)) {
                return stopAt(i);
            }
            if (j >= n) {
                scan.cutShort = true;
                return scan;
            }
            if (keyHere) {
                if (readKeys) {
                    Frame& frame = stack.back();
                    frame.key = StringOf(QByteArrayView(s + i, j + 1 - i));
                    frame.keys.emplace_back(frame.key, i);
                }
                expect = Expect::Colon;
            } else {
                afterValue();
            }
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < n && !EndsLiteral(s[j])) {
                ++j;
            }
            const QByteArrayView run(s + i, j - i);
            if (!valueHere) {
                return stopAt(i);
            }
            if (j == n && !stack.empty()) {
                scan.cutShort = LiteralPrefix(run);
                return scan;
            }
            const Literal kind = Classify(run);
            if (kind != Literal::Fine) {
                if (kind == Literal::NotFinite || kind == Literal::OutOfRange) {
                    scan.badNumber = Scan::Token{run, i, kind};
                }
                return stopAt(i);
            }
            // QJsonDocument also takes a number without its leading 0 (".5", "-.5").
            const bool number = c == '-' || c == '.' || (c >= '0' && c <= '9');
            if (readKeys && number) {
                if (std::optional<Path> path = formatPath()) {
                    scan.numbers.emplace_back(*std::move(path), run);
                }
            }
            afterValue();
            i = j;
        }
    }
    scan.cutShort = expect != Expect::Nothing;
    return scan;
}

// `"quality"` or `"angle" in "camera"`
QString Named(const Path& path)
{
    QString name = Quoted(path.back());
    if (path.size() > 1) {
        name += QStringLiteral(" in ") + Quoted(path[path.size() - 2]);
    }
    return name;
}

QString TypeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true or false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Reads the members of a parsed view, one at a time; the first problem stops it.
class Members {
public:
    Members(const QJsonObject& top, const Scan& scan) : m_top(top), m_scan(scan) {}

    const QString& Problem() const { return m_problem; }

    // Whether the member at `path` (one or two keys) is there.
    bool Has(const Path& path) const
    {
        const QJsonObject parent = path.size() == 1 ? m_top : m_top.value(path.front()).toObject();
        return parent.contains(path.back());
    }

    // The member at `path` (one or two keys) if it is there, of any type.
    std::optional<QJsonValue> Find(const Path& path)
    {
        if (!m_problem.isEmpty()) {
            return std::nullopt;
        }
        if (!Has(path)) {
            m_problem = QStringLiteral("the key %1 is missing").arg(Quoted(path.back()));
            if (path.size() > 1) {
                m_problem += QStringLiteral(" from ") + Quoted(path.front());
            }
            return std::nullopt;
        }
        return path.size() == 1 ? m_top.value(path.back())
                                : m_top.value(path.front()).toObject().value(path.back());
    }

    // The member at `path` (one or two keys) if it is there with this type.
    std::optional<QJsonValue> Get(const Path& path, QJsonValue::Type type)
    {
        const std::optional<QJsonValue> found = Find(path);
        if (!found) {
            return std::nullopt;
        }
        const QJsonValue& value = *found;
        if (value.type() != type) {
            m_problem = QStringLiteral("%1 must be %2, but it is %3")
                            .arg(Named(path), TypeName(type), TypeName(value.type()));
            return std::nullopt;
        }
        return value;
    }

    // A number, read from its own text: exact, and a negative zero stays negative.
    std::optional<double> GetNumber(const Path& path)
    {
        if (!Get(path, QJsonValue::Double)) {
            return std::nullopt;
        }
        return NumberText(path);
    }

    // A number, or a string that holds a decimal of any length (ReadDecimal), read to the
    // nearest double.
    std::optional<double> GetDecimal(const Path& path)
    {
        const std::optional<QJsonValue> value = Find(path);
        if (!value) {
            return std::nullopt;
        }
        if (value->isDouble()) {
            return NumberText(path);
        }
        if (!value->isString()) {
            m_problem = QStringLiteral("%1 must be a number, or a string that holds one, but it "
                                       "is %2")
                            .arg(Named(path), TypeName(value->type()));
            return std::nullopt;
        }
        const QString text = value->toString();
        const DecimalRead read = ReadDecimal(text);
        switch (read.fault) {
        case DecimalFault::None:
            return read.value;
        case DecimalFault::NotDecimal:
            m_problem = QStringLiteral("%1 is %2, but it must be %3")
                            .arg(Named(path), QuotedValue(text), QLatin1String(kDecimalExample));
            break;
        case DecimalFault::OutOfRange:
            m_problem = QStringLiteral("%1 is %2, which is out of range: %3")
                            .arg(Named(path), QuotedValue(text), QLatin1String(kFiniteNumbers));
            break;
        }
        return std::nullopt;
    }

    // "depth": "auto", a whole number of passes (kDepthLimitMin..kDepthLimitMax), or nothing:
    // Quality's passes.
    // The window of version 3: its first sample and width, decimal strings of any length,
    // the sample within kDeepReach of 0 and the width from kDeepWidthLeast up.
    std::optional<DeepText> GetDeepWindow()
    {
        DeepText text;
        const std::pair<const char*, std::string*> keys[] = {
            {"reMin", &text.reMin}, {"imMin", &text.imMin}, {"width", &text.width}};
        for (const auto& [key, out] : keys) {
            const std::optional<QJsonValue> value = Get({"window", key}, QJsonValue::String);
            if (!value) {
                return std::nullopt;
            }
            const QString decimal = value->toString();
            const std::optional<BigReal> number = BigReal::FromDecimal(decimal.toStdString(), 64);
            if (!number || decimal.trimmed() != decimal) {
                m_problem = QStringLiteral("%1 is %2, but it must be %3")
                                .arg(Named({"window", key}), QuotedValue(decimal),
                                     QLatin1String(kDecimalExample));
                return std::nullopt;
            }
            *out = decimal.toStdString();
            const double near = number->ToDouble();
            if (out != &text.width && !(std::fabs(near) <= kDeepReach)) {
                m_problem = QStringLiteral("%1 is %2, but in a window given by its width it must "
                                           "be from %3 to %4")
                                .arg(Named({"window", key}), QuotedValue(decimal))
                                .arg(-kDeepReach)
                                .arg(kDeepReach);
                return std::nullopt;
            }
            if (out == &text.width && !WideEnoughForDeep(text.width)) {
                m_problem = QStringLiteral("%1 is %2, but it must be at least %3, the narrowest "
                                           "window Veltrano shows")
                                .arg(Named({"window", key}), QuotedValue(decimal),
                                     QLatin1String(kDeepWidthLeast));
                return std::nullopt;
            }
            if (out == &text.width && !(near <= 8.0)) {
                m_problem = QStringLiteral("%1 is %2, but in a window given by its width it must "
                                           "be at most 8")
                                .arg(Named({"window", key}), QuotedValue(decimal));
                return std::nullopt;
            }
        }
        return text;
    }

    std::optional<DepthSettings> GetDepth()
    {
        const Path path{"depth"};
        DepthSettings depth;
        if (!m_problem.isEmpty() || !Has(path)) {
            return m_problem.isEmpty() ? std::optional(depth) : std::nullopt;
        }
        const QJsonValue value = m_top.value(path.back());
        const QString allowed = QStringLiteral("%1 or a whole number from %2 to %3")
                                    .arg(Quoted(QLatin1String(kAutomatic)))
                                    .arg(kDepthLimitMin)
                                    .arg(kDepthLimitMax);
        if (value.isString()) {
            if (value.toString() == QLatin1String(kAutomatic)) {
                depth.automatic = true;
                return depth;
            }
            m_problem = QStringLiteral("%1 is %2, but it must be %3")
                            .arg(Named(path), QuotedValue(value.toString()), allowed);
            return std::nullopt;
        }
        if (!value.isDouble()) {
            m_problem = QStringLiteral("%1 must be %2, but it is %3")
                            .arg(Named(path), allowed, TypeName(value.type()));
            return std::nullopt;
        }
        const std::optional<double> limit = NumberText(path);
        if (!limit) {
            return std::nullopt;
        }
        if (!(*limit >= kDepthLimitMin && *limit <= kDepthLimitMax &&
              std::floor(*limit) == *limit)) {
            m_problem = QStringLiteral("%1 is %2, but it must be %3")
                            .arg(Named(path), Shortest(*limit), allowed);
            return std::nullopt;
        }
        depth.limit = static_cast<int32_t>(*limit);
        return depth;
    }

    // true or false where the key is there, and false where it is not.
    std::optional<bool> GetFlag(const Path& path)
    {
        if (!m_problem.isEmpty() || !Has(path)) {
            return m_problem.isEmpty() ? std::optional(false) : std::nullopt;
        }
        const std::optional<QJsonValue> value = Get(path, QJsonValue::Bool);
        if (!value) {
            return std::nullopt;
        }
        return value->toBool();
    }

    // A number on a setting's grid: from `least` to `most` in steps of `step`.
    std::optional<double> GetSetting(const Path& path, double least, double most, double step)
    {
        const std::optional<double> value = GetNumber(path);
        if (!value) {
            return std::nullopt;
        }
        if (!OnSettingGrid(*value, least, most, step)) {
            m_problem = QStringLiteral("%1 is %2, but it must be %3 to %4 in steps of %5")
                            .arg(Named(path), Shortest(*value), Shortest(least), Shortest(most),
                                 Shortest(step));
            return std::nullopt;
        }
        return value;
    }

    // One of two names, as kTrue16 for the first and kFalse16 for the second.
    std::optional<Bool16> GetChoice(const Path& path, const char* whenTrue, const char* whenFalse)
    {
        const std::optional<QJsonValue> value = Get(path, QJsonValue::String);
        if (!value) {
            return std::nullopt;
        }
        const QString name = value->toString();
        if (name == QLatin1String(whenTrue)) {
            return kTrue16;
        }
        if (name == QLatin1String(whenFalse)) {
            return kFalse16;
        }
        m_problem = QStringLiteral("%1 is %2, but it must be %3 or %4")
                        .arg(Named(path), QuotedValue(name), Quoted(QLatin1String(whenTrue)),
                             Quoted(QLatin1String(whenFalse)));
        return std::nullopt;
    }

private:
    // The number at `path`, which QJsonDocument has read as one, read from its own text.
    std::optional<double> NumberText(const Path& path)
    {
        const auto text = std::find_if(m_scan.numbers.begin(), m_scan.numbers.end(),
                                       [&](const auto& number) { return number.first == path; });
        double value = 0.0;
        if (text == m_scan.numbers.end() ||
            std::from_chars(text->second.data(), text->second.data() + text->second.size(), value)
                    .ec != std::errc()) {
            // QJsonDocument read a number that the scan did not: a fault of this program.
            m_problem = QStringLiteral("the number of %1 cannot be read").arg(Named(path));
            return std::nullopt;
        }
        return value;
    }

    const QJsonObject& m_top;
    const Scan& m_scan;
    QString m_problem;
};

} // namespace

// The navigation makes each max as min + the same extent, so the two extents of a window it
// reached may differ in their last bits; more than that is not square.
QString WindowProblem(const PlaneWindow& window)
{
    const double width = window.reMax - window.reMin;
    const double height = window.imMax - window.imMin;
    if (!std::isfinite(width)) {
        return QStringLiteral("the window's width, \"reMax\" − \"reMin\", is too large to be a "
                              "finite number");
    }
    if (!(width > 0.0)) {
        return QStringLiteral("the window has no width: \"reMax\" (%1) must be greater than "
                              "\"reMin\" (%2)")
            .arg(Shortest(window.reMax), Shortest(window.reMin));
    }
    if (!std::isfinite(height)) {
        return QStringLiteral("the window's height, \"imMax\" − \"imMin\", is too large to be a "
                              "finite number");
    }
    if (!(height > 0.0)) {
        return QStringLiteral("the window has no height: \"imMax\" (%1) must be greater than "
                              "\"imMin\" (%2)")
            .arg(Shortest(window.imMax), Shortest(window.imMin));
    }
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    constexpr double kTiniest = std::numeric_limits<double>::denorm_min();
    const double reach =
        std::max({std::fabs(window.reMin), std::fabs(window.reMax), std::fabs(window.imMin),
                  std::fabs(window.imMax), width, height});
    if (std::fabs(width - height) > 4 * kEpsilon * reach + 4 * kTiniest) {
        return QStringLiteral("the window is not square: its width is %1 and its height is %2")
            .arg(Shortest(width), Shortest(height));
    }
    if (!ShowableWindow(window)) {
        return QStringLiteral("the window is too narrow for the precision of numbers where it "
                              "lies: its %1 samples along each axis would not all differ")
            .arg(kSamples);
    }
    return {};
}

namespace {

Decoded Refused(const QString& problem)
{
    return Decoded{std::nullopt, problem, false};
}

// A text in which no Veltrano view can be seen.
Decoded NoView(const QString& problem)
{
    return Decoded{std::nullopt, problem, true};
}

QString NotAnObject(const QJsonValue& value)
{
    QString holds;
    switch (value.type()) {
    case QJsonValue::Bool:
        holds = QStringLiteral("the JSON value %1").arg(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Null:
        holds = QStringLiteral("the JSON value null");
        break;
    case QJsonValue::Double:
        holds = QStringLiteral("a JSON number");
        break;
    case QJsonValue::String:
        holds = QStringLiteral("a JSON string");
        break;
    default: // an array: an object is what a view is
        holds = QStringLiteral("a JSON array");
    }
    return QStringLiteral("it is not a Veltrano view: it holds %1, not an object").arg(holds);
}

// The text without a byte order mark, which QJsonDocument skips.
QByteArray WithoutByteOrderMark(const QByteArray& text)
{
    return text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
}

// Whether a text's first token opens an object or an array, the only values that QJsonDocument
// reads as a document.
bool BeginsWithObjectOrArray(const QByteArray& text)
{
    const QByteArray body = WithoutByteOrderMark(text);
    const auto first = std::find_if_not(body.begin(), body.end(), IsBlank);
    return first != body.end() && (*first == '[' || *first == '{');
}

// The one value a text holds that is neither an object nor an array, if it holds one such value
// and nothing else.
std::optional<QJsonValue> LoneValue(const QByteArray& text)
{
    if (BeginsWithObjectOrArray(text)) {
        return std::nullopt;
    }
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + WithoutByteOrderMark(text) + ']');
    if (wrapped.array().size() != 1) {
        return std::nullopt;
    }
    return wrapped.array().at(0);
}

// The problem of a text that QJsonDocument cannot read.
QString NotJson(const QByteArray& text, const QJsonParseError& error, const Scan& scan)
{
    if (scan.badNumber) {
        const Scan::Token& token = *scan.badNumber;
        const QString where = AtPlace(text, token.offset);
        if (token.kind == Literal::NotFinite) {
            return QStringLiteral("it holds %1 at %2, but every number must be finite")
                .arg(OutsideValue(QString::fromUtf8(token.text)), where);
        }
        return QStringLiteral("the number %1 at %2 is out of range: every number must be finite, "
                              "and no closer to zero than about 5e-324 unless it is 0")
            .arg(OutsideValue(QString::fromUtf8(token.text)), where);
    }
    if (scan.cutShort) {
        return QStringLiteral("it ends too early, at %1: the text seems cut off")
            .arg(AtPlace(text, text.size()));
    }
    // QJsonDocument gives an offset at or just after the fault; the scan's stop is the token
    // itself, unless QJsonDocument met a fault before it that the scan does not look for (a
    // number's form, or a string's characters). A text that begins with a value that is not an
    // object or an array QJsonDocument refuses at its start, where the scan sees no fault.
    const bool refusedAtStart = !BeginsWithObjectOrArray(text);
    const qsizetype offset =
        scan.stop >= 0 && (error.offset >= scan.stop || refusedAtStart) ? scan.stop : error.offset;
    return QStringLiteral("it is not JSON: %1 at %2")
        .arg(error.errorString(), AtPlace(text, offset));
}

} // namespace

bool OnSettingGrid(double value, double least, double most, double step)
{
    // On the grid is exactly least + k · step for a whole k, which the grid's whole numbers
    // give exactly; the offset value − least may round a hair away (5.000000000000001 + 200
    // is 205), so it only finds k.
    return value >= least && value <= most &&
           least + std::round((value - least) / step) * step == value;
}

QByteArray EncodeView(const View& view)
{
    // The panel's own view is written as version 1, as every Veltrano reads it.
    const bool deep = !view.Depth.AsPanel();
    const std::pair<const char*, double> window[] = {{"reMin", view.window.reMin},
                                                     {"imMin", view.window.imMin},
                                                     {"reMax", view.window.reMax},
                                                     {"imMax", view.window.imMax}};
    const std::pair<const char*, double> camera[] = {
        {"angle", view.ViewAngle}, {"height", view.ViewHeight}, {"distance", view.ViewDistance}};
    QJsonObject windowObject, cameraObject;
    const bool deepWindow = !view.deep.Empty();
    for (const auto& [key, value] : window) {
        if (deepWindow) {
            break;
        }
        if (deep) {
            windowObject.insert(QLatin1String(key), ShortestDecimal(value));
        } else {
            windowObject.insert(QLatin1String(key), value);
        }
    }
    if (deepWindow) {
        windowObject.insert(QLatin1String("reMin"), QString::fromStdString(view.deep.reMin));
        windowObject.insert(QLatin1String("imMin"), QString::fromStdString(view.deep.imMin));
        windowObject.insert(QLatin1String("width"), QString::fromStdString(view.deep.width));
    }
    for (const auto& [key, value] : camera) {
        cameraObject.insert(QLatin1String(key), value);
    }
    QJsonObject top{{"format", QLatin1String(kViewFormatName)},
                    {"version", deepWindow ? kDeepWindowVersion
                                : deep     ? kDepthVersion
                                           : 1},
                    {"window", windowObject},
                    {"quality", view.Quality},
                    {"calculation", QLatin1String(view.LinearMode != 0 ? kLinear : kLogarithmic)},
                    {"mapping", QLatin1String(view.Elevated != 0 ? kElevated : kFlat)},
                    {"camera", cameraObject}};
    if (deep || deepWindow) {
        if (view.Depth.automatic) {
            top.insert(QLatin1String("depth"), QLatin1String(kAutomatic));
        } else if (view.Depth.limit != 0) {
            top.insert(QLatin1String("depth"), view.Depth.limit);
        }
        top.insert(QLatin1String("relief"), view.Depth.relief);
    }
    QByteArray text = QJsonDocument(top).toJson(QJsonDocument::Indented);
    if (!deep && !deepWindow) { // later versions write the bounds as strings, which keep their sign
        for (const auto& [key, value] : window) {
            KeepNegativeZero(text, key, value);
        }
    }
    for (const auto& [key, value] : camera) {
        KeepNegativeZero(text, key, value);
    }
    return text;
}

Decoded DecodeView(const QByteArray& text)
{
    if (text.size() > kMaxViewBytes) {
        return NoView(QStringLiteral("it is larger than %1 KiB, the most a view can take")
                          .arg(kMaxViewBytes / 1024));
    }
    if (text.trimmed().isEmpty()) {
        return NoView(QStringLiteral("it is empty"));
    }
    if (const qsizetype bad = FirstInvalidUtf8(text); bad >= 0) {
        return NoView(QStringLiteral("it is not UTF-8 text: the byte at %1 is not UTF-8")
                          .arg(AtPlace(text, bad)));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        if (const std::optional<QJsonValue> value = LoneValue(text)) {
            return NoView(NotAnObject(*value));
        }
        return NoView(NotJson(text, error, ScanOf(text, false)));
    }
    const QJsonObject top = document.object();
    const QJsonValue format = top.value(QLatin1String("format"));
    const bool claimsView = document.isObject() && format == QLatin1String(kViewFormatName);
    const Scan scan = ScanOf(text, true);
    if (scan.duplicate) {
        const Scan::Duplicate& twice = *scan.duplicate;
        return Decoded{
            std::nullopt,
            QStringLiteral("the key %1 appears twice%2, at %3 and at %4")
                .arg(QuotedValue(twice.key),
                     twice.parent ? QStringLiteral(" in ") + QuotedValue(*twice.parent) : QString(),
                     AtPlace(text, twice.first), AtPlace(text, twice.second)),
            !claimsView};
    }
    if (!document.isObject()) {
        return NoView(NotAnObject(document.array()));
    }
    if (format.isUndefined()) {
        return NoView(QStringLiteral("it is not a Veltrano view: it has no \"format\""));
    }
    if (!claimsView) {
        return NoView(
            QStringLiteral("it is not a Veltrano view: its \"format\" is %1, not \"%2\"")
                .arg(format.isString() ? QuotedValue(format.toString()) : TypeName(format.type()),
                     QLatin1String(kViewFormatName)));
    }
    Members members(top, scan);
    const std::optional<double> version = members.GetNumber({"version"});
    if (!version) {
        return Refused(members.Problem());
    }
    if (!(*version >= 1.0 && std::floor(*version) == *version)) {
        return Refused(QStringLiteral("\"version\" is %1, but it must be a whole number from 1")
                           .arg(Shortest(*version)));
    }
    if (*version > kViewFormatVersion) {
        return Refused(QStringLiteral("it was written by a newer Veltrano (format version %1); "
                                      "this Veltrano reads versions 1 to %2")
                           .arg(Shortest(*version))
                           .arg(kViewFormatVersion));
    }
    const bool deep = *version >= kDepthVersion;
    const bool deepWindow = *version >= kDeepWindowVersion;

    View view;
    members.Get({"window"}, QJsonValue::Object);
    // Version 1 holds the bounds as numbers; version 2 also as decimal strings; version 3 the
    // first sample and the width as exact decimal strings.
    const auto bound = [&](const char* key) -> std::optional<double> {
        if (deepWindow) {
            return 0.0;
        }
        return deep ? members.GetDecimal({"window", key}) : members.GetNumber({"window", key});
    };
    const std::optional<double> reMin = bound("reMin");
    const std::optional<double> imMin = bound("imMin");
    const std::optional<double> reMax = bound("reMax");
    const std::optional<double> imMax = bound("imMax");
    const std::optional<DeepText> deepText =
        deepWindow ? members.GetDeepWindow() : std::optional<DeepText>(DeepText{});
    const std::optional<double> quality =
        members.GetSetting({"quality"}, kQualityMin, kQualityMax, kQualityStep);
    const std::optional<Bool16> linear = members.GetChoice({"calculation"}, kLinear, kLogarithmic);
    const std::optional<Bool16> elevated = members.GetChoice({"mapping"}, kElevated, kFlat);
    members.Get({"camera"}, QJsonValue::Object);
    const std::optional<double> angle =
        members.GetSetting({"camera", "angle"}, kAngleMin, kFullTurn, kAngleStep);
    const std::optional<double> height =
        members.GetSetting({"camera", "height"}, kHeightMin, kHeightMax, kHeightStep);
    const std::optional<double> distance =
        members.GetSetting({"camera", "distance"}, kDistanceMin, kDistanceMax, kDistanceStep);
    // Version 1 knows neither key: there they are unknown keys, and ignored.
    const std::optional<DepthSettings> depth = deep ? members.GetDepth() : DepthSettings{};
    const std::optional<bool> relief = deep ? members.GetFlag({"relief"}) : false;
    if (!members.Problem().isEmpty()) {
        return Refused(members.Problem());
    }
    view.window.reMin = *reMin;
    view.window.imMin = *imMin;
    view.window.reMax = *reMax;
    view.window.imMax = *imMax;
    view.Quality = static_cast<int16_t>(*quality);
    view.LinearMode = *linear;
    view.Elevated = *elevated;
    view.ViewAngle = *angle;
    view.ViewHeight = *height;
    view.ViewDistance = *distance;
    view.Depth = *depth;
    view.Depth.relief = *relief;
    if (deepWindow) {
        // A window that doubles can sample after all is kept in doubles.
        const std::optional<DeepWindow> window = DeepWindowOf(*deepText);
        view.window = NearestDoubles(*window);
        if (!ShowableWindow(view.window)) {
            view.deep = *deepText;
        }
        return Decoded{view, {}, false};
    }
    if (const QString problem = WindowProblem(view.window); !problem.isEmpty()) {
        return Refused(problem);
    }
    return Decoded{view, {}, false};
}

QString CannotOpen(const QString& what, const QString& problem)
{
    return QStringLiteral("Cannot open %1: %2.").arg(what, problem);
}
