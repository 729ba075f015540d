// Two arenas and large blocks mapped for themselves; malloc_trim on request.
#include "system/heap_policy.h"

#include <malloc.h>

namespace os {
namespace {

// Two threads run at a time on the machines this player is for; more arenas
// only keep more free memory apart.
constexpr int Arenas = 2;
// Blocks from this size on (a decoded frame's plane, a key frame's packet)
// are mapped for themselves. Setting it also keeps the library from raising
// it by itself after such a block is freed.
constexpr int MappedFrom = 256 * 1024;

}  // namespace

void LimitHeapGrowth() {
    mallopt(M_ARENA_MAX, Arenas);
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

}  // namespace os
