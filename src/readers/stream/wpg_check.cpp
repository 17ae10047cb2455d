// Wpg: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void WpgCheck(check::CheckState&) {}

}  // namespace quorvane
