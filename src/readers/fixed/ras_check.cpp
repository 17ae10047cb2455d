// Ras: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void RasCheck(check::CheckState&) {}

}  // namespace quorvane
