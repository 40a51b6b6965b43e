#pragma once
// One cycle of a host that loads a driver module for every batch: the module loaded, an
// instance made and started, one page read to the batch's end, the instance ended and the module
// freed again. The scanner is set up by the caller for a one-sheet batch.

#include <string>

namespace isishost {

// Empty when the cycle went through, else what failed.
std::string RunLoadCycle(const std::string& driverPath);

}  // namespace isishost
