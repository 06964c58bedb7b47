#pragma once

#include <cstdint>

// Steps and limits of the settings the panel changes. A view that is read back must lie on
// the same grid, so they live below everything that steps or checks a setting.
constexpr int16_t kQualityStep = 10;
constexpr int16_t kQualityMin = 20;
constexpr int16_t kQualityMax = 120;
constexpr double kDistanceStep = 20.0;
constexpr double kDistanceMin = 200.0;
constexpr double kDistanceMax = 400.0;
constexpr double kHeightStep = 5.0;
constexpr double kHeightMin = -200.0;
constexpr double kHeightMax = 200.0;
constexpr double kAngleStep = 10.0; // degrees
constexpr double kAngleMin = 0.0;   // degrees; a left turn wraps only below it
constexpr double kFullTurn = 360.0; // degrees; the largest angle, a right turn wraps only above it

// Beyond the panel: the limits of passes a field may be iterated with (a fixed depth, or the
// one automatic depth chooses, which starts from the panel's highest quality).
constexpr int32_t kDepthLimitMin = 20;
constexpr int32_t kDepthLimitMax = 1000000;
constexpr int32_t kAutoDepthStart = kQualityMax;
