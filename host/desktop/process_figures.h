#pragma once
// Figures of this process for the bench modes: how long it has run and how much memory it holds.

namespace lumo::desktop {

/// Seconds since the kernel started the process (10 ms resolution; falls back to the load time).
double secondsSinceProcessStart();
/// Resident memory now and at its peak, in megabytes (10^6 bytes); 0 when unknown.
double residentMegabytes();
double peakResidentMegabytes();

}  // namespace lumo::desktop
