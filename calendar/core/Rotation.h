#pragma once
// The fixed duty rotation: the platoon on duty, the sub-assignment with the day off, paydays.
#include "platform/core/DateUtils.h"
#include <QChar>
#include <QString>
#include <array>

inline constexpr plat::TDate PlatoonCycleOrigin = 40908;  // 31 December 2011, position 1 of "AABB"
inline constexpr plat::TDate PaydayOrigin = 40914;        // 6 January 2012 (itself no payday)
inline constexpr plat::TDate RotationStart = 40925;       // 17 January 2012, index 0 of RDOTable

// The sub-assignment whose regular day off is day RotationStart + i (+ every 196 days).
extern const std::array<QString, 196> RDOTable;

// 'A' or 'B' (platoon on duty), 'X' (the chosen sub-assignment's day off) or 'Z' (before the rotation).
QChar DayCode(plat::TDate d, const QString& chosenAssignment);
// The sub-assignment whose day off d is, or empty before 17 January 2012.
QString RDOAssignment(plat::TDate d);
bool IsPayday(plat::TDate d);
