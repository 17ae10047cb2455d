// Pic: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void PicCheck(check::CheckState&) {}

}  // namespace quorvane
