#include "engine/core/AllocatorPolicy.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void AllocatorPolicy::Apply() {
#if defined(__GLIBC__)
  // glibc keeps freed small blocks aside in "fast bins" and merges them with their neighbours only
  // later, all at once, when a large block is asked for or freed. A parsed content file or a large
  // hierarchy is millions of small blocks freed together, and that later merge then walks memory
  // long gone from the caches: freeing cost more per block the more blocks there were (a third of
  // parsing a 50,000-object scene). Merged as they are freed, a block's neighbours are still in the
  // cache, and the cost per block stays flat. Only the smallest blocks (up to 24 bytes: short lists,
  // small counts) keep their fast bin: a frame makes and frees them most, and merging them would
  // cost more than they ever hold up. The per-thread cache in front still hands the frame's blocks
  // back at once. Allocators that keep blocks in size classes (the phone's) need nothing.
  mallopt(M_MXFAST, 24);
#endif
}

}  // namespace engine
