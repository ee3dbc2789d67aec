// One day at one site, from the arguments to the stored outputs: site checks and defaults, the
// order of the computation and the single failure rule. Runs inside the call's own
// floating-point environment (see fp_guard.h).
#pragma once

namespace tavrel {

// The arguments and result of SYUTUBOTU. Returns 1, or 0 at the first fault, leaving what was
// stored before it and writing nothing after it.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset);

}  // namespace tavrel
