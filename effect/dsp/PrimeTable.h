#pragma once

#include <array>

namespace korvalin
{

/** The first 10,000 prime numbers in ascending order, 2 to 104,729. Built once, on first use. */
const std::array<int, 10000>& primeTable();

/** The first entry of primeTable() that is >= value; 2 for values up to 2, and the last entry
    (104,729) when none is large enough. */
int firstTablePrimeAtLeast (int value);

} // namespace korvalin
