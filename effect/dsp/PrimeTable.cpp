#include "effect/dsp/PrimeTable.h"

#include <algorithm>
#include <vector>

namespace korvalin
{

namespace
{
    std::array<int, 10000> buildPrimeTable()
    {
        // The 10,000th prime is 104,729, so a sieve up to it finds exactly the table.
        constexpr int limit = 104729;
        std::vector<bool> composite (limit + 1, false);
        std::array<int, 10000> table {};
        size_t found = 0;

        for (int n = 2; n <= limit && found < table.size(); ++n)
        {
            if (composite[(size_t) n])
                continue;

            table[found++] = n;

            for (long long multiple = (long long) n * n; multiple <= limit; multiple += n)
                composite[(size_t) multiple] = true;
        }

        return table;
    }
} // namespace

const std::array<int, 10000>& primeTable()
{
    static const std::array<int, 10000> table = buildPrimeTable();
    return table;
}

int firstTablePrimeAtLeast (int value)
{
    const auto& table = primeTable();
    const auto found = std::lower_bound (table.begin(), table.end(), value);
    return found == table.end() ? table.back() : *found;
}

} // namespace korvalin
