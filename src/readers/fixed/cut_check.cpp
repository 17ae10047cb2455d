// Cut: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void CutCheck(check::CheckState&) {}

}  // namespace quorvane
