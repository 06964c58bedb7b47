#pragma once

// Texts that are no view, each with the problem the codec names: one table, read by the codec's
// test and by the window's, which offers each as a file and on the clipboard.

#include <QByteArray>
#include <QString>
#include <vector>

#include "soundview.h"
#include "viewcodec.h"

struct BadView {
    QByteArray name;
    QByteArray text;
    QString problem;
};

inline std::vector<BadView> BadViews()
{
    std::vector<BadView> rows;
    const auto row = [&](const char* name, const QByteArray& text, const QString& problem) {
        rows.push_back({name, text, problem});
    };
    // The text as a whole.
    row("empty", "", "it is empty");
    row("blank", " \n\t\r\n", "it is empty");
    row("one byte over 64 KiB", kSound + QByteArray(kMaxViewBytes + 1 - kSound.size(), ' '),
        "it is larger than 64 KiB, the most a view can take");
    row("not UTF-8: Latin-1", Edited("\"flat\"", "\"fl\xE4t\""),
        "it is not UTF-8 text: the byte at line 3, column 61 is not UTF-8");
    row("not UTF-8: an overlong form", "{\"format\": \"\xC0\xAF\"}",
        "it is not UTF-8 text: the byte at line 1, column 13 is not UTF-8");
    row("not UTF-8: a surrogate, after a two-byte character", "{\"\xC3\xA9\": \"\xED\xA0\x80\"}",
        "it is not UTF-8 text: the byte at line 1, column 8 is not UTF-8");
    row("not JSON: a missing colon", Edited(R"("quality": 20)", R"("quality" 20)"),
        "it is not JSON: missing name separator at line 3, column 12");
    row("not JSON: a comma before the end", Edited("200}}", "200,}}"),
        "it is not JSON: object is missing after a comma at line 4, column 56");
    row("not JSON: a word", Edited("\"flat\"", "flat"),
        "it is not JSON: illegal value at line 3, column 58");
    row("not JSON: text after the end", kSound + "x",
        "it is not JSON: garbage at the end of the document at line 5, column 1");
    row("not JSON: two numbers", "20 30", "it is not JSON: illegal value at line 1, column 4");
    row("truncated in a string", kSound.left(kSound.indexOf("mapping") + 3),
        "it ends too early, at line 3, column 51: the text seems cut off");
    row("truncated after a comma", kSound.left(kSound.indexOf("\"mapping")),
        "it ends too early, at line 3, column 47: the text seems cut off");
    row("truncated before the last brace", kSound.left(kSound.lastIndexOf('}')),
        "it ends too early, at line 4, column 56: the text seems cut off");
    row("truncated in a number", kSound.left(kSound.indexOf("100") + 2),
        "it ends too early, at line 4, column 37: the text seems cut off");
    row("nested one deeper than QJsonDocument reads",
        Edited(R"("quality": 20,)",
               R"("quality": 20, "later": )" + QByteArray(1024, '[') + QByteArray(1024, ']') + ","),
        "it is not JSON: too deeply nested document at line 3, column 1049");
    row("64 KiB of brackets", QByteArray(kMaxViewBytes, '['),
        "it is not JSON: too deeply nested document at line 1, column 1025");
    row("an array", "[1, 2]", "it is not a Veltrano view: it holds a JSON array, not an object");
    row("a number", "20", "it is not a Veltrano view: it holds a JSON number, not an object");
    row("a number after a byte order mark, in blanks", "\xEF\xBB\xBF -1.5e3\n",
        "it is not a Veltrano view: it holds a JSON number, not an object");
    row("a string", R"("a string")",
        "it is not a Veltrano view: it holds a JSON string, not an object");
    row("true", "true", "it is not a Veltrano view: it holds the JSON value true, not an object");
    row("false", "false",
        "it is not a Veltrano view: it holds the JSON value false, not an object");
    row("null", "null\n", "it is not a Veltrano view: it holds the JSON value null, not an object");
    row("a number out of range alone", "1e999",
        "the number 1e999 at line 1, column 1 is out of range: every number must be finite, and "
        "no closer to zero than about 5e-324 unless it is 0");
    row("a string cut short alone", R"("a string)",
        "it ends too early, at line 1, column 10: the text seems cut off");
    row("no format", R"({"version": 1})", "it is not a Veltrano view: it has no \"format\"");
    row("another format", Edited("veltrano-view", "fractint-par"),
        "it is not a Veltrano view: its \"format\" is \"fractint-par\", not \"veltrano-view\"");
    row("a format of another type", Edited("\"veltrano-view\"", "1"),
        "it is not a Veltrano view: its \"format\" is a number, not \"veltrano-view\"");
    // The version.
    row("a newer version", Edited("\"version\": 1", "\"version\": 4"),
        "it was written by a newer Veltrano (format version 4); this Veltrano reads versions 1 to "
        "3");
    row("a newer version, other keys", R"({"format": "veltrano-view", "version": 5, "view": {}})",
        "it was written by a newer Veltrano (format version 5); this Veltrano reads versions 1 to "
        "3");
    row("version 0", Edited("\"version\": 1", "\"version\": 0"),
        "\"version\" is 0, but it must be a whole number from 1");
    row("version 1.5", Edited("\"version\": 1", "\"version\": 1.5"),
        "\"version\" is 1.5, but it must be a whole number from 1");
    row("version as a string", Edited("\"version\": 1", "\"version\": \"1\""),
        "\"version\" must be a number, but it is a string");
    row("version missing", Edited("\"version\": 1,", ""), "the key \"version\" is missing");
    // Keys missing, of the wrong type, or twice.
    row("quality missing", Edited(R"("quality": 20,)", ""), "the key \"quality\" is missing");
    row("reMin missing", Edited(R"("reMin": -2,)", ""),
        "the key \"reMin\" is missing from \"window\"");
    row("camera missing",
        Edited(R"("camera": {"angle": 0, "height": 100, "distance": 200})", R"("view": 1)"),
        "the key \"camera\" is missing");
    row("quality as a string", Edited(R"("quality": 20)", R"("quality": "20")"),
        "\"quality\" must be a number, but it is a string");
    row("distance null", Edited(R"("distance": 200)", R"("distance": null)"),
        "\"distance\" in \"camera\" must be a number, but it is null");
    row("window an array",
        Edited(R"({"reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2})", "[-2, -2, 2, 2]"),
        "\"window\" must be an object, but it is an array");
    row("calculation true", Edited(R"("logarithmic")", "true"),
        "\"calculation\" must be a string, but it is true or false");
    row("quality twice", Edited(R"("quality": 20,)", R"("quality": 20, "quality": 120,)"),
        "the key \"quality\" appears twice, at line 3, column 2 and at line 3, column 17");
    row("reMin twice in the window", Edited(R"("imMax": 2)", R"("imMax": 2, "reMin": -2)"),
        "the key \"reMin\" appears twice in \"window\", at line 2, column 13 and at line 2, "
        "column 63");
    row("twice, once written with an escape",
        Edited(R"("mapping": "flat")", R"("mapping": "flat", "m\u0061pping": "flat")"),
        "the key \"mapping\" appears twice, at line 3, column 47 and at line 3, column 66");
    row("twice in an ignored object",
        Edited(R"("quality": 20,)", R"("quality": 20, "later": {"a": 1, "a": 1},)"),
        "the key \"a\" appears twice in \"later\", at line 3, column 27 and at line 3, column 35");
    row("three times: the first two are named",
        Edited(R"("quality": 20,)", R"("quality": 20, "quality": 20, "quality": 20,)"),
        "the key \"quality\" appears twice, at line 3, column 2 and at line 3, column 17");
    row("twice in two objects: the inner one comes back first",
        Edited(R"("quality": 20,)", R"("quality": 20, "later": {"a": 1, "a": 1}, "quality": 20,)"),
        "the key \"a\" appears twice in \"later\", at line 3, column 27 and at line 3, column 35");
    row("twice in two objects: the outer one comes back first",
        Edited(R"("quality": 20,)", R"("quality": 20, "quality": 20, "later": {"a": 1, "a": 1},)"),
        "the key \"quality\" appears twice, at line 3, column 2 and at line 3, column 17");
    // Numbers that are not finite.
    row("NaN", Edited(R"("reMin": -2)", R"("reMin": NaN)"),
        "it holds NaN at line 2, column 22, but every number must be finite");
    row("-Infinity", Edited(R"("reMin": -2)", R"("reMin": -Infinity)"),
        "it holds -Infinity at line 2, column 22, but every number must be finite");
    row("infinite by its size", Edited(R"("reMax": 2)", R"("reMax": 1e400)"),
        "the number 1e400 at line 2, column 48 is out of range: every number must be finite, and "
        "no closer to zero than about 5e-324 unless it is 0");
    row("too close to zero", Edited(R"("reMax": 2)", R"("reMax": 1e-400)"),
        "the number 1e-400 at line 2, column 48 is out of range: every number must be finite, "
        "and no closer to zero than about 5e-324 unless it is 0");
    // Settings off their grid or past their limits: never clamped.
    const auto setting = [&](const char* name, const char* from, const char* to, const char* field,
                             const char* value, const char* allowed) {
        row(name, Edited(from, to),
            QStringLiteral("%1 is %2, but it must be %3").arg(field, value, allowed));
    };
    const char* quality = "20 to 120 in steps of 10";
    setting("quality 25", R"("quality": 20)", R"("quality": 25)", "\"quality\"", "25", quality);
    setting("quality 130", R"("quality": 20)", R"("quality": 130)", "\"quality\"", "130", quality);
    setting("quality 10", R"("quality": 20)", R"("quality": 10)", "\"quality\"", "10", quality);
    setting("quality 40.5", R"("quality": 20)", R"("quality": 40.5)", "\"quality\"", "40.5",
            quality);
    setting("quality 1e300", R"("quality": 20)", R"("quality": 1e300)", "\"quality\"", "1e+300",
            quality);
    const char* distance = "200 to 400 in steps of 20";
    setting("distance 210", R"("distance": 200)", R"("distance": 210)",
            "\"distance\" in \"camera\"", "210", distance);
    setting("distance 420", R"("distance": 200)", R"("distance": 420)",
            "\"distance\" in \"camera\"", "420", distance);
    setting("distance 180", R"("distance": 200)", R"("distance": 180)",
            "\"distance\" in \"camera\"", "180", distance);
    setting("distance a hair over 200", R"("distance": 200)", R"("distance": 200.00000000000003)",
            "\"distance\" in \"camera\"", "200.00000000000003", distance);
    const char* height = "-200 to 200 in steps of 5";
    setting("height 2.5", R"("height": 100)", R"("height": 2.5)", "\"height\" in \"camera\"", "2.5",
            height);
    setting("height 205", R"("height": 100)", R"("height": 205)", "\"height\" in \"camera\"", "205",
            height);
    setting("height -205", R"("height": 100)", R"("height": -205)", "\"height\" in \"camera\"",
            "-205", height);
    const char* angle = "0 to 360 in steps of 10";
    setting("angle 5", R"("angle": 0)", R"("angle": 5)", "\"angle\" in \"camera\"", "5", angle);
    setting("angle 370", R"("angle": 0)", R"("angle": 370)", "\"angle\" in \"camera\"", "370",
            angle);
    setting("angle -10", R"("angle": 0)", R"("angle": -10)", "\"angle\" in \"camera\"", "-10",
            angle);
    // A hair off the grid, above and below a step, and next to zero: refused, however the
    // offset from the least value rounds.
    const struct {
        const char* member; // as the sound view has it
        const char* field;
        const char* allowed;
        std::vector<const char*> values;
    } hairs[] = {
        {R"("height": 100)",
         "\"height\" in \"camera\"",
         height,
         {"5.000000000000001", "4.999999999999999", "-4.999999999999999", "199.99999999999997",
          "1e-20", "-1e-300", "5e-324"}},
        {R"("angle": 0)",
         "\"angle\" in \"camera\"",
         angle,
         {"10.000000000000002", "9.999999999999998", "359.99999999999994", "1e-20"}},
        {R"("distance": 200)",
         "\"distance\" in \"camera\"",
         distance,
         {"300.00000000000006", "299.99999999999994", "399.99999999999994"}},
        {R"("quality": 20)",
         "\"quality\"",
         quality,
         {"50.00000000000001", "49.99999999999999", "119.99999999999999"}},
    };
    for (const auto& [member, field, allowed, values] : hairs) {
        const QByteArray key = QByteArray(member).left(QByteArray(member).indexOf(':'));
        for (const char* value : values) {
            rows.push_back(
                {key.mid(1, key.size() - 2) + ' ' + value, Edited(member, key + ": " + value),
                 QStringLiteral("%1 is %2, but it must be %3").arg(field, value, allowed)});
        }
    }
    row("calculation unknown", Edited(R"("logarithmic")", R"("fast")"),
        "\"calculation\" is \"fast\", but it must be \"linear\" or \"logarithmic\"");
    row("mapping unknown", Edited(R"("flat")", R"("Flat")"),
        "\"mapping\" is \"Flat\", but it must be \"elevated\" or \"flat\"");
    // Windows the field cannot sample.
    row("zero width", Edited(R"("reMax": 2)", R"("reMax": -2)"),
        "the window has no width: \"reMax\" (-2) must be greater than \"reMin\" (-2)");
    row("negative width", Edited(R"("reMax": 2)", R"("reMax": -3)"),
        "the window has no width: \"reMax\" (-3) must be greater than \"reMin\" (-2)");
    row("negative height", Edited(R"("imMax": 2)", R"("imMax": -2.5)"),
        "the window has no height: \"imMax\" (-2.5) must be greater than \"imMin\" (-2)");
    row("a width beyond the largest double",
        Edited(R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
               R"("reMin": -1e308, "imMin": -1e308, "reMax": 1e308, "imMax": 1e308)"),
        "the window's width, \"reMax\" − \"reMin\", is too large to be a finite number");
    row("not square", Edited(R"("imMax": 2)", R"("imMax": 3)"),
        "the window is not square: its width is 4 and its height is 5");
    row("not square by a little", Edited(R"("imMax": 2)", R"("imMax": 2.000000000001)"),
        "the window is not square: its width is 4 and its height is 4.000000000001");
    row("narrower than the precision of doubles",
        Edited(R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
               R"("reMin": 1, "imMin": 1, "reMax": 1.00000000000002, "imMax": 1.00000000000002)"),
        "the window is too narrow for the precision of numbers where it lies: its 151 samples "
        "along each axis would not all differ");

    // Version 2: depth, relief, and the window's bounds as decimal strings. `keys` go after the
    // version, and `from` in the sound view becomes `to`.
    const auto deep = [&](const char* name, const QByteArray& keys, const QByteArray& from,
                          const QByteArray& to, const QString& problem) {
        QByteArray text = Edited("\"version\": 1,", "\"version\": 2," + keys);
        if (!from.isEmpty()) {
            if (text.count(from) != 1) {
                qFatal("\"%s\" is not in the sound view once", from.constData());
            }
            text.replace(from, to);
        }
        row(name, text, problem);
    };
    const QString depth =
        "\"depth\" is %1, but it must be \"auto\" or a whole number from 20 to 1000000";
    deep("depth 19", R"( "depth": 19,)", {}, {}, depth.arg("19"));
    deep("depth 1000001", R"( "depth": 1000001,)", {}, {}, depth.arg("1000001"));
    deep("depth 0", R"( "depth": 0,)", {}, {}, depth.arg("0"));
    deep("depth -100", R"( "depth": -100,)", {}, {}, depth.arg("-100"));
    deep("depth 500.5", R"( "depth": 500.5,)", {}, {}, depth.arg("500.5"));
    deep("depth a hair over 1000", R"( "depth": 1000.0000000000001,)", {}, {},
         depth.arg("1000.0000000000001"));
    deep("depth 1e300", R"( "depth": 1e300,)", {}, {}, depth.arg("1e+300"));
    deep("depth Auto", R"( "depth": "Auto",)", {}, {}, depth.arg("\"Auto\""));
    deep("depth as a string of digits", R"( "depth": "1000",)", {}, {}, depth.arg("\"1000\""));
    deep("depth empty", R"( "depth": "",)", {}, {}, depth.arg("\"\""));
    deep("depth true", R"( "depth": true,)", {}, {},
         "\"depth\" must be \"auto\" or a whole number from 20 to 1000000, but it is true or "
         "false");
    deep("depth null", R"( "depth": null,)", {}, {},
         "\"depth\" must be \"auto\" or a whole number from 20 to 1000000, but it is null");
    deep("depth an object", R"( "depth": {"limit": 100},)", {}, {},
         "\"depth\" must be \"auto\" or a whole number from 20 to 1000000, but it is an object");
    deep("depth twice", R"( "depth": 100, "depth": "auto",)", {}, {},
         "the key \"depth\" appears twice, at line 1, column 43 and at line 1, column 57");
    deep("relief yes", R"( "relief": "yes",)", {}, {},
         "\"relief\" must be true or false, but it is a string");
    deep("relief 1", R"( "relief": 1,)", {}, {},
         "\"relief\" must be true or false, but it is a number");
    deep("relief null", R"( "relief": null,)", {}, {},
         "\"relief\" must be true or false, but it is null");
    deep("relief twice", R"( "relief": true, "relief": true,)", {}, {},
         "the key \"relief\" appears twice, at line 1, column 43 and at line 1, column 59");
    const QString notDecimal = "\"%1\" in \"window\" is %2, but it must be a decimal number such "
                               "as -0.75 or 1.5e-3";
    const auto bound = [&](const char* name, const char* key, const QByteArray& value,
                           const QString& shown) {
        const QByteArray member = QByteArray("\"") + key + "\": ";
        const QByteArray sound = member + (QByteArray(key).endsWith("Min") ? "-2" : "2");
        deep(name, {}, sound, member + value, notDecimal.arg(QLatin1String(key), shown));
    };
    bound("reMin a word", "reMin", R"("abc")", R"("abc")");
    bound("reMin with a decimal comma", "reMin", R"("-1,5")", R"("-1,5")");
    bound("reMin with a blank before it", "reMin", R"(" -2")", R"(" -2")");
    bound("imMin hexadecimal", "imMin", R"("-0x1p1")", R"("-0x1p1")");
    bound("reMax NaN", "reMax", R"("NaN")", R"("NaN")");
    bound("reMax Infinity", "reMax", R"("Infinity")", R"("Infinity")");
    bound("imMax empty", "imMax", R"("")", R"("")");
    bound("imMax two signs", "imMax", R"("--2")", R"("--2")");
    bound("imMax an exponent without digits", "imMax", R"("2e")", R"("2e")");
    bound("imMax a point alone", "imMax", R"(".")", R"(".")");
    bound("reMin that turns the text around", "reMin", R"("\u202e-2")", R"("\u{202e}-2")");
    bound("reMax long, cut in the message", "reMax", "\"2" + QByteArray(60, '0') + "x\"",
          "\"2" + QString(39, '0') + "…\"");
    const QString outOfRange = "\"%1\" in \"window\" is %2, which is out of range: every number "
                               "must be finite, and no closer to zero than about 5e-324 unless "
                               "it is 0";
    deep("reMax beyond the largest double", {}, R"("reMax": 2)", R"("reMax": "1e999")",
         outOfRange.arg("reMax", "\"1e999\""));
    deep("reMin nearer to zero than the smallest double", {}, R"("reMin": -2)",
         R"("reMin": "-1e-999")", outOfRange.arg("reMin", "\"-1e-999\""));
    deep("reMin true", {}, R"("reMin": -2)", R"("reMin": true)",
         "\"reMin\" in \"window\" must be a number, or a string that holds one, but it is true or "
         "false");
    deep("imMax null", {}, R"("imMax": 2)", R"("imMax": null)",
         "\"imMax\" in \"window\" must be a number, or a string that holds one, but it is null");
    deep("decimal strings without width", {}, R"("reMax": 2)", R"("reMax": "-2.000")",
         "the window has no width: \"reMax\" (-2) must be greater than \"reMin\" (-2)");
    deep("decimal strings not square", {}, R"("imMax": 2)", R"("imMax": "2.5000")",
         "the window is not square: its width is 4 and its height is 4.5");
    deep("decimal strings narrower than the precision of doubles", {},
         R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
         R"("reMin": "1", "imMin": "1", "reMax": "1.00000000000002", "imMax": "1.00000000000002")",
         "the window is too narrow for the precision of numbers where it lies: its 151 samples "
         "along each axis would not all differ");
    // Version 1 holds the window as numbers only.
    row("version 1 with the window as strings", Edited(R"("reMin": -2)", R"("reMin": "-2")"),
        "\"reMin\" in \"window\" must be a number, but it is a string");
    return rows;
}
