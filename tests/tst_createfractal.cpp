#include <QTest>

#include "createfractal.h"
#include "escapevalue.h"
#include "recordingfeedback.h"

// Field creation as the user sees it: the creation lamp, the busy cursor and the progress bar
// around the sampling, in their order and in step with the rows stored.
class TestCreateFractal : public QObject {
    Q_OBJECT

private slots:
    void feedbackWhileCreating();
    void rowsStoredInStepWithProgress();
};

void TestCreateFractal::feedbackWhileCreating()
{
    ViewState state;
    RecordingFeedback feedback;
    CreateFractal(state, feedback);
    std::vector<std::string> expected{"cursor busy", "lamp Create on", "repaint lamp Create"};
    for (int n = 0; n <= 25; ++n) { // rows 0, 6, ..., 150
        expected.push_back("text CreateProgress " + std::string(static_cast<std::size_t>(n), '|'));
        expected.push_back("repaint bar CreateProgress");
    }
    for (const char* step : {"cursor default", "lamp Create off", "repaint lamp Create",
                             "text CreateProgress ", "repaint bar CreateProgress"}) {
        expected.push_back(step);
    }
    QCOMPARE(feedback.steps, expected);
}

// Watches the field while it is made: at each progress update, the rows before the ones it
// announces are stored and none of the announced rows is.
class RowWatcher final : public RecordingFeedback {
public:
    explicit RowWatcher(const ViewState& state) : m_state(state) {}
    std::vector<int> storedRowsAtUpdate;
    bool inOrder = true;

    void SetBarText(Bar bar, const std::string& text, int length) override
    {
        RecordingFeedback::SetBarText(bar, text, length);
        if (bar != Bar::CreateProgress || !busy) {
            return; // the clear at the end
        }
        int stored = 0;
        while (stored <= 150 && m_state.HeightField(0, stored) != kUnset) {
            ++stored;
        }
        for (int y = stored; y <= 150; ++y) {
            for (int x = 0; x <= 150; ++x) {
                inOrder = inOrder && m_state.HeightField(x, y) == kUnset;
            }
        }
        for (int y = 0; y < stored; ++y) {
            for (int x = 0; x <= 150; ++x) {
                inOrder = inOrder && m_state.HeightField(x, y) != kUnset;
            }
        }
        storedRowsAtUpdate.push_back(stored);
    }

    static constexpr int32_t kUnset = -7;

private:
    const ViewState& m_state;
};

void TestCreateFractal::rowsStoredInStepWithProgress()
{
    for (const FieldKernel& kernel : SupportedKernels()) {
        ViewState state;
        state.Quality = 120;
        state.LinearMode = kTrue16;
        state.HeightField.cells.fill(RowWatcher::kUnset);
        RowWatcher watcher(state);
        CreateFractal(state, watcher, kernel);
        std::vector<int> expected;
        for (int n = 0; n <= 25; ++n) {
            expected.push_back(6 * n);
        }
        QVERIFY2(watcher.storedRowsAtUpdate == expected, kernel.name);
        QVERIFY2(watcher.inOrder, kernel.name);
        const double last = -2.0 + 150 * (4.0 / 151); // and every row in the end
        QCOMPARE(state.HeightField(150, 150), RoundHalfEven(EscapeValue(last, last, 120, kTrue16)));
    }
}

QTEST_GUILESS_MAIN(TestCreateFractal)
#include "tst_createfractal.moc"
