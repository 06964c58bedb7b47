#include "commandline.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "decimal.h"
#include "deepcsv.h"
#include "deepwindow.h"
#include "fieldexport.h"
#include "outsidetext.h"
#include "settings.h"
#include "viewcodec.h"
#include "viewfileio.h"
#include "windowentry.h"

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
const QCommandLineOption kWindow(QStringLiteral("window"),
                                 QStringLiteral("show the window WIDTH wide centred at RE + IM i, "
                                                "each a decimal of any length; also "
                                                "--window RE IM WIDTH"),
                                 QStringLiteral("RE,IM,WIDTH"));
const QCommandLineOption kDepth(QStringLiteral("depth"),
                                QStringLiteral("iterate every sample up to N passes, %1 to %2, in "
                                               "place of the quality, or let each window choose "
                                               "its depth (auto)")
                                    .arg(kDepthLimitMin)
                                    .arg(kDepthLimitMax),
                                QStringLiteral("auto|N"));
const QCommandLineOption kHeights(QStringLiteral("heights"),
                                  QStringLiteral("the heights: by the logarithm of the last |z| "
                                                 "(log), linear in the passes (linear), or relief "
                                                 "over the smooth escape value (relief)"),
                                  QStringLiteral("log|linear|relief"));
const QCommandLineOption kMapping(QStringLiteral("mapping"),
                                  QStringLiteral("the value mapping: a flat landscape coloured by "
                                                 "height (flat), or raised to its heights "
                                                 "(elevated)"),
                                  QStringLiteral("flat|elevated"));
const QCommandLineOption kQuality(QStringLiteral("quality"),
                                  QStringLiteral("the iteration depth of the panel, %1 to %2 in "
                                                 "steps of %3")
                                      .arg(kQualityMin)
                                      .arg(kQualityMax)
                                      .arg(kQualityStep),
                                  QStringLiteral("N"));
const QCommandLineOption kCamera(QStringLiteral("camera"),
                                 QStringLiteral("the camera: the angle %1 to %2 in steps of %3, "
                                                "the height %4 to %5 in steps of %6, the distance "
                                                "%7 to %8 in steps of %9")
                                     .arg(kAngleMin)
                                     .arg(kFullTurn)
                                     .arg(kAngleStep)
                                     .arg(kHeightMin)
                                     .arg(kHeightMax)
                                     .arg(kHeightStep)
                                     .arg(kDistanceMin)
                                     .arg(kDistanceMax)
                                     .arg(kDistanceStep),
                                 QStringLiteral("ANGLE,HEIGHT,DISTANCE"));
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("print this help and exit"));
const QCommandLineOption kVersion(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("print the version and exit"));
const QList<QCommandLineOption> kOptions{kExport,  kSize,    kWindow, kDepth, kHeights,
                                         kMapping, kQuality, kCamera, kHelp,  kVersion};
// The options that take a value.
const QList<QCommandLineOption> kValued{kExport,  kSize,    kWindow,  kDepth,
                                        kHeights, kMapping, kQuality, kCamera};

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
        // A synopsis too long for its column has the description on the next line.
        text += synopsis.size() < kColumn
                    ? synopsis.leftJustified(kColumn - 1) + QLatin1Char(' ')
                    : synopsis + QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
        text += Wrapped(option.description(), kColumn, kWidth) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') +
            Wrapped(QStringLiteral(
                        "--window, --depth, --heights, --mapping, --quality and --camera set the "
                        "view, over the start view or over FILE, for the window and "
                        "for --export."),
                    0, kWidth) +
            QLatin1Char('\n');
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

// A value as a message echoes it: escaped, cut when long, in single quotes.
QString Echoed(const QString& value)
{
    return QLatin1Char('\'') + OutsideValue(value) + QLatin1Char('\'');
}

