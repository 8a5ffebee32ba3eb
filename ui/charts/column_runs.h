#pragma once

// Thinning a long curve for drawing: the points fall into columns of the
// plot, and within each column only a few of them show. The charts choose
// which; the grouping is the same for all of them.

#include <cstddef>

namespace modal::ui {

// Calls visit(begin, least, greatest, end) for each run of consecutive
// points in [first, last] that fall into one column: the indices of its
// first point, its lowest and highest (the first of equal ones) and its last.
// column(i) and y(i) give the column and the value of point i.
template <typename ColumnOf, typename ValueOf, typename Visit>
void ForEachColumnRun(std::size_t first, std::size_t last, ColumnOf column, ValueOf y, Visit visit)
{
    std::size_t begin = first;
    while (begin <= last) {
        const auto c = column(begin);
        std::size_t end = begin;
        std::size_t least = begin;
        std::size_t greatest = begin;
        while (end + 1 <= last && column(end + 1) == c) {
            ++end;
            if (y(end) < y(least)) least = end;
            if (y(end) > y(greatest)) greatest = end;
        }
        visit(begin, least, greatest, end);
        begin = end + 1;
    }
}

} // namespace modal::ui
