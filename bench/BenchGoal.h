#pragma once
// One line per goal, in the form `scripts/bench` collects:
//   GOAL <what> | <figure> | <anchor> (<anchor's name>) | goal <bound> | PASS
// A ratio goal compares the figure with its anchor (figure / anchor <= bound); an absolute goal
// compares the figure itself with its bound, the anchor then only shown for scale.
#include <cstdio>

namespace arap::bench {

enum class GoalKind { Ratio, Absolute };

/// Prints the goal line and answers whether it passed.
inline bool ReportGoal(const char* what, double figure, double anchor, const char* anchorName,
                       GoalKind kind, double bound, const char* unit = "ms") {
    const bool pass = kind == GoalKind::Ratio ? anchor > 0 && figure <= bound * anchor
                                              : figure <= bound;
    if (kind == GoalKind::Ratio)
        std::printf("GOAL %s | %.2f %s | %.2f %s (%s) | goal ratio <= %.2f (is %.2f) | %s\n",
                    what, figure, unit, anchor, unit, anchorName, bound,
                    anchor > 0 ? figure / anchor : 0.0, pass ? "PASS" : "FAIL");
    else
        std::printf("GOAL %s | %.2f %s | %.2f %s (%s) | goal <= %.2f %s | %s\n", what, figure,
                    unit, anchor, unit, anchorName, bound, unit, pass ? "PASS" : "FAIL");
    std::fflush(stdout);
    return pass;
}

} // namespace arap::bench