// The arguments with "--window RE IM WIDTH" written as "--window=RE,IM,WIDTH", which
// QCommandLineParser reads as one value. The values are the three arguments that follow, up to
// one that begins with "--"; with fewer, `problem` says so. The value of another option, and
// everything after "--", is left as it is.
QStringList JoinWindowValues(const QStringList& arguments, QString& problem)
{
    const QString window = QStringLiteral("--") + kWindow.names().constFirst();
    QStringList joined;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            joined += arguments.mid(i);
            break;
        }
        if (argument == window) {
            QStringList values;
            while (values.size() < 3 && i + 1 < arguments.size() &&
                   !arguments[i + 1].startsWith(QStringLiteral("--"))) {
                values << arguments[++i];
            }
            if (values.size() < 3 && problem.isEmpty()) {
                problem = QStringLiteral("--window needs three values, RE IM WIDTH or "
                                         "RE,IM,WIDTH: the centre's real and imaginary part and "
                                         "the width, not %1")
                              .arg(Echoed(values.join(QLatin1Char(' '))));
            }
            joined << window + QLatin1Char('=') + values.join(QLatin1Char(','));
            continue;
        }
        joined << argument;
        const bool takesNext = std::any_of(kValued.begin(), kValued.end(), [&](const auto& option) {
            return argument == QStringLiteral("--") + option.names().constLast();
        });
        if (takesNext && i + 1 < arguments.size()) {
            joined << arguments[++i];
        }
    }
    return joined;
}

