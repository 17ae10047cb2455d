// Gif: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void GifCheck(check::CheckState&) {}

}  // namespace quorvane
