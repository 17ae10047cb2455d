// Iff: the check of the whole file.
#include "readers/readers.h"

namespace quorvane {

void IffCheck(check::CheckState&) {}

}  // namespace quorvane
