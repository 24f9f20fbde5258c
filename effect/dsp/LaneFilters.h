#pragma once

/** The one-pole low-passes of the block renderer's lanes, run side by side.

    A lane is one filter with its input run; lanes that share a microphone are summed after their
    filters. The runs are lane-major (each lane's samples contiguous, as the tap sums write them);
    the filters of eight lanes (sixteen where the processor has AVX-512) run as one vector, so eight
    samples of a group of lanes at a time are turned sample-major in registers on the way in.

    Plain functions on caller-owned memory: no allocation, any thread.
*/
namespace korvalin::lanefilters
{

/** For j < n: runs each of `count` lanes' one-pole recursion
        v = (x - state) * coefficient;  y = state + v;  state = y + v
    over its input run (lane k reads runs[k * runStride + j]) and writes the sum of the lanes' y
    to sum[j], within float rounding of that order. count must be a multiple of eight (silent lanes
    pad a group: zero input, zero state). Each lane's run must be readable up to n rounded up to a
    multiple of eight (what lies past n is read but has no effect). */
void runAndSum (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept;

} // namespace korvalin::lanefilters
