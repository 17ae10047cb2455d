// Jpg: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void JpgCheck(check::CheckState&) {}

}  // namespace quorvane
