#pragma once
// The C library's allocator, set for a player whose engine starts and ends
// threads with every stream (its demuxer, decoders, cache and readers), and
// whose big transient work (a channel list indexed) frees much at once. Left
// as it is, each of those threads may take an arena of its own (up to eight
// per core) and, once a large block has been freed, large blocks (decoded
// frames, megabytes each) come from the arenas too, where what is freed stays
// with the process: a few minutes of changing channels took a player from
// 150 MB to more than 400 MB, none of it given back while idle.
namespace os {

// Once per process, before the first engine starts: two arenas, and every
// large block mapped for itself and given back to the system when freed.
void LimitHeapGrowth();
// Gives what is free in the heaps back to the system: after a stream's engine
// has let go of its buffers, after a list's index is built.
void ReturnFreeMemory();

}  // namespace os
