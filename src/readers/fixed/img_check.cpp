// Img: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void ImgCheck(check::CheckState&) {}

}  // namespace quorvane
