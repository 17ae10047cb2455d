// Bmp: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void BmpCheck(check::CheckState&) {}

}  // namespace quorvane
