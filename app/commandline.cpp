#include "commandline.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>

#include "fieldexport.h"
#include "outsidetext.h"

namespace {

const QString kProgram = QString::fromLatin1(kProgramName);

const QCommandLineOption kExport(QStringLiteral("export"),
                                 QStringLiteral("render the picture of the start view, or of "
                                                "FILE, into OUT.png without showing a window, "
                                                "or write its field of samples into OUT.csv, "
                                                "and exit"),
                                 QStringLiteral("OUT"));
const QCommandLineOption kSize(QStringLiteral("size"),
                               QStringLiteral("the picture's side in pixels, %1 to %2 (only "
                                              "with --export; default: the view's size on the "
                                              "screen, %1 times the screen's scale)")
                                   .arg(kPictureSideMin)
                                   .arg(kPictureSideMax),
                               QStringLiteral("N"));
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("print this help and exit"));
const QCommandLineOption kVersion(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("print the version and exit"));
const QList<QCommandLineOption> kOptions{kExport, kSize, kHelp, kVersion};

// "-h, --help" or "--size=N", as the help lists an option.
QString Synopsis(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names()) {
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString synopsis = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        synopsis += QLatin1Char('=') + option.valueName();
    }
    return synopsis;
}

// The description wrapped to the width of a terminal, each line after the first indented.
QString Wrapped(const QString& text, int indent, int width)
{
    QString result;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            result += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return result + line;
}

QString HelpText()
{
    constexpr int kColumn = 20;
    constexpr int kWidth = 79;
    QString text = QStringLiteral("Usage: %1 [OPTION]... [FILE]\n").arg(kProgram);
    text += Wrapped(QStringLiteral("Explores the Mandelbrot set as a coloured 3D landscape. FILE "
                                   "is a view file (.veltrano) or a picture exported by "
                                   "Veltrano; the program opens it after the title picture."),
                    0, kWidth) +
            QStringLiteral("\n\n");
    for (const QCommandLineOption& option : kOptions) {
        const QString synopsis = QStringLiteral("  ") + Synopsis(option);
        text += synopsis.leftJustified(kColumn - 1) + QLatin1Char(' ') +
                Wrapped(option.description(), kColumn, kWidth) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') +
            Wrapped(QStringLiteral("Exit status: %1 on success, %2 when there is no display or a "
                                   "file cannot be read or written, %3 for a wrong option or "
                                   "value.")
                        .arg(kExitSuccess)
                        .arg(kExitFailure)
                        .arg(kExitUsage),
                    0, kWidth) +
            QLatin1Char('\n');
    text += QStringLiteral("Without a desktop, export under a virtual X server:\n  ") +
            HeadlessExportExample() + QLatin1Char('\n');
    return text;
}

CommandLine Failure(const QString& message)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.text = kProgram + QStringLiteral(": ") + message + QLatin1Char('\n') + HelpText();
    result.exitCode = kExitUsage;
    return result;
}

// Qt's own sentence, in the style of the other messages: lower case, no full stop.
QString AsMessage(QString text)
{
    if (!text.isEmpty()) {
        text[0] = text[0].toLower();
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

QString HeadlessExportExample()
{
    return QStringLiteral("xvfb-run -a %1 --export out.png").arg(kProgram);
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(kOptions);
    if (!parser.parse(QStringList{kProgram} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            return Failure(QStringLiteral("unknown option '%1%2'")
                               .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                    OutsideValue(name)));
        }
        return Failure(AsMessage(parser.errorText()));
    }

    CommandLine result;
    if (parser.isSet(kHelp)) {
        result.action = CommandLine::Action::PrintHelp;
        result.text = HelpText();
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = CommandLine::Action::PrintVersion;
        result.text = QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(VELTRANO_VERSION));
        return result;
    }

    for (const QCommandLineOption& option : {kExport, kSize}) {
        if (parser.values(option).size() > 1) {
            return Failure(
                QStringLiteral("--%1 is given more than once").arg(option.names().constLast()));
        }
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return Failure(QStringLiteral("only one FILE can be opened, but %1 are given: '%2'")
                           .arg(files.size())
                           .arg(EscapedText(files.join(QStringLiteral("', '")))));
    }
    if (files.size() == 1) {
        if (files.first().isEmpty()) {
            return Failure(QStringLiteral("the FILE name is empty"));
        }
        result.file = files.first();
    }
    if (parser.isSet(kExport)) {
        result.exportPath = parser.value(kExport);
        if (result.exportPath.isEmpty()) {
            return Failure(QStringLiteral("--export needs the name of the picture to write"));
        }
    }
    if (parser.isSet(kSize)) {
        if (!result.Exports()) {
            return Failure(QStringLiteral("--size sets the side of an exported picture; it needs "
                                          "--export"));
        }
        if (IsFieldExport(result.exportPath)) {
            return Failure(QStringLiteral("--size sets the side of an exported picture; a field "
                                          "(.csv) always has 151 x 151 samples"));
        }
        const QString value = parser.value(kSize);
        bool isNumber = false;
        const int side = value.toInt(&isNumber);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(value).hasMatch() || !isNumber || side < kPictureSideMin ||
            side > kPictureSideMax) {
            return Failure(QStringLiteral("--size must be a whole number from %1 to %2, not '%3'")
                               .arg(kPictureSideMin)
                               .arg(kPictureSideMax)
                               .arg(OutsideValue(value)));
        }
        result.size = side;
    }
    return result;
}

QStringList ArgumentsAfterProgramName(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

int FinishWithoutWindow(const CommandLine& commandLine)
{
    std::FILE* stream = commandLine.action == CommandLine::Action::Fail ? stderr : stdout;
    std::fputs(ForTerminal(commandLine.text).constData(), stream);
    std::fflush(stream);
    return commandLine.exitCode;
}
