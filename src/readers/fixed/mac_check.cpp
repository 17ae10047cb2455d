// Mac: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void MacCheck(check::CheckState&) {}

}  // namespace quorvane
