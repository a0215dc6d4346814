/*
 * Counts calls and trims the C heap once every_ is reached.
 */
#include "engine/app/HeapTrim.h"

#include <malloc.h>

namespace fw {

void HeapTrim::afterFrame() {
    if (++frames_ < every_) return;
    frames_ = 0;
    malloc_trim(0);
}

} // namespace fw
