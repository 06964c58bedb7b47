#pragma once

#include <exception>

// Runs one step and drops it if it fails: the rest of that step is abandoned without a
// message and the caller goes on with its next step.
template <class Step>
void IgnoreFailure(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
        // Dropped on purpose: setup and compilation go on step by step.
    }
}
