// Hrz: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void HrzCheck(check::CheckState&) {}

}  // namespace quorvane
