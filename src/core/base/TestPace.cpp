/*
 * Reads a scale factor from the environment on first use and cuts waits by it.
 */
#include "core/base/TestPace.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace kavorn {

double testPace()
{
    static const double pace = [] {
        bool ok = false;
        const double asked = qEnvironmentVariable("KAVORN_TEST_PACE").toDouble(&ok);
        return ok && asked >= 0.01 && asked <= 1 ? asked : 1.0;
    }();
    return pace;
}

qint64 paced(qint64 ms)
{
    // At a pace of 0.01, 20 ms gives 0.2, rounds to 0 and is raised to 1.
    return std::max<qint64>(1, std::llround(double(ms) * testPace()));
}

}  // namespace kavorn
