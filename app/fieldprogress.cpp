#include "fieldprogress.h"

#include <QProgressDialog>

#include "createfractal.h"
#include "statusfeedback.h"

namespace {

constexpr int kShowAfterMs = 500; // a field quicker than this shows no dialog

} // namespace

FieldProgress::FieldProgress(QWidget& window, StatusFeedback& feedback)
    : m_window(window), m_feedback(feedback)
{
}

FieldProgress::~FieldProgress() = default;

DepthProgress FieldProgress::Callback()
{
    return [this](int32_t limit, int rows) { return Step(limit, rows); };
}

bool FieldProgress::Step(int32_t limit, int rows)
{
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(&m_window);
        m_dialog->setWindowTitle(QStringLiteral("Veltrano"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(kShowAfterMs);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setRange(0, kSamples);
    }
    if (limit != m_limit) {
        m_limit = limit;
        m_dialog->setLabelText(
            QStringLiteral("Creating the field with up to %L1 iterations…").arg(limit));
    }
    m_feedback.ShowProgress(Bar::CreateProgress, rows / kRowsPerProgressStep);
    m_dialog->setValue(rows); // modal: the dialog's Cancel is heard here
    return !m_dialog->wasCanceled();
}
