#pragma once

#include "core/parameters/ParameterPadlock.h"

/** A padlock over the inclusive index range first..last. The product locks one parameter, so the
    constructor takes a single index; negative indices are raised to 0. */
class ParameterPadlockRange : public ParameterPadlock
{
public:
    explicit ParameterPadlockRange (int index);

    bool appliesTo (const Parameter* parameter) const override;
    bool appliesTo (int index) const override;

    int getFirst() const noexcept { return first; }
    int getLast() const noexcept { return last; }

private:
    int first;
    int last;
};
