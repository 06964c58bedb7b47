#pragma once

#include <memory>

#include "depth.h"

class QProgressDialog;
class QWidget;
class StatusFeedback;

// How far a deep field is, for one field: the panel's creation progress bar, and a progress
// dialog over the window once the work has lasted half a second, with a Cancel button. While it
// shows, the window takes no input; the work goes on in the worker threads.
class FieldProgress {
public:
    FieldProgress(QWidget& window, StatusFeedback& feedback);
    ~FieldProgress();
    FieldProgress(const FieldProgress&) = delete;
    FieldProgress& operator=(const FieldProgress&) = delete;

    // To be told each step of the field; false once the person has cancelled.
    DepthProgress Callback();

private:
    bool Step(int32_t limit, int rows);

    QWidget& m_window;
    StatusFeedback& m_feedback;
    std::unique_ptr<QProgressDialog> m_dialog;
    int32_t m_limit = 0;
};
