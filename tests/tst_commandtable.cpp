#include <QSet>
#include <QTest>

#include "commandtable.h"
#include "panellayout.h"
#include "recordinghost.h"

// The one table of commands: every hot area has its command, no key runs two commands, every
// command can be reached, and every command of the panel says what it did.
class TestCommandTable : public QObject {
    Q_OBJECT

private slots:
    void noKeyIsBoundTwice();
    void everyHotAreaHasOneCommand();
    void everyCommandIsReachedAndNamed();
    void panelCommandsSayWhatTheyDid();
};

void TestCommandTable::noKeyIsBoundTwice()
{
    QHash<QKeySequence, QString> bound;
    for (const Command& command : Commands()) {
        for (const CommandKey& key : command.keys) {
            QVERIFY2(!bound.contains(key.key),
                     qPrintable(QStringLiteral("%1 runs both %2 and %3")
                                    .arg(key.key.toString(), bound.value(key.key),
                                         QString::fromUtf8(command.name))));
            bound.insert(key.key, QString::fromUtf8(command.name));
            // A single key reaches the screen reader first; a shortcut has Ctrl or Alt; the
            // keypad is the screen reader's.
            const Qt::KeyboardModifiers modifiers = key.key[0].keyboardModifiers();
            QCOMPARE(key.route == KeyRoute::Shortcut,
                     bool(modifiers & (Qt::ControlModifier | Qt::AltModifier)));
            QVERIFY(!(modifiers & Qt::KeypadModifier));
        }
    }
}

void TestCommandTable::everyHotAreaHasOneCommand()
{
    for (const panel::HotArea* area : panel::kReadingOrder) {
        int commands = 0;
        for (const Command& command : Commands()) {
            commands += command.area == area;
        }
        QVERIFY2(commands == 1, area->name);
        QCOMPARE(CommandOf(*area).area, area);
    }
}

void TestCommandTable::everyCommandIsReachedAndNamed()
{
    QSet<QString> names;
    for (const Command& command : Commands()) {
        const QString name = QString::fromUtf8(command.name);
        QVERIFY2(!name.isEmpty() && !names.contains(name), command.name);
        names.insert(name);
        QVERIFY2(command.area != nullptr || !command.keys.isEmpty(), command.name);
        QCOMPARE(&CommandNamed(command.name), &command);
    }
}

void TestCommandTable::panelCommandsSayWhatTheyDid()
{
    for (const Command& command : Commands()) {
        if (command.area == nullptr || command.area == &panel::kExit) {
            continue; // the views' words are held in tst_viewexchange; the exit ends
        }
        RecordingHost host;
        CommandContext context{host, nullptr};
        QVERIFY2(!command.run(context).isEmpty(), command.name);
    }
    RecordingHost host;
    CommandContext context{host, nullptr};
    QVERIFY(CommandOf(panel::kExit).run(context).isEmpty());
    QCOMPARE(host.work.back(), std::string("unload"));
}

QTEST_MAIN(TestCommandTable) // the standard keys come from the platform
#include "tst_commandtable.moc"
