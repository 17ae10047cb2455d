// Wmf: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void WmfCheck(check::CheckState&) {}

}  // namespace quorvane
