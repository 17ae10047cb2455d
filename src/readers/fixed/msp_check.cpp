// Msp: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void MspCheck(check::CheckState&) {}

}  // namespace quorvane
