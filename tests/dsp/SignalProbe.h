#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

// Measurement helpers shared by the DSP tests: steady-state sine gains and low-frequency phase delays.
namespace signalprobe
{
constexpr double pi = 3.14159265358979323846;

/** Gain in dB of a per-sample processor for a sine at frequency / rate: a least-squares fit of a sine
    and a cosine to the output once the processor has settled, so the window needs no whole cycles. */
inline double sineGainDb (const std::function<float (float)>& process, double frequency, double rate,
                          int settleSamples = 20000, int measureSamples = 20000)
{
    const double w = 2.0 * pi * frequency / rate;
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (int n = 0; n < settleSamples + measureSamples; ++n)
    {
        const double y = process ((float) std::sin (w * n));
        if (n >= settleSamples)
        {
            const double s = std::sin (w * n), c = std::cos (w * n);
            ss += s * s;
            cc += c * c;
            sc += s * c;
            ys += y * s;
            yc += y * c;
        }
    }
    const double determinant = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / determinant;
    const double b = (yc * ss - ys * sc) / determinant;
    return 20.0 * std::log10 (std::hypot (a, b));
}

/** Delay in samples of an impulse response, read from its phase at a very low frequency. */
inline double phaseDelay (const std::vector<float>& response, int from = 0, int to = -1)
{
    if (to < 0)
        to = (int) response.size();
    const double w = 2.0 * pi * 1.0e-4;
    std::complex<double> sum = 0.0;
    for (int n = from; n < to; ++n)
        sum += (double) response[(size_t) n] * std::polar (1.0, -w * n);
    return -std::arg (sum) / w;
}
} // namespace signalprobe
