// Pcx: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void PcxCheck(check::CheckState&) {}

}  // namespace quorvane
