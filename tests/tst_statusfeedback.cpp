/*
 * Checks the status feedback's two text helpers and the order in which a RecordingFeedback logs
 * its steps. ProgressText(n) must give n bars, and MarkerString(n) must give n spaces and then a
 * bar. Each cursor, lamp, text and repaint step must be logged in order, with the number that each
 * text shows.
 */
#include <QTest>

#include "recordingfeedback.h"

// The five feedback operations: their texts and the order of their steps.
class TestStatusFeedback : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void stepOrder();
};

void TestStatusFeedback::texts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("marker");
    // With n = 0 the progress text is empty and the marker is the bar alone, with no space before
    // it.
    QTest::newRow("0") << 0 << ""
                       << "|";
    QTest::newRow("5") << 5 << "|||||"
                       << "     |";
    QTest::newRow("10") << 10 << "||||||||||"
                        << "          |";
    QTest::newRow("25") << 25 << QString(25, '|') << QString(25, ' ') + "|";
}

void TestStatusFeedback::texts()
{
    QFETCH(int, n);
    QFETCH(QString, progress);
    QFETCH(QString, marker);
    QCOMPARE(QString::fromStdString(StatusFeedback::ProgressText(n)), progress);
    QCOMPARE(QString::fromStdString(StatusFeedback::MarkerString(n)), marker);
}

void TestStatusFeedback::stepOrder()
{
    RecordingFeedback feedback;
    feedback.BeginBusy(Lamp::Create);
    feedback.ShowProgress(Bar::CreateProgress, 0);
    // EndBusy sets the cursor back before it puts out the lamp, the reverse of BeginBusy's order.
    // ShowProgress with 0 still writes an empty text and repaints its bar.
    feedback.EndBusy(Lamp::Create);
    feedback.EndBusy(Lamp::Create); // on a lamp already out: the same steps again
    feedback.ClearProgress(Bar::CreateProgress);
    feedback.MarkerText(Bar::Zoom, 2); // no immediate repaint
    const std::vector<std::string> expected{"cursor busy",
                                            "lamp Create on",
                                            "repaint lamp Create",
                                            "text CreateProgress ",
                                            "repaint bar CreateProgress",
                                            "cursor default",
                                            "lamp Create off",
                                            "repaint lamp Create",
                                            "cursor default",
                                            "lamp Create off",
                                            "repaint lamp Create",
                                            "text CreateProgress ",
                                            "repaint bar CreateProgress",
                                            "text Zoom   |"};
    QCOMPARE(feedback.steps, expected);
    // Each text comes with the number it shows: the bars of a progress bar, a marker's place.
    feedback.ShowProgress(Bar::RenderProgress, 7);
    feedback.MarkerText(Bar::Quality, 10);
    // Each text step records one length: 0 for the empty progress, 0 for ClearProgress, 2 for the
    // Zoom marker, 7 bars, then 10 for the Quality marker.
    QCOMPARE(feedback.lengths, (std::vector<int>{0, 0, 2, 7, 10}));
}

QTEST_GUILESS_MAIN(TestStatusFeedback)
#include "tst_statusfeedback.moc"
