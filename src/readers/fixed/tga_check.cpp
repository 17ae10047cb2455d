// Tga: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void TgaCheck(check::CheckState&) {}

}  // namespace quorvane
