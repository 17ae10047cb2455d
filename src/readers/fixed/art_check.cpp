// Art: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void ArtCheck(check::CheckState&) {}

}  // namespace quorvane
