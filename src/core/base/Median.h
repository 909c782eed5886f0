#pragma once
// The median of a set of numbers: the middle one, or the mean of the two
// middle ones for an even count. Used where one reading must stand for many
// without being pulled by a few far off (a cloud, a hand on the sensor).

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace kavorn {

// Takes its values by copy: they are partly sorted in place. Nothing for none.
template <typename T>
std::optional<double> medianOf(std::vector<T> values)
{
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    const double upper = static_cast<double>(*middle);
    if (values.size() % 2 != 0)
        return upper;
    // nth_element leaves the lower half before `middle`: its largest is the other middle value.
    const double lower = static_cast<double>(*std::max_element(values.begin(), middle));
    return (lower + upper) / 2;
}

}  // namespace kavorn
