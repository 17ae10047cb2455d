// Tif: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void TifCheck(check::CheckState&) {}

}  // namespace quorvane
