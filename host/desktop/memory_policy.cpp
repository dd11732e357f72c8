#include "memory_policy.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumo::desktop {

void giveLargeBlocksBack() {
#if defined(__GLIBC__)
    // glibc's own default, fixed: a block of 128 KiB or more is mapped on its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace lumo::desktop