// Reads the options that set the view; the first problem is the message for the command line.
QString ReadViewOptions(const QCommandLineParser& parser, ViewOptions& view)
{
    QString narrowProblem; // of a window narrower than doubles resolve
    QString narrowWidth;
    if (parser.isSet(kWindow)) {
        const QString value = parser.value(kWindow);
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() != 3) {
            return QStringLiteral("--window needs three values, RE IM WIDTH or RE,IM,WIDTH: the "
                                  "centre's real and imaginary part and the width, not %1")
                .arg(Echoed(value));
        }
        const WindowEntry entry = WindowAround(parts[0], parts[1], parts[2]);
        if (entry.tooNarrow) {
            // Deeper than doubles: a deep field's, if --depth asks for one (checked below).
            view.deep = entry.deep;
            narrowProblem = entry.problem;
            narrowWidth = parts[2].trimmed();
        } else if (!entry.window) {
            return QStringLiteral("--window: ") + entry.problem;
        }
        view.window = entry.window;
    }
    if (parser.isSet(kDepth)) {
        const QString value = parser.value(kDepth);
        DepthSettings depth;
        if (value == QStringLiteral("auto")) {
            depth.automatic = true;
        } else {
            const DecimalRead read = ReadDecimal(value);
            if (read.fault != DecimalFault::None || !(read.value >= kDepthLimitMin) ||
                !(read.value <= kDepthLimitMax) || std::floor(read.value) != read.value) {
                return QStringLiteral("--depth must be auto or a whole number from %1 to %2, not "
                                      "%3")
                    .arg(kDepthLimitMin)
                    .arg(kDepthLimitMax)
                    .arg(Echoed(value));
            }
            depth.limit = static_cast<int32_t>(read.value);
        }
        view.depth = depth;
    }
    if (!narrowProblem.isEmpty()) {
        if (!view.depth || !GoesDeep(*view.depth)) {
            return QStringLiteral("--window: %1; with --depth auto or a limit above %2 it may be "
                                  "as narrow as %3")
                .arg(narrowProblem)
                .arg(kQualityMax)
                .arg(QLatin1String(kDeepWidthLeast));
        }
        if (!WideEnoughForDeep(narrowWidth.toStdString())) {
            return QStringLiteral("--window: the width %1 is narrower than %2, the narrowest a "
                                  "window may be")
                .arg(Echoed(narrowWidth), QLatin1String(kDeepWidthLeast));
        }
        if (!view.deep) {
            return QStringLiteral("--window: a window narrower than doubles resolve must lie "
                                  "within %1 of 0 on each axis")
                .arg(kDeepReach);
        }
    }
    if (parser.isSet(kHeights)) {
        const QString value = parser.value(kHeights);
        if (value == QStringLiteral("log")) {
            view.heights = ViewOptions::Heights::Log;
        } else if (value == QStringLiteral("linear")) {
            view.heights = ViewOptions::Heights::Linear;
        } else if (value == QStringLiteral("relief")) {
            view.heights = ViewOptions::Heights::Relief;
        } else {
            return QStringLiteral("--heights must be log, linear or relief, not %1")
                .arg(Echoed(value));
        }
    }
    if (parser.isSet(kMapping)) {
        const QString value = parser.value(kMapping);
        if (value != QStringLiteral("flat") && value != QStringLiteral("elevated")) {
            return QStringLiteral("--mapping must be flat or elevated, not %1").arg(Echoed(value));
        }
        view.elevated = value == QStringLiteral("elevated");
    }
    // A setting on the panel's grid, as a view file must have it.
    const auto onGrid = [](const QString& value, double least, double most,
                           double step) -> std::optional<double> {
        const DecimalRead read = ReadDecimal(value);
        if (read.fault != DecimalFault::None || !OnSettingGrid(read.value, least, most, step)) {
            return std::nullopt;
        }
        return read.value;
    };
    const auto grid = [](double least, double most, double step) {
        return QStringLiteral("%1 to %2 in steps of %3").arg(least).arg(most).arg(step);
    };
    if (parser.isSet(kQuality)) {
        const QString value = parser.value(kQuality);
        const std::optional<double> quality = onGrid(value, kQualityMin, kQualityMax, kQualityStep);
        if (!quality) {
            return QStringLiteral("--quality must be %1, not %2")
                .arg(grid(kQualityMin, kQualityMax, kQualityStep), Echoed(value));
        }
        view.quality = static_cast<int16_t>(*quality);
    }
    if (parser.isSet(kCamera)) {
        const QString value = parser.value(kCamera);
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() != 3) {
            return QStringLiteral("--camera needs three numbers, ANGLE,HEIGHT,DISTANCE, such as "
                                  "30,100,240, not %1")
                .arg(Echoed(value));
        }
        const struct {
            const char* name;
            double least, most, step;
        } settings[] = {{"angle", kAngleMin, kFullTurn, kAngleStep},
                        {"height", kHeightMin, kHeightMax, kHeightStep},
                        {"distance", kDistanceMin, kDistanceMax, kDistanceStep}};
        double values[3] = {};
        for (int i = 0; i < 3; ++i) {
            const auto& [name, least, most, step] = settings[i];
            const std::optional<double> setting = onGrid(parts[i], least, most, step);
            if (!setting) {
                return QStringLiteral("--camera: the %1 must be %2, not %3")
                    .arg(QLatin1String(name), grid(least, most, step), Echoed(parts[i]));
            }
            values[i] = *setting;
        }
        view.camera = ViewOptions::Camera{values[0], values[1], values[2]};
    }
    return {};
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
    QString windowProblem; // told after --help and --version, which come first
    if (!parser.parse(QStringList{kProgram} + JoinWindowValues(arguments, windowProblem))) {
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

    for (const QCommandLineOption& option : kValued) {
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
    if (!windowProblem.isEmpty()) {
        return Failure(windowProblem);
    }
    if (const QString problem = ReadViewOptions(parser, result.view); !problem.isEmpty()) {
        return Failure(problem);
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

int ExportFailed(const QString& sentence)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, ForTerminal(sentence).constData());
    return kExitFailure;
}

AskedView ViewAskedFor(const QString& file, const ViewOptions& options)
{
    ViewState state;
    View view = ViewOf(state);
    if (!file.isEmpty()) {
        const Decoded read = ReadView(file);
        if (!read.view) {
            return {std::nullopt, read.problem};
        }
        view = *read.view;
    }
    ApplyView(options.Over(view), state);
    return {state, {}};
}

int FinishWithoutWindow(const CommandLine& commandLine)
{
    std::FILE* stream = commandLine.action == CommandLine::Action::Fail ? stderr : stdout;
    std::fputs(ForTerminal(commandLine.text).constData(), stream);
    std::fflush(stream);
    return commandLine.exitCode;
}
